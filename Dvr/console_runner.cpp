// Options are read as long as a word is one (dvcommon/console_words.h: an absolute path
// is a file name, an unknown option is reported); the first other word is the program
// file and it and every later word are the script's command arguments. Words come from
// the terminal as UTF-8 and become 1252 here; what is printed goes back.
#include "Dvr/console_runner.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "Dvr/console_io.h"
#include "Dvr/debugger_binding.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tasks/command_args.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "dvcommon/console_words.h"
#include "platform/base/environment.h"
#include "platform/processes/thread.h"
#include "platform/text/codepage.h"

namespace dvr {

namespace {

constexpr int kRunnerMaxArgs = 20;

struct RunnerSettings {
  bool pause = false;
  bool debug = false;
  SString run_function{"MacMain"};
  SString debug_function{"MacMain"};
};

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

std::string RunnerUpper(const std::string& word) {
  SString upper(word.c_str(), static_cast<int>(word.size()));
  upper.ToUpper();
  return std::string(upper.View());
}

// Applies one option word (1252, as typed); function names keep their case.
void RunnerApplyOption(const std::string& word, RunnerSettings& settings) {
  const std::string option = RunnerUpper(word);
  if (option == "/P") {
    settings.pause = true;
  } else if (option == "/?" || option == "/H") {
    RunnerPrintUsage();
  } else if (option.size() > 3 && option.starts_with("/R")) {
    settings.run_function = SString(word.c_str() + 3, static_cast<int>(word.size() - 3));
  } else if (option.starts_with("/D")) {
    settings.debug = true;
    if (option.size() > 3) settings.debug_function = SString(word.c_str() + 3, static_cast<int>(word.size() - 3));
  }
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

int RunConsoleRunner(int argc, char** argv) {
  platform::SetCurrentThreadName("MAIN");
  // The runner's own folder is the last place where programs are looked for; argv[0]
  // has no folder when the program was found on PATH, so the system's answer is used.
  dvrun::SetStartupPath(platform::ProgramFolder() + "/dvr");

  RunnerSettings settings;
  int first = 1;
  std::string word;
  for (; first < argc; ++first) {
    word = platform::FromUtf8(platform::CodePage::k1252, argv[first]);
    const dvcommon::ConsoleWord kind = dvcommon::ClassifyConsoleWord(RunnerUpper(word), false);
    if (kind == dvcommon::ConsoleWord::kFileName) break;
    if (kind == dvcommon::ConsoleWord::kHelp) {
      RunnerPrintUsage();
    } else if (kind == dvcommon::ConsoleWord::kUnknownOption) {
      std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, "Unknown option " + word + "\n");
      std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    } else if (kind == dvcommon::ConsoleWord::kOption) {
      RunnerApplyOption(word, settings);
    }
  }

  int exit_code = 0;
  if (first < argc) {
    // The program's module name and command argument 0 are upper-cased as scripts know
    // them; its file is read through the path as typed, so that of two folders whose
    // names differ in letter case only the one typed is used (the platform's path
    // function still finds a name typed in another case).
    SString program(word.c_str(), static_cast<int>(word.size()));
    program.ToUpper();
    dvrun::SetCmdArg(0, program.GetData());
    for (int i = 1; i < kRunnerMaxArgs && first + i < argc; ++i) {
      dvrun::SetCmdArg(i, platform::FromUtf8(platform::CodePage::k1252, argv[first + i]).c_str());
    }
    DebuggerBinding debugger;
    ConsoleIo console_io;
    try {
      if (settings.debug) debugger.Bind(settings.debug_function);
      // A script that ended with an error it did not handle has had its error printed
      // by the run time; the runner still reports the failure through its exit code.
      if (!dvrun::RunMacro(program, settings.run_function, &console_io, word)) exit_code = 1;
      if (settings.debug) debugger.Unbind(settings.debug_function);
    } catch (const QVTError& error) {
      RunnerPrintLine(RunnerErrorText(error, word));
      exit_code = 1;
    }
    if (settings.pause) {
      RunnerPrintLine("Press ENTER to continue");
      (void)std::getchar();
    }
  }
  ld_shutdown();
  return exit_code;
}

}  // namespace dvr
