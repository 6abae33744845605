// The two console programs as a person uses them: compile with dvc, run with dvr, and
// read what they print and their exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_compiler/tests/console_session.h"
#include "platform/base/environment.h"
#include "testsupport/hostile_names.h"
#include "testsupport/said_run.h"
#include "testsupport/test_size.h"

namespace console_test {
namespace {

// MacMain ends with an error it does not handle, whose text shows command arguments.
constexpr const char* kArgsProgram =
    "INT MacMain() { THROW STRING \"a1=\" + GETCMDARG(1) + \" a19=\" + GETCMDARG(19) + \" a20=\" + GETCMDARG(20); RETURN 0; }\n";
constexpr const char* kGoodProgram =
    "INT MacMain() { RETURN 0; }\n"
    "STRING Other() { THROW STRING \"in Other\"; RETURN \"\"; }\n";
constexpr const char* kBadProgram = "INT MacMain() { RETURN 0 }\n";

class ConsoleToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Write("ARGS.DV", kArgsProgram);
    session_.Write("GOOD.DV", kGoodProgram);
    session_.Write("BAD.DV", kBadProgram);
  }
  ConsoleResult Dvc(const std::vector<std::string>& words, const std::string& input = "") {
    return session_.Run("dvc", words, input);
  }
  ConsoleResult Dvr(const std::vector<std::string>& words, const std::string& input = "") {
    return session_.Run("dvr", words, input);
  }
  ConsoleSession session_;
};

