// Edge conversion of command lines and names for the process services.
#include "Qvtcom/base/native_command.h"

#include "platform/files/native_path.h"
#include "platform/text/codepage.h"
#include "platform/text/command_line.h"

namespace {

// Splits Windows command lines and turns their 1252 text into UTF-8; a program name with a
// backslash, or a colon as its second character, goes through the path mapping first.
bool LooksLikeWindowsPath(const std::string& name) {
  return name.find('\\') != std::string::npos ||
         (name.size() >= 2 && name[1] == ':');
}

}  // namespace

std::string NativeFileName(const std::string& name1252) {
  if (LooksLikeWindowsPath(name1252)) {
    std::string native;
    if (platform::NativePath(name1252, &native).ok()) return native;
  }
  return platform::ToUtf8(platform::CodePage::k1252, name1252);
}

std::vector<std::string> NativeArguments(const std::string& command_line1252) {
  std::vector<std::string> args = platform::SplitCommandLine(command_line1252);
  // Only element 0 is the program name; a later argument such as C:\a.txt keeps its drive and
  // backslash.
  for (std::size_t i = 0; i < args.size(); ++i)
    args[i] = i == 0 ? NativeFileName(args[i]) : platform::ToUtf8(platform::CodePage::k1252, args[i]);
  return args;
}

std::vector<std::string> NativeArgumentList(const std::string& arguments1252) {
  std::vector<std::string> args = platform::SplitCommandArguments(arguments1252);
  // No program name is expected here, so even the first element bypasses NativeFileName.
  for (std::string& arg : args) arg = platform::ToUtf8(platform::CodePage::k1252, arg);
  return args;
}
