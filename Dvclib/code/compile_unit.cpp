// Construction of a compile.
#include "Dvclib/code/compile_unit.h"

#include "Dvclib/input/precompile.h"

namespace dvclib {

std::string ProgramNameOf(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t separator = path.find_last_of("\\/:");
  // A dot before the last separator belongs to a folder name: in "C:\A.B\PROG" the dot is at 4 and
  // the separator at 6, so the whole path comes back unchanged.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return std::string(path);
  }
  return std::string(path.substr(0, dot));
}

CompileUnit::CompileUnit(std::string_view name, SourceFile* source, CallMeBack* host, const char* predefine_word)
    : reader(source), program_name_(ProgramNameOf(name)), host_(host) {
  MakePredefinitions(reader.Preprocessor(), predefine_word);
}

}  // namespace dvclib
