// The preview's reader of a growing page file over any bytes, every whole page read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Qvt/printview/preview_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PreviewPages pages;
  pages.Parse(std::vector<unsigned char>(data, data + size));
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < pages.Count(); ++i) pages.ReadPage(i, &bytes);
  return 0;
}
