// The script arguments of designer and workbench, the "#compile" line, the script list
// file and the run of a list entry on the run time's threads.
#include <gtest/gtest.h>

#include <filesystem>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvrun/tasks/command_args.h"
#include "Morv/ui/script/script_list.h"
#include "Morv/ui/script/script_run.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "script_editor/compile_line.h"
#include "script_editor/script_arguments.h"
#include "script_editor/tests/script_support.h"
#include "testsupport/child_process.h"

namespace morvscript {
namespace {

using testing::CompileImage;
using testing::ReadFile;
using testing::RecordingCallBack;
using testing::WriteFile;
using Words = std::vector<std::string>;

// The second argument stands in for the exact word %DATUM, so a fixed date makes the result
// testable. Runs of blanks count as one separator and leading or trailing ones yield no empty
// word. A closed pair of quotes is removed and holds its blanks together, while an unclosed quote
// keeps its mark and takes the whole rest of the text as one word.
TEST(ScriptArguments, TheScriptListCommandTextSplitsAtBlanksAndQuotes) {
  struct Case {
    std::string text;
    Words words;
  } cases[] = {
      {"LISTE \"Kunden Liste\" %DATUM 5", {"LISTE", "Kunden Liste", "24.12.2026", "5"}},
      {"  a   b  ", {"a", "b"}},
      {"P \"offen bis zum Ende", {"P", "\"offen bis zum Ende"}},
      {"P %datum", {"P", "%datum"}},  // only the exact word is the date
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitScriptArguments(c.text, "24.12.2026"), c.words) << c.text;

  // The text holds 25 words, P and w1 to w24. The splitter stops at 20 without an error, and since
  // P sits at index 0, the last word kept at index 19 is w19.
  std::string many = "P";
  for (int i = 1; i < 25; ++i) many += " w" + std::to_string(i);
  const Words first20 = SplitScriptArguments(many, "");
  ASSERT_EQ(first20.size(), 20u);
  EXPECT_EQ(first20.back(), "w19");
}

// The arguments are state of the run time that the next call overwrites. The first word, KUNDEN,
// takes index 0, so the quoted text is argument 1, the date argument 2 and "5" argument 3. An
// index past the last word reads as an empty string.
TEST(ScriptArguments, SetScriptArgumentsGivesTheRunTimeTodayAndClearsTheRest) {
  SetScriptArguments("A x y z");
  SetScriptArguments("KUNDEN \"Kunden Liste\" %DATUM 5");
  EXPECT_EQ(std::string(dvrun::GetCmdArg(1).View()), "Kunden Liste");
  EXPECT_EQ(std::string(dvrun::GetCmdArg(2).View()), StringTime(GetSysTime(), "%d.%m.%Y").GetData());
  EXPECT_EQ(std::string(dvrun::GetCmdArg(3).View()), "5");
  EXPECT_EQ(std::string(dvrun::GetCmdArg(4).View()), "");
}

// Unlike the script list's splitter, this one leaves the quote marks on a word. The leading
// program name is dropped and words beginning with "/" are passed over, so a line of nothing but
// switches counts as started without arguments.
TEST(ScriptArguments, TheWorkbenchCommandLineKeepsQuotesAndSkipsSwitches) {
  struct Case {
    std::string line;
    Words arguments;
    bool started;
  } cases[] = {
      {"dvw prog.dx \"a b\" c", {"prog.dx", "\"a b\"", "c"}, true},
      {"dvw", {}, false},
      {"dvw /Embedding /Automation", {}, false},
      {"dvw /x prog.dx", {"prog.dx"}, true},
  };
  for (const Case& c : cases) {
    const WorkbenchArguments got = SplitWorkbenchCommandLine(c.line);
    EXPECT_EQ(got.arguments, c.arguments) << c.line;
    EXPECT_EQ(got.startedWithArguments, c.started) << c.line;
  }
  // The line has 26 words. Once "dvw" is dropped, prog.dx is index 0 and w0 is index 1, so the
  // limit of 20 ends at index 19 with w18.
  Words words = {"dvw", "prog.dx"};
  for (int i = 0; i < 24; ++i) words.push_back("w" + std::to_string(i));
  const WorkbenchArguments got = SplitWorkbenchCommandLine(JoinCommandLine(words));
  ASSERT_EQ(got.arguments.size(), 20u);
  EXPECT_EQ(got.arguments[19], "w18");
  // Only the word with a blank in it gets quotes when the line is joined.
  EXPECT_EQ(JoinCommandLine({"dvw", "p.dx", "a b", "c"}), "dvw p.dx \"a b\" c");
}

// A #compile line counts with or without a leading "//" and need not be the first line of the
// source. File names come back in capitals, and a list name without an extension gets .COD, so
// "out" becomes OUT.COD while "x.lst" keeps its own as X.LST. /E with no name asks for the default
// error file instead of naming one.
TEST(CompileLine, OptionWordsOfTheFirstCompileLine) {
  CompileLineOptions listing = ReadCompileLine("VOID MacMain() {}\n// #compile /L:out /E\n#compile /D\n");
  EXPECT_EQ(listing.listFile, "OUT.COD");
  EXPECT_TRUE(listing.defaultErrorFile);
  EXPECT_FALSE(listing.debug);  // only the first line counts

  // The order of the words matters: whatever follows /R is not read, so /LS has to stand before it
  // to count.
  CompileLineOptions run = ReadCompileLine("#compile /R /LS\r\n");
  EXPECT_TRUE(run.run);
  EXPECT_FALSE(run.sourceList);  // the scan ends at /R

  // Option letters may be small or capital. The later "/L:" has no name attached and leaves X.LST
  // in place; a blank ends the option, so "D" is a word of its own.
  CompileLineOptions other = ReadCompileLine("#compile /l:x.lst /E:FEHLER /LP /NC /L: D /Q");
  EXPECT_EQ(other.listFile, "X.LST");
  EXPECT_EQ(other.errorFile, "FEHLER");
  EXPECT_TRUE(other.preprocessorList);
  EXPECT_TRUE(other.noCompile);
  EXPECT_FALSE(other.debug);  // "D" does not begin with "/"

  EXPECT_EQ(ReadCompileLine("#COMPILE /D").debug, false);  // the word is case-sensitive
}

// The list and error files are opened under relative names, so the test moves into a scratch
// folder first and would otherwise write them wherever it was started. The working folder and the
// compiler switches belong to the whole process, which is why both are put back at the end.
TEST(CompileLine, ApplyingTheLineOpensItsFilesOverTheDefaults) {
  testsupport::TempDir folder;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  // /L:out turns on the opcode list together with the line numbers, and compile_switch is on as
  // well. /E without a name opens the file ERRS.
  ApplyWorkbenchCompileOptions(ReadCompileLine("// #compile /L:out /E"));
  EXPECT_EQ(dvclib::Compiler().opcode_list_switch, dvclib::kFlagOn);
  EXPECT_EQ(dvclib::Compiler().line_number_switch, dvclib::kFlagOn);
  EXPECT_EQ(dvclib::Compiler().compile_switch, dvclib::kFlagOn);
  EXPECT_NE(dvclib::ListFile, nullptr);
  // Both files are closed before the next line is applied, because that call sets up the same
  // global list and error files again.
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  EXPECT_TRUE(std::filesystem::exists("OUT.COD"));
  EXPECT_TRUE(std::filesystem::exists("ERRS"));

  // Options are applied afresh, not added to those of the call before: the opcode list turned on
  // by /L:out is off again here. The source list stays off because /LS stands after /R.
  ApplyWorkbenchCompileOptions(ReadCompileLine("#compile /R /LS"));
  EXPECT_EQ(dvclib::Compiler().run_switch, dvclib::kFlagOn);
  EXPECT_EQ(dvclib::Compiler().source_list_switch, dvclib::kFlagOff);
  EXPECT_EQ(dvclib::Compiler().opcode_list_switch, dvclib::kFlagOff);
  dvclib::CloseListFile();
  dvclib::CloseErrorFile();
  // Left on, the switch would carry over into later tests of the same process.
  dvclib::Compiler().run_switch = dvclib::kFlagOff;
  std::filesystem::current_path(old);
}

// An entry is stored as description, program, function and command text, one line each, with empty
// lines kept for empty fields. Counting in fours is what assigns lines to fields, so a skipped
// empty line would shift all that follows.
TEST(ScriptList, FourLinesAnEntryAndACutEntryIsDropped) {
  const std::vector<ScriptListEntry> entries = {{"Kunden", "KUNDEN", "", "\"Kunden Liste\" %DATUM 5"},
                                                {"Test", "C:\\X\\T.DX", "Start", ""}};
  const std::string bytes = WriteScriptList(entries);
  // Each of the two lines has six letters and CR LF, which makes 2 * 8 = 16 bytes.
  EXPECT_EQ(bytes.substr(0, 16), "Kunden\r\nKUNDEN\r\n");
  EXPECT_EQ(ParseScriptList(bytes), entries);
  // The two extra lines do not fill an entry and are dropped, leaving the two whole ones.
  EXPECT_EQ(ParseScriptList(bytes + "Halb\r\nHALB\r\n").size(), 2u);
  EXPECT_EQ(ParseScriptList("a\nb\nc\nd").size(), 1u);  // LF only, no end at the last line

  testsupport::TempDir folder;
  const std::string path = folder.File(kScriptListName);
  EXPECT_TRUE(LoadScriptList(path).empty());  // a missing file is an empty list
  ASSERT_TRUE(SaveScriptList(path, entries));
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(LoadScriptList(path), entries);
  // Saving does not create the folder "fehlt"; it reports failure instead.
  EXPECT_FALSE(SaveScriptList(folder.File("fehlt/MorvMac.txt"), entries));
}

// A bare name is put behind the program folder, while a name that already holds a folder is taken
// as it stands. .DX is appended unless the name ends in it, in either letter case. "AB" and the
// empty name are shorter than the extension itself, which the check for it must withstand.
TEST(ScriptList, TheProgramPathOfAnEntry) {
  struct Case {
    std::string program;
    std::string path;
  } cases[] = {
      {"ABC", "/prog/ABC.DX"},         {"x.dx", "/prog/x.dx"},
      {"C:\\Q\\ABC", "C:\\Q\\ABC.DX"}, {"sub/p.DX", "sub/p.DX"},
      {"AB", "/prog/AB.DX"},           {"", "/prog/.DX"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptProgramPath("/prog/", c.program), c.path) << c.program;
  // An entry without a function name starts MacMain.
  EXPECT_EQ(ScriptFunction({"d", "p", "", ""}), "MacMain");
  EXPECT_EQ(ScriptFunction({"d", "p", "Start", ""}), "Start");
}

// Stands in for the designer and records what a run asks of it: the errors shown, the closings of
// the configuration table, and the output and ends seen by the frame.
class FakeRunHost : public ScriptRunHost {
 public:
  explicit FakeRunHost(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() override { return folder_; }
  CallMeBack* ProgramCallBack() override { return &frame; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void CloseConfigurationTable() override { ++closes; }
  RecordingCallBack frame;
  Words errors;
  int closes = 0;

 private:
  std::string folder_;
};

// Wires the frame's end report to running_, as the designer does, so that a finished program
// leaves the list. The callback holds this fixture's address, so a test that starts a program must
// wait for Ended() before it returns.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    host_.frame.onEnd = [this](void* task) { running_.OnProgramEnded(task); };
  }
  // Compiles the source in memory and writes the image as a program file, so that RunScriptEntry
  // loads it from disk as it would any other.
  void Put(const std::string& name, const std::string& source) {
    const std::vector<std::uint8_t> image = CompileImage(source);
    WriteFile(folder_.File(name), std::string(image.begin(), image.end()));
  }
  // Both conditions are needed: ends shows that the frame heard of the end, and Count() falls to 0
  // only once the program has left the list. Programs are deleted on the GUI thread, so the wait
  // has to take place there. After 10 seconds it gives up with false.
  bool Ended() {
    return qvtwin::WaitOnGuiThread([&] { return running_.Count() == 0 && host_.frame.ends > 0; },
                                   std::chrono::milliseconds(10000));
  }

  testsupport::TempDir folder_;
  FakeRunHost host_{folder_.path() + "/"};
  RunningScripts running_;
};

// Two functions in one program let a test tell the default MacMain from one named in the entry.
constexpr char kPrintArguments[] =
    "VOID MacMain() { PRINT GETCMDARG(1), \"|\", GETCMDARG(2), \"|\", GETCMDARG(3); }\n"
    "VOID Anders() { PRINT \"anders\"; }";

TEST_F(ScriptRunTest, AnEntryRunsItsFunctionWithTheArgumentsAndIsDeletedAtItsEnd) {
  Put("ABC.DX", kPrintArguments);
  // The entry's own command text is empty; the arguments come from the last parameter, which is
  // the text as edited in the dialog.
  ASSERT_TRUE(RunScriptEntry(host_, running_, {"Kunden", "ABC", "", ""}, "\"Kunden Liste\" %DATUM 5"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(host_.frame.Output(), "Kunden Liste|" + std::string(StringTime(GetSysTime(), "%d.%m.%Y").GetData()) + "|5");
  EXPECT_EQ(host_.closes, 1);
  EXPECT_TRUE(host_.errors.empty());

  // The counter must go back to 0, or Ended() could take the first run's end for that of the
  // second.
  host_.frame.ends = 0;
  // The file was written as ABC.DX, so this also needs a lookup without regard to letter case.
  ASSERT_TRUE(RunScriptEntry(host_, running_, {"", "abc.DX", "Anders", ""}, ""));
  ASSERT_TRUE(Ended());
  // Searched for rather than compared whole, since nothing here clears the output of the first
  // run.
  EXPECT_NE(host_.frame.Output().find("anders"), std::string::npos);
}

// Each way to fail shows one error and adds nothing to the list: no file in the program folder, no
// file at a full path, no such function, and a file that is not a program. The errors keep the
// order of the calls, so index 2 belongs to the missing function.
TEST_F(ScriptRunTest, AMissingProgramOrFunctionRunsNothing) {
  Put("ABC.DX", kPrintArguments);
  EXPECT_FALSE(RunScriptEntry(host_, running_, {"", "FEHLT", "", ""}, ""));
  EXPECT_FALSE(RunScriptEntry(host_, running_, {"", "/nirgends/ABC", "", ""}, ""));
  EXPECT_FALSE(RunScriptEntry(host_, running_, {"", "ABC", "Keine", "x y"}, ""));
  WriteFile(folder_.File("KAPUTT.DX"), "kein Programm");
  EXPECT_FALSE(RunScriptEntry(host_, running_, {"", "KAPUTT", "", ""}, ""));
  ASSERT_EQ(host_.errors.size(), 4u);
  EXPECT_EQ(host_.errors[0], "File not found :" + folder_.File("FEHLT.DX"));
  EXPECT_EQ(host_.errors[2], kFunctionNotFound);
  EXPECT_EQ(running_.Count(), 0u);
  // The arguments are set also when the function is missing.
  EXPECT_EQ(std::string(dvrun::GetCmdArg(1).View()), "");
}

}  // namespace
}  // namespace morvscript
