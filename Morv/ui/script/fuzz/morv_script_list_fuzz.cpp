// Fuzz target of the script list reader: the input is a "MorvMac.txt". Every input is
// read; writing the entries and reading them back gives the same entries, and every
// entry's program path and function can be formed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Morv/ui/script/script_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = morvscript::ParseScriptList(bytes);
  for (const auto& entry : entries) {
    if (morvscript::ScriptProgramPath("/prog/", entry.program).empty()) std::abort();
    if (morvscript::ScriptFunction(entry).empty()) std::abort();
  }
  if (morvscript::ParseScriptList(morvscript::WriteScriptList(entries)) != entries) std::abort();
  return 0;
}
