// The command line is split on runs of blanks and tabs; words keep their case and are not
// unquoted (the job's program and form never carry quotes).
#include "Qvtappl/tools/tools_cmdline.h"

#include <cstdint>

#include "Dvrun/host/command_arguments.h"

namespace {

// The run time keeps command arguments 0 to 19.
constexpr std::int32_t kCmdLineArgCount = 20;

bool CmdLineIsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void ParseMacroCommandLine(const CString& commandLine) {
  std::int32_t index = 0;
  std::size_t pos = 0;
  while (index < kCmdLineArgCount) {
    while (pos < commandLine.size() && CmdLineIsBlank(commandLine[pos])) ++pos;
    if (pos == commandLine.size()) break;
    std::size_t end = pos;
    while (end < commandLine.size() && !CmdLineIsBlank(commandLine[end])) ++end;
    dvrun::SetCmdArg(index++, commandLine.substr(pos, end - pos).c_str());
    pos = end;
  }
  for (; index < kCmdLineArgCount; ++index) dvrun::SetCmdArg(index, "");
}
