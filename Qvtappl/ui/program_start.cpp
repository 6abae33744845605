// The start as the base library's ExecCmd makes it (argument vector, posix_spawn); reports
// through ErrorDlg, the close request posted to the registered main window.
#include "Qvtappl/ui/program_start.h"

#include <exception>
#include <vector>

#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/error_dialog.h"
#include "Qvtcom/base/native_command.h"
#include "platform/processes/process.h"
#include "platform/text/command_line.h"

namespace {

// The program's name as the command line names it (a quoted name may hold blanks); its
// arguments are left out of every message.
std::string ProgramNameOf(const std::string& commandLine) {
  const std::vector<std::string> words = platform::SplitCommandLine(commandLine);
  return words.empty() ? std::string() : words.front();
}

// ExecCmd with the start's options: the program started directly, never through a shell.
bool StartCommandLine(const std::string& commandLine, const platform::ProcessOptions& options) {
  try {
    return platform::StartDetached(NativeArguments(commandLine), options);
  } catch (const std::exception&) {
    return false;
  }
}

int StartEntryProgram(const AppRecord& entry, const platform::ProcessOptions& options = {}) {
  const std::string commandLine = EntryCommandLine(entry);
  if (commandLine.size() > kMaxCommandLine) {
    // Cutting could start the program with other arguments than the entry names.
    ErrorDlg(("Programm " + ProgramNameOf(commandLine) + ": Befehlszeile l\xE4nger als " +
              std::to_string(kMaxCommandLine) + " Zeichen")
                 .c_str());
    return 0;
  }
  if (!StartCommandLine(commandLine, options)) {
    ErrorDlg(("Programm " + ProgramNameOf(commandLine) + " nicht gefunden").c_str());
    return 0;
  }
  return 1;
}

}  // namespace

std::string EntryCommandLine(const AppRecord& entry) {
  std::string line = entry.program;
  if (!entry.form.empty()) line += " " + entry.form;
  return line;
}

int LoadProgram(const AppRecord& entry) {
  if (StartEntryProgram(entry) == 0) return 0;
  if (CallBackFrame* main = MainCallBackFrame()) main->PostCloseRequest();
  return 1;
}

int SpawnProgram(const AppRecord& entry) { return StartEntryProgram(entry); }

int SpawnProgramWith(const AppRecord& entry, int handedDescriptor,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  platform::ProcessOptions options;
  options.handed_descriptor = handedDescriptor;
  options.environment = environment;
  return StartEntryProgram(entry, options);
}