TEST_F(ConsoleToolsTest, CompileThenRunTable) {
  ASSERT_EQ(Dvc({"/NS", "good", "args"}).exit_code, 0);
  ASSERT_TRUE(session_.Exists("GOOD.DX"));
  ASSERT_TRUE(session_.Exists("ARGS.DX"));
  std::vector<std::string> many{"args.dx"};
  for (int i = 1; i <= 25; ++i) many.push_back("w" + std::to_string(i));
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int exit_code;
    std::string out;  // printed text that must appear; exact when `exact`
    bool exact;
  };
  const Case cases[] = {
      {"clean run", {"good"}, 0, "", true},
      {"clean run with arguments", {"good", "x"}, 0, "", true},
      {"other function, name as typed", {"/r:Other", "GOOD.DX"}, 1, "in Other", false},
      {"run option without name", {"/R:", "good"}, 0, "", true},
      {"more arguments than a script sees", many, 1, "a1=w1 a19=w19 a20=,", false},
      {"options after the file are arguments", {"args", "/P", "x"}, 1, "a1=/P a19= a20=", false},
      {"missing program", {"nothing"}, 1, "File not found :", false},
      {"missing function", {"/R:Nope", "good"}, 1, "Symbol not found Nope\n", true},
      {"nothing to run", {"/P", "/X"}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleResult r = Dvr(c.words);
    EXPECT_EQ(r.exit_code, c.exit_code);
    if (c.exact) {
      EXPECT_EQ(r.out, c.out);
    } else {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
  }
  // A failing script's own report is on standard output, and the exit code tells it.
  ConsoleResult failed = Dvr({"args", "one"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.out.rfind("Unhandled Error", 0), 0u) << failed.out;
}

TEST_F(ConsoleToolsTest, RunnerUsagePauseAndDebugger) {
  ASSERT_EQ(Dvc({"/NS", "args"}).exit_code, 0);
  const std::string usage =
      "use DVR [Options] filename [Arguments]\nOptions:\n/P Pause after run\n"
      "/R:FunctionName Run FunctionName (default MacMain)\n"
      "/D[:FunctionName] Debug FunctionName (default MacMain)\n/? or /H Display this options\n"
      "filename - valid DURVO executable (.DX) file(s)\n";
  EXPECT_EQ(Dvr({"/h"}).out, usage);
  ConsoleResult usage_then_run = Dvr({"/?", "args"});
  EXPECT_EQ(usage_then_run.out.rfind(usage, 0), 0u);
  EXPECT_NE(usage_then_run.out.find("Unhandled Error"), std::string::npos);

  ConsoleResult paused = Dvr({"/p", "missing"}, "\n");
  EXPECT_EQ(paused.exit_code, 1);
  EXPECT_EQ(paused.out.rfind("File not found :", 0), 0u);
  // The missing program is named as the user typed it.
  EXPECT_EQ(paused.out, "File not found :missing\nPress ENTER to continue\n");

  // The debugger library is taken only from the runner's folder. Where no window can
  // open it says so on standard error, and the program runs as it runs without it.
  const std::vector<std::string> no_display = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
  const std::string no_display_line = "Fatal Error: Qt initialization failed: no X11 display (DISPLAY is not set)\n";
  ConsoleResult plain = Dvr({"args"});
  for (const char* option : {"/D", "/d-Start"}) {
    ConsoleResult debug = session_.Run("dvr", {option, "args"}, "", no_display);
    EXPECT_EQ(debug.exit_code, plain.exit_code);
    EXPECT_EQ(debug.out, plain.out);
    EXPECT_EQ(debug.err, no_display_line);
  }
  // A library of that name on the library search path is not taken (it would load and
  // then lack the debugger's entry points): the one beside the runner is.
  std::filesystem::create_directory(session_.Folder() + "/libs");
  std::filesystem::copy_file(platform::ProgramFolder() + "/libqvtplatform.so",
                             session_.Folder() + "/libs/libDVDEBUG.so");
  std::vector<std::string> elsewhere_environment = no_display;
  elsewhere_environment.push_back("LD_LIBRARY_PATH=" + session_.Folder() + "/libs");
  ConsoleResult elsewhere = session_.Run("dvr", {"/D", "args"}, "", elsewhere_environment);
  EXPECT_EQ(elsewhere.exit_code, plain.exit_code);
  EXPECT_EQ(elsewhere.err, no_display_line);
}

// Linux command lines: "--help" and "-h" show the usage as "/?" does, a word that begins
// with "/" and names a path is a file name, an option that neither tool knows is reported,
// and a file that is not found is named as typed.
TEST_F(ConsoleToolsTest, HelpWordsAbsolutePathsAndUnknownOptions) {
  for (const char* help : {"--help", "-h", "/?"}) {
    SCOPED_TRACE(help);
    ConsoleResult dvc = Dvc({help});
    EXPECT_EQ(dvc.exit_code, 0);
    EXPECT_TRUE(dvc.out.starts_with("use DVC ")) << dvc.out;
    ConsoleResult dvr = Dvr({help});
    EXPECT_EQ(dvr.exit_code, 0);
    EXPECT_TRUE(dvr.out.starts_with("use DVR ")) << dvr.out;
  }
  const std::string source = session_.Folder() + "/GOOD.DV";
  ASSERT_EQ(Dvc({"/NS", source}).exit_code, 0);
  ASSERT_TRUE(session_.Exists("GOOD.DX"));
  ConsoleResult by_path = Dvr({"/r:Other", session_.Folder() + "/good.dx"});
  EXPECT_EQ(by_path.exit_code, 1);
  EXPECT_NE(by_path.out.find("in Other"), std::string::npos) << by_path.out;

  // An unknown option, and one of the other tool, is passed over without a message.
  ConsoleResult unknown = Dvc({"/NS", "/XY", "good"});
  EXPECT_EQ(unknown.exit_code, 0);
  EXPECT_EQ(unknown.err, "");
  EXPECT_EQ(unknown.out, "");
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{{"/XY", "good"}, {"/P", "/X"}, {"/NS", "good"}}) {
    ConsoleResult runner = Dvr(words);
    EXPECT_EQ(runner.err, "") << words[0];
    EXPECT_EQ(runner.exit_code, 0) << words[0];
  }

  EXPECT_EQ(Dvc({"/NS", "nirgends"}).err, "QVTMAC-Error : Can't open : nirgends.DV\n");
  EXPECT_EQ(Dvr({"nirgends"}).out, "File not found :nirgends\n");
}

TEST_F(ConsoleToolsTest, CompilerErrorsAndFiles) {
  const std::string bad_line = "BAD.DV(1) : error M1040: Expected ; in Statement\r\n";
  ConsoleResult bad = Dvc({"/NS", "bad"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.out, bad_line);
  EXPECT_FALSE(session_.Exists("BAD.DX"));

  ConsoleResult to_file = Dvc({"/NS", "/e:errs.txt", "bad"});
  EXPECT_EQ(to_file.exit_code, 1);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(session_.Read("ERRS.TXT"), bad_line);

  ConsoleResult unknown = Dvc({"/NS", "good.txt"});
  EXPECT_EQ(unknown.exit_code, 0);
  EXPECT_EQ(unknown.err, "Unknown Extension GOOD.TXT");

  EXPECT_EQ(Dvc({"/NS", "/L:out", "good"}).exit_code, 0);
  EXPECT_TRUE(session_.Exists("OUT.COD"));
  EXPECT_EQ(Dvc({"/NS", "/L:out.lst", "good"}).exit_code, 0);
  EXPECT_TRUE(session_.Exists("OUT.LST"));

  ConsoleResult no_list = Dvc({"/L:/nonexistent-folder/x", "good"});
  EXPECT_NE(no_list.exit_code, 0);
  EXPECT_NE(no_list.err.find("Cannot open Listfile"), std::string::npos);
}

TEST_F(ConsoleToolsTest, CompilerRunsAfterCleanCompilesOnly) {
  // The first file's error stops writing and running of every later file.
  ConsoleResult two = Dvc({"/NS", "/R", "bad", "good"});
  EXPECT_EQ(two.exit_code, 1);
  EXPECT_FALSE(session_.Exists("GOOD.DX"));

  // A run failure is a fatal compiler error; the run time's text is not shown.
  session_.Write("NOMAIN.DV", "INT Start() { RETURN 0; }\n");
  ConsoleResult no_main = Dvc({"/NS", "/R", "nomain"});
  EXPECT_EQ(no_main.exit_code, 1);
  EXPECT_EQ(no_main.err, "QVTMAC-Error : Cannot load File\n");

  // The program goes to the output folder, the run looks beside the source.
  std::filesystem::create_directory(session_.Folder() + "/OUT");
  ConsoleResult elsewhere = Dvc({"/NS", "/O:out", "/R", "good"});
  EXPECT_TRUE(session_.Exists("OUT/GOOD.DX"));
  EXPECT_EQ(elsewhere.err, "QVTMAC-Error : Cannot load File\n");

  // Folders are taken as typed, the program's own name is upper case; of two folders
  // that differ only in case, the typed one gets the program.
  std::filesystem::create_directories(session_.Folder() + "/Quellen");
  std::filesystem::create_directory(session_.Folder() + "/Ziel");
  session_.Write("Quellen/Prog.dv", "INT MacMain() { PRINT \"prog\"; RETURN 0; }\n");
  ASSERT_EQ(Dvc({"/NS", "/O:Ziel", "Quellen/Prog"}).exit_code, 0);
  EXPECT_TRUE(session_.Exists("Ziel/PROG.DX"));
  EXPECT_EQ(Dvr({"Ziel/prog.dx"}).out, "prog");
  std::filesystem::remove(session_.Folder() + "/Ziel/PROG.DX");
  std::filesystem::create_directory(session_.Folder() + "/ZIEL");
  ASSERT_EQ(Dvc({"/NS", "/O:Ziel", "Quellen/Prog"}).exit_code, 0);
  EXPECT_TRUE(session_.Exists("Ziel/PROG.DX"));
  EXPECT_FALSE(session_.Exists("ZIEL/PROG.DX"));
  // dvr too reads the program through the folder as typed.
  EXPECT_EQ(Dvr({"Ziel/prog"}).out, "prog");
  std::filesystem::create_directories(session_.Folder() + "/Andere");
  session_.Write("Andere/Prog.dv", "INT MacMain() { PRINT \"andere\"; RETURN 0; }\n");
  ASSERT_EQ(Dvc({"/NS", "/O:ZIEL", "Andere/Prog"}).exit_code, 0);
  EXPECT_EQ(Dvr({"Ziel/prog"}).out, "prog");
  EXPECT_EQ(Dvr({"ZIEL/Prog"}).out, "andere");
  ConsoleResult missing = Dvr({"Ziel/fehlt"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "File not found :Ziel/fehlt\n");

  // The run reads the program's INPUT from standard input, as dvr's runs do.
  session_.Write("TWICE.DV", "INT MacMain() { INT N; INPUT N; PRINT N * 2; RETURN 0; }\n");
  ConsoleResult twice = Dvc({"/NS", "/R", "twice"}, "21\n");
  EXPECT_EQ(twice.exit_code, 0);
  EXPECT_EQ(twice.out, "42");

  // Without compiling, the existing program is run.
  ASSERT_EQ(Dvc({"/NS", "args"}).exit_code, 0);
  session_.Write("ARGS.DV", kBadProgram);
  ConsoleResult existing = Dvc({"/NC", "/R", "/P", "args"}, "\n");
  EXPECT_EQ(existing.exit_code, 0);
  EXPECT_NE(existing.out.find("Unhandled Error"), std::string::npos);
  EXPECT_TRUE(existing.out.ends_with("\nPress ENTER to continue\n")) << existing.out;
}

// The README's demo, as the README runs it: output folder for the program, then the run.
TEST_F(ConsoleToolsTest, DemoProgramPrintsItsArgumentsInUtf8) {
  session_.Write("examples/demo.dv", testsupport::ReadWholeFile(QVT_EXAMPLES_FOLDER "/demo.dv"));
  std::filesystem::create_directory(session_.Folder() + "/build");
  ASSERT_EQ(Dvc({"/NS", "/O:build", "examples/demo.dv"}).exit_code, 0);
  ConsoleResult run = Dvr({"build/demo", "eins", "Grüße"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "Guten Tag, hier spricht DURVO.\nArgument 1: eins\nArgument 2: Grüße\n"
            "1 x 7 = 7\n2 x 7 = 14\n3 x 7 = 21\nSchöne Grüße\n");
  // Compiled and run in one go.
  ConsoleResult both = Dvc({"/NS", "/R", "examples/demo"});
  EXPECT_EQ(both.exit_code, 0);
  EXPECT_TRUE(both.out.starts_with("Guten Tag")) << both.out;
}

// The table demo, as the set-up runs it: in a folder holding only the table's definition.
TEST_F(ConsoleToolsTest, TableDemoWritesCustomersAndListsThemByName) {
  session_.Write("examples/tabelle.dv", testsupport::ReadWholeFile(QVT_EXAMPLES_FOLDER "/tabelle.dv"));
  std::filesystem::create_directory(session_.Folder() + "/build");
  ASSERT_EQ(Dvc({"/NS", "/O:build", "examples/tabelle.dv"}).exit_code, 0);
  ASSERT_EQ(session_.Run("customer_definition", {session_.Folder()}).exit_code, 0);
  ConsoleResult run = Dvr({"build/tabelle"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Kunden nach Namen:\n  3  Ärger, Hamburg\n  2  Meier, München\n  4  Müller, Köln\n"
            "  1  Zander, Bremen\n");
  EXPECT_TRUE(session_.Exists("QVT1KU00.REL"));
}

TEST_F(ConsoleToolsTest, CompilerExitCodeNeverWrapsToSuccess) {
  // One error per word; 256 of them would be 0 as a process exit code.
  std::vector<std::string> words{"/NS"};
  words.insert(words.end(), 256, "bad");
  EXPECT_EQ(Dvc(words).exit_code, 255);
  EXPECT_EQ(Dvc({}).exit_code, 0);
}


// Where a person names a file to the console programs (the source, a source it includes,
// the compiled program), a fifo, /dev/zero or a file of 300 MB is refused at once with a
// message naming it, and nothing is read of it.
TEST(ConsoleNamedFiles, AFifoADeviceOrAHugeFileIsRefusedNamingIt) {
  const std::filesystem::path bin = std::filesystem::path(testsupport::SelfPath()).parent_path();
  struct Place {
    const char* what;
    const char* program;
    const char* file;       // planted in the work folder
    const char* includer;   // a source that includes the file, compiled instead of it
  };
  const Place places[] = {
      {"dvc source", "dvc", "rohr.dv", nullptr},
      {"dvc include", "dvc", "rohr.dvh", "HAUPT.DV"},
      {"dvr program", "dvr", "rohr.dx", nullptr},
  };
  for (const Place& place : places) {
    for (const testsupport::UnreadableName& name : testsupport::UnreadableNames()) {
      SCOPED_TRACE(std::string(place.what) + ": " + name.what);
      ConsoleSession session;
      const std::string file = session.Folder() + "/" + place.file;
      name.plant(file);
      if (place.includer != nullptr) session.Write(place.includer, std::string("#include \"") + place.file + "\"\n");
      platform::ProcessOptions options;
      options.working_folder = session.Folder();
      testsupport::FifoReleaseGuard guard(file);
      const testsupport::SaidRun run = testsupport::RunUntilSaid(
          {(bin / place.program).string(), "/NS", place.includer != nullptr ? place.includer : place.file}, options,
          name.reason, testsupport::AfterSaying::kEndsByItself);
      EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
      EXPECT_TRUE(run.said) << run.output;
      if (!testsupport::kUnderSanitizer) EXPECT_LT(run.peak_memory, testsupport::kRefusalMemoryBound);
      EXPECT_NE(run.output.find(place.file), std::string::npos) << run.output;
      EXPECT_TRUE(run.ended);
      EXPECT_NE(run.exit_code, 0);
    }
  }
}

}  // namespace
}  // namespace console_test
