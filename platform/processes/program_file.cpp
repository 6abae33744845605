// ProgramFileFor: strips ".EXE" from the last component and lower-cases what is left of
// it in code page 1252, the way the system's own programs are named on Linux.
#include "platform/processes/program_file.h"

#include "platform/base/environment.h"
#include "platform/text/case_map.h"

namespace platform {

std::string ProgramFileFor(std::string_view windowsPath) {
  constexpr std::string_view kExe = ".EXE";
  const std::size_t slash = windowsPath.find_last_of("\\/:");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view name = windowsPath.substr(nameStart);
  if (name.size() <= kExe.size()) return std::string(windowsPath);
  const std::string_view extension = name.substr(name.size() - kExe.size());
  for (std::size_t i = 0; i < kExe.size(); ++i) {
    if (ToUpper1252(static_cast<unsigned char>(extension[i])) != static_cast<unsigned char>(kExe[i]))
      return std::string(windowsPath);
  }
  std::string result(windowsPath.substr(0, windowsPath.size() - kExe.size()));
  LowerInPlace1252(result.data() + nameStart, result.size() - nameStart);
  return result;
}

std::string BundledProgramPath(std::string_view windowsName) {
  return ProgramFolder() + "/" + ProgramFileFor(windowsName);
}

}  // namespace platform
