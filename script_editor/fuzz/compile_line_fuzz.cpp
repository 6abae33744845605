// Fuzz target for the "#compile" line of a source in the workbench: the options are read
// from the text's first such line. The list and error file names are words of that line
// (the list's ".COD" added); a source without the word gives no option. A crash or a
// broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script_editor/compile_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const morvscript::CompileLineOptions options = morvscript::ReadCompileLine(text);
  if (text.find("#compile") == std::string_view::npos &&
      (!options.listFile.empty() || !options.errorFile.empty() || options.run || options.debug))
    std::abort();
  if (options.listFile.size() > size + 4 || options.errorFile.size() > size) std::abort();
  return 0;
}
