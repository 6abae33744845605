// The command line is read by ParseCompilerCommand (compiler_command.h); its steps run in
// the order of their words, then the source files are compiled, all in one compile
// session: its switches and streams are the settings, and its error count sums the errors
// of all files of one command line.
// Words come from the terminal as UTF-8 and become 1252 here; what is printed goes back.
#include "console_compiler/console_compiler.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/entry/compile_session.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/program_search.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "console_compiler/compiler_command.h"
#include "console_io/console_io.h"
#include "platform/base/environment.h"
#include "platform/processes/thread.h"
#include "platform/text/codepage.h"

namespace dvc {

namespace {

constexpr int kCompilerMaxExitCode = 255;

void CompilerPrint(std::FILE* stream, std::string_view text1252) {
  std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text1252);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

void CompilerPrintUsage() {
  static constexpr const char* kLines[] = {
      "use DVC [[/L | /L:FILENAME] [/NC] [/D] [/R] [/O:PATH] [/NS]] filename [filename...]",
      "Options:",
      "/L       list OpCodes to STDOUT",
      "/L:FILE  list OpCodes to FILE",
      "/E       list Errors file ERRS",
      "/E:FILE  list Errors to FILE",
      "/LS Include source code in listfile",
      "/LP List Preprocessor output",
      "/D Include debug information and testing in .DX file",
      "/R Run file after compile",
      "/P Pause after compile and run",
      "/NS Supress statistic output",
      "/NC do not compile",
      "/O:PATH Write output to do path",
      "/? or /H Display this options",
      "filename - valid DURVO Sourcefile(s)",
  };
  for (const char* line : kLines) CompilerPrint(stdout, std::string(line) + "\n");
}

void CompilerPause() {
  CompilerPrint(stdout, "\nPress ENTER to continue\n");
  (void)std::getchar();
}

// Runs one step of the command line; may throw MacFatal when a list or error file cannot
// be created.
void CompilerRunStep(const CompilerStep& step, dvclib::CompilerState& state) {
  using namespace dvclib;
  switch (step.kind) {
    case CompilerStep::Kind::kUsage:
      CompilerPrintUsage();
      break;
    case CompilerStep::Kind::kListFile:
      if (step.name) {
        OpenListFile(*step.name);
      } else {
        OpenListFile();
      }
      state.opcode_list_switch = kFlagOn;
      break;
    case CompilerStep::Kind::kErrorFile:
      if (step.name) {
        OpenErrorFile(*step.name);
      } else {
        OpenErrorFile();
      }
      break;
  }
}

// The switches of the command line over the defaults (CompilerResetSwitches).
void CompilerApplySettings(const CompilerCommand& command, dvclib::CompilerState& state) {
  using namespace dvclib;
  if (command.source_list) state.source_list_switch = kFlagOn;
  if (command.preprocessor_list) state.prepro_list_switch = kFlagOn;
  if (command.debug) state.debug_switch = kFlagOn;
  if (command.run) state.run_switch = kFlagOn;
  if (command.pause) state.pause_switch = kFlagOn;
  if (command.no_statistics) state.stat_switch = kFlagOff;
  if (command.no_compile) state.compile_switch = kFlagOff;
  if (command.output_path) SetOutputPath(*command.output_path);
}

// The console compiler's own defaults, which its options then change.
void CompilerResetSwitches(dvclib::CompilerState& state) {
  using namespace dvclib;
  state.debug_switch = kFlagOff;
  state.run_switch = kFlagOff;
  state.pause_switch = kFlagOff;
  state.compile_switch = kFlagOn;
  state.stat_switch = kFlagOn;
  state.source_list_switch = kFlagOff;
  state.opcode_list_switch = kFlagOff;
  state.prepro_list_switch = kFlagOff;
  state.line_number_switch = kFlagOn;
}

// The fatal text of a source that cannot be opened names the file as the user typed it
// (with the extension added), not upper-cased.
std::string CompilerFatalText(const dvclib::MacFatal& fatal, const SString& file, const std::string& word) {
  std::string text(fatal.ErrorText().View());
  const std::string upper_name(file.View());
  const std::string cannot_open = "Can't open : ";
  if (text.ends_with(cannot_open + upper_name)) {
    std::string typed = word;
    if (typed.size() < upper_name.size()) typed.append(upper_name, typed.size());
    text.replace(text.size() - upper_name.size(), upper_name.size(), typed);
  }
  return text;
}

void CompilerProcessFile(const std::string& word, dvclib::CompileSession& session) {
  using namespace dvclib;
  SString file(word.c_str(), static_cast<int>(word.size()));
  file.ToUpper();
  if (file.FindExtension() == 0) file.AddExtension("DV");
  if (file.GetExtension().View() != "DV") {
    CompilerPrint(stderr, "Unknown Extension " + std::string(file.View()));
    return;
  }
  const CompilerState& state = session.State();
  if (state.compile_switch == kFlagOn) {
    // The source as typed (with the extension added) for the file system; the upper-cased
    // name stays the program's name.
    std::string typed = word;
    if (typed.size() < file.View().size()) typed.append(file.View().substr(typed.size()));
    try {
      session.CompileFile(file, nullptr, typed);
    } catch (const MacFatal& fatal) {
      ClearSourceFiles(nullptr);
      CompilerPrint(stderr, CompilerFatalText(fatal, file, word) + "\n");
    }
    if (state.pause_switch == kFlagOn) CompilerPause();
  }
  if (state.run_switch == kFlagOn && session.Errors() == 0) {
    try {
      try {
        // A script that ends with an error it did not handle has reported it itself.
        consoleio::ConsoleIo console_io;
        (void)dvrun::RunMacro(file.GetName(), SString("MacMain"), &console_io);
      } catch (const QVTError&) {
        MacFatalError("Cannot load File");
      }
    } catch (const MacFatal& fatal) {
      CompilerPrint(stderr, std::string(fatal.ErrorText().View()) + "\n");
    }
    if (state.pause_switch == kFlagOn) CompilerPause();
  }
}

}  // namespace

int RunConsoleCompiler(int argc, char** argv) {
  platform::SetCurrentThreadName("MAIN");
  dvrun::SetStartupPath(platform::ProgramFolder() + "/dvc");
  int exit_code = 0;
  // The command line is one compile session: its streams and its count of messages.
  dvclib::CompileSession session;
  try {
    dvclib::InitFiles();
    CompilerResetSwitches(session.State());
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(platform::FromUtf8(platform::CodePage::k1252, argv[i]));
    const CompilerCommand command = ParseCompilerCommand(words);
    for (const CompilerStep& step : command.steps) CompilerRunStep(step, session.State());
    CompilerApplySettings(command, session.State());
    for (const std::string& source : command.sources) CompilerProcessFile(source, session);
    exit_code = std::clamp(session.Errors(), 0, kCompilerMaxExitCode);
  } catch (const QVTError& error) {
    // A list or error file named by an option could not be created.
    CompilerPrint(stderr, std::string(error.ErrorText().View()) + "\n");
    exit_code = std::clamp(session.Errors(), 1, kCompilerMaxExitCode);
  }
  session.CloseStreams();
  ld_shutdown();
  return exit_code;
}

}  // namespace dvc
