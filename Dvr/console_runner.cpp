// Options are read as long as a word begins with "/"; the first other word is the
// program file and it and every later word are the script's command arguments. Words
// come from the terminal as UTF-8 and become 1252 here; what is printed goes back.
#include "Dvr/console_runner.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "Dvr/debugger_binding.h"
#include "Dvrun/mac_macro.h"
#include "Dvrun/program_loader.h"
#include "Dvrun/scheduler.h"
#include "Qvtcom/qvterror.h"
#include "Qvtcom/sstring.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/codepage.h"
#include "platform/environment.h"
#include "platform/thread.h"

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

// Applies one option word (1252, as typed); function names keep their case.
void RunnerApplyOption(const std::string& word, RunnerSettings& settings) {
  SString upper(word.c_str(), static_cast<int>(word.size()));
  upper.ToUpper();
  std::string_view option(upper.GetData(), static_cast<std::size_t>(upper.Len()));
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
    if (word.empty() || word.front() != '/') break;
    RunnerApplyOption(word, settings);
  }

  int exit_code = 0;
  if (first < argc) {
    SString program(word.c_str(), static_cast<int>(word.size()));
    program.ToUpper();
    dvrun::SetCmdArg(0, program.GetData());
    for (int i = 1; i < kRunnerMaxArgs && first + i < argc; ++i) {
      dvrun::SetCmdArg(i, platform::FromUtf8(platform::CodePage::k1252, argv[first + i]).c_str());
    }
    DebuggerBinding debugger;
    try {
      if (settings.debug) debugger.Bind(settings.debug_function);
      // A script that ended with an error it did not handle has had its error printed
      // by the run time; the runner still reports the failure through its exit code.
      if (!dvrun::RunMacro(program, settings.run_function)) exit_code = 1;
      if (settings.debug) debugger.Unbind(settings.debug_function);
    } catch (const QVTError& error) {
      const SString& text = error.ErrorText();
      RunnerPrintLine(std::string_view(text.GetData(), static_cast<std::size_t>(text.Len())));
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
