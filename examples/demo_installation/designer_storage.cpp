/*
 * Gives a document the default format, hook source and compiled hook program it is stored with,
 * and writes a small project file into a folder.
 */
#include "examples/demo_installation/designer_storage.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/design_format.h"
#include "examples/demo_installation/script_compile.h"

namespace demo {

void UseDesignerDefaultFormat(QVTPrintDoc& doc, bool form) {
  // The defaults say every property, so the merging assignment takes them all.
  doc.GetDefaultFormat() = DesignDefaultFormat(form);
}

void KeepHookSource(QVTPrintDoc& doc, const char* name, const char* source) {
  doc.Hooks().SetHookSource(source);
  // Source and program come from the same text, so they match.
  doc.Compilation().SetImage(CompileDemoSource(name, source));
}

void WriteProjectFile(const std::string& folder) {
  const std::filesystem::path path = std::filesystem::path(folder) / "VERSION.MPJ";
  // Binary mode keeps each \r\n as written; text mode on Windows would store \r\r\n.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "[TITLE]\r\nDemo\r\n[TYPEDEFS]\r\n[HELPIDS]\r\n";
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace demo
