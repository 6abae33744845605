// The page file reader over any bytes: forward, backward and every page read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Qvt/print/paged_metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvtprint::PagedMetaFile file;
  if (!file.Parse(std::vector<unsigned char>(data, data + size))) return 0;
  std::vector<qvtprint::PageFileEntry> backward;
  file.WalkBackward(&backward);
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < file.Pages().size(); ++i) file.ReadPage(i, &bytes);
  return 0;
}
