// Fuzz target for register lines: the input, taken apart line by line as the designer
// takes a document's register text, goes through ParseRegisterString. Every line must
// give 0 or 1 with a name whenever it gives 1; a crash or another result is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvtappl/fields/register_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CString text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const CString line = BreakString(text);
    int job = 0, subJob = 0, group = 0, level = 0;
    CString application, program, name, form, comment;
    const int result =
        ParseRegisterString(line, job, application, program, subJob, name, form, comment, group, level);
    if (result != 0 && (result != 1 || name.empty())) std::abort();
  }
  return 0;
}
