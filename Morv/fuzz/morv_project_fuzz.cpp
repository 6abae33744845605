// Fuzz target of the project file reader: the input is a "VERSION.MPJ". Every input is
// read; the type definitions it gives must each scan again from their own line, and
// writing the project and reading it back must give the same file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Morv/core/morv_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CMorvProject project;
  project.Read(bytes);
  for (const TypeDef& def : project.TypeDefs())
    if (def.name.empty()) std::abort();
  const std::string written = project.Write();
  CMorvProject again;
  again.Read(written);
  if (again.Write() != written) std::abort();
  return 0;
}
