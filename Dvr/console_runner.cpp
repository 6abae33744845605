// The command line is read by ParseRunnerCommand (runner_command.h); the runner prints
// its notices, then loads and runs the program. Words come from the terminal as UTF-8 and
// become 1252 here; what is printed goes back.
#include "Dvr/console_runner.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Dvr/debugger_binding.h"
#include "Dvr/runner_command.h"
#include "Dvrun/host/command_arguments.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/program_search.h"
#include "Dvrun/host/run_errors.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "console_io/console_io.h"
#include "platform/base/environment.h"
#include "platform/processes/thread.h"
#include "platform/text/codepage.h"

namespace dvr {

namespace {

void RunnerPrintLine(std::string_view text1252) {
  std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text1252);
  utf8.push_back('\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void RunnerPrintUsage() {
  static constexpr const char* kLines[] = {
      "use DVR [Options] filename [Arguments]",
      "Options:",
      "/P Pause after run",
      "/R:FunctionName Run FunctionName (default MacMain)",
      "/D[:FunctionName] Debug FunctionName (default MacMain)",
      "/? or /H Display this options",
      "filename - valid DURVO executable (.DX) file(s)",
  };
  for (const char* line : kLines) RunnerPrintLine(line);
}

// The run time names the last place it searched when the program itself is missing;
// the user is told the name as typed. A missing module the program loads keeps its text.
std::string RunnerErrorText(const QVTError& error, const std::string& typed) {
  const SString& text = error.ErrorText();
  std::string message(text.View());
  std::string searched = typed;
  if (SString(typed.c_str(), static_cast<int>(typed.size())).FindExtension() == 0) searched += ".DX";
  if (error.ErrorCode() == dvrun::kErrFileNotFound && message.ends_with(searched)) {
    return std::string(dvrun::kTextFileNotFound) + typed;
  }
  return message;
}

}  // namespace

int RunConsoleRunner(int argc, char** argv, std::span<const std::uint8_t> known_program) {
  platform::SetCurrentThreadName("MAIN");
  // The runner's own folder is the last place where programs are looked for; argv[0]
  // has no folder when the program was found on PATH, so the system's answer is used.
  dvrun::SetStartupPath(platform::ProgramFolder() + "/dvr");

  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(platform::FromUtf8(platform::CodePage::k1252, argv[i]));
  const RunnerCommand command = ParseRunnerCommand(words);
  for (const RunnerNotice& notice : command.notices) {
    if (notice.kind == RunnerNotice::Kind::kUsage) RunnerPrintUsage();
  }

  int exit_code = 0;
  if (command.program) {
    // The program's module name and command argument 0 are upper-cased as scripts know
    // them; its file is read through the path as typed, so that of two folders whose
    // names differ in letter case only the one typed is used (the platform's path
    // function still finds a name typed in another case).
    const std::string& word = *command.program;
    SString program(word.c_str(), static_cast<int>(word.size()));
    program.ToUpper();
    dvrun::SetCmdArg(0, program.GetData());
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
      dvrun::SetCmdArg(static_cast<std::int32_t>(i + 1), command.arguments[i].c_str());
    }
    const SString run_function(command.run_function.c_str(), static_cast<int>(command.run_function.size()));
    const SString debug_function(command.debug_function.c_str(), static_cast<int>(command.debug_function.size()));
    DebuggerBinding debugger;
    consoleio::ConsoleIo console_io;
    try {
      if (command.debug) debugger.Bind(debug_function);
      // A script that ended with an error it did not handle has had its error printed
      // by the run time; the runner still reports the failure through its exit code.
      const dvrun::RunMacroStart start{!known_program.empty(), known_program};
      if (!dvrun::RunMacro(program, run_function, &console_io, word, start)) exit_code = 1;
      if (command.debug) debugger.Unbind(debug_function);
    } catch (const QVTError& error) {
      RunnerPrintLine(RunnerErrorText(error, word));
      exit_code = 1;
    }
    if (command.pause) {
      RunnerPrintLine("Press ENTER to continue");
      (void)std::getchar();
    }
  }
  ld_shutdown();
  return exit_code;
}

}  // namespace dvr
