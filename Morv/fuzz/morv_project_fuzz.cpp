// Fuzz target of the project file reader: the input is a "VERSION.MPJ". Every input is
// read; every type definition it gives has a name, and writing the project and reading it
// back gives the same file unless a long line's cut-off rest became a line of its own.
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
  // The rest of a cut line that begins with "[" comes back as a header line.
  for (CString text : {project.Title(), project.HelpIds(), project.Comment(), project.TypeDefText(),
                       project.Defines(), project.RuntimeVars()}) {
    while (!text.empty())
      if (BreakString(text).starts_with('[')) return 0;
  }
  CMorvProject again;
  again.Read(written);
  if (again.Write() != written) std::abort();
  return 0;
}
