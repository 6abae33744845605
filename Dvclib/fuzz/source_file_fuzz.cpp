// Fuzz target of the compiler's source files as a console compile opens them: the input is
// the file "QUELLE.DV" in the scratch folder, opened by its name and read to its end. Every
// piece returned is shorter than the line buffer, the lines are at most one more than the
// bytes, and the end comes: a crash, an overlong piece or a read past the end is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Dvclib/base/source_file.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qvtfuzz::ScratchWorkingFolder in_scratch;
  qvtfuzz::WriteScratchFile("QUELLE.DV", data, size);
  dvclib::SourceFile source("quelle.dv");  // the letter case as typed, not as stored
  std::size_t lines = 0;
  while (const char* line = source.ReadLine()) {
    if (std::strlen(line) >= static_cast<std::size_t>(dvclib::SourceFile::kLineBufferSize)) std::abort();
    if (++lines > size + 1) std::abort();
  }
  if (!source.AtEnd()) std::abort();
  return 0;
}
