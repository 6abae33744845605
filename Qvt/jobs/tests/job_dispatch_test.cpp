// The dispatch by sub-job as the application object's callers meet it: which entries open
// what through RunJob and ExecuteJob, the rights check, program and command-line starts
// from an argument vector, script and text files kept inside the installation, macros by
// plain name, and the job and shortcut command ranges.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Qvt/jobs/job_paths.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvtappl/ui/program_start.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"
#include "testsupport/child_process.h"

namespace jobtest {
namespace {

using Calls = std::vector<std::string>;

// Waits until the file exists (a started program made it), at most ten seconds.
bool WaitForFile(const std::string& path) {
  // The steady clock keeps the limit at ten seconds even if the system time is changed meanwhile.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(JobTest, RunJobAndExecuteJobBySubJob) {
  // One entry with the answer and the recorded host calls of both ways to run it. They are kept
  // apart because RunJob and ExecuteJob differ for the same entry.
  struct Case {
    int job;
    int subJob;
    const char* program;
    int runAnswer;
    Calls runCalls;
    bool executeAnswer;
    Calls executeCalls;
  };
  // A macro name without extension gets ".MAC" and is looked for in the folder Makros; the 0 at
  // the end means no single step.
  const std::string macro = "macro " + MainPath() + "Makros\\Demo.MAC 0";
  const Case cases[] = {
      {1, 7, "", 1, {"maintenance Kunden"}, true, {"maintenance Kunden"}},
      {2, 7, "", 1, {"report Kunden"}, false, {}},
      {2, 18, "Demo", 0, {macro}, true, {macro}},
      {2, 253, "", 1, {"record 253 Kunden | "}, false, {}},
      {1, 299, "", 1, {"record 299 Kunden | "}, true, {"maintenance Kunden"}},
      {2, 13, "", 1, {"debug start"}, true, {"debug start"}},
      {2, 14, "", 1, {"debug stop"}, true, {"debug stop"}},
      {5, 15, "", 1, {"settings"}, true, {"settings"}},
      {2, 19, "", 1, {"presets Kunden"}, true, {"presets Kunden"}},
  };
  // The rows where the two ways differ: 2/7 and 2/253 run through RunJob, but ExecuteJob answers
  // false and calls nothing. 1/299 opens a record through RunJob and the maintenance through
  // ExecuteJob. RunJob answers 0 for the macro row and 1 for the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.job) + "/" + std::to_string(c.subJob));
    const AppRecord entry = Entry(c.job, c.subJob, c.program);
    host_.calls.clear();
    EXPECT_EQ(jobs_.RunJob(entry), c.runAnswer);
    EXPECT_EQ(host_.calls, c.runCalls);
    // Cleared between the two ways, so that a call made by RunJob cannot pass for one made by
    // ExecuteJob.
    host_.calls.clear();
    EXPECT_EQ(jobs_.ExecuteJob(&entry), c.executeAnswer);
    EXPECT_EQ(host_.calls, c.executeCalls);
  }
  EXPECT_FALSE(jobs_.ExecuteJob(nullptr));
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 17))));
  // The change of the client firm is a request to the main window, which the host records in a
  // list of its own and not in calls.
  EXPECT_EQ(host_.mainWindow, (std::vector<std::string>{"change mandant"}));
  EXPECT_TRUE(errors_.texts.empty());
}

TEST_F(JobTest, EntriesRunOnlyWithTheUsersLevelInTheirGroup) {
  // "ute" has level 1 in group 0 (an empty group text counts as 0), 2 in group 1, and no
  // digit for group 10.
  const std::pair<const char*, int> refused[] = {{"0", 2}, {"10", 0}, {"-1", 0}, {"", 2}};
  // Level 2 is above the user's 1 in group 0, and so it is for the empty group text. Groups 10 and
  // -1 have no digit at all, so even level 0 is refused there.
  for (const auto& [group, level] : refused) {
    AppRecord entry = Entry(1, 7);
    entry.group = group;
    entry.level = level;
    // A refusal answers 1 just like a job that ran, so only the empty call list and the error
    // texts tell them apart.
    EXPECT_EQ(jobs_.RunJob(entry), 1);
    EXPECT_TRUE(jobs_.ExecuteJob(&entry));  // handled: no report dialog either
  }
  EXPECT_TRUE(host_.calls.empty());
  // Four entries, each refused once by RunJob and once by ExecuteJob, give eight texts.
  EXPECT_EQ(errors_.texts.size(), 8U);

  host_.chosen = Entry(1, 7);
  host_.chosen->group = "0";
  host_.chosen->level = 2;
  // An entry picked in the chooser passes the same check: level 2 is refused, while level 1 equals
  // the user's level and is enough.
  jobs_.OnOpenApplication();
  EXPECT_TRUE(host_.calls.empty());
  host_.chosen->level = 1;
  jobs_.OnOpenApplication();
  EXPECT_EQ(host_.calls, Calls{"maintenance Kunden"});
}

// The started program gets the hand-over on the descriptor the environment names, and
// nothing of it goes into the profile.
TEST_F(JobTest, HandOverStartsTheProgramAndEndsThisOne) {
  const std::string made = installation_.Folder() + "/handed-over";
  // The shell writes the descriptor number and then all it can read from descriptor 3 into a
  // ".part" file. The rename comes last, so WaitForFile cannot see a half-written result.
  const std::string form = "-c \"echo $QVT_UEBERGABE >" + made + ".part; cat <&3 >>" + made + ".part; mv " + made +
                           ".part " + made + "\"";
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 3, "sh", form.c_str()))));
  ASSERT_TRUE(WaitForFile(made));
  std::ifstream in(made);
  const std::string handed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 tests for a prefix. The leading 3 is the echoed environment variable,
  // the lines after it come from the descriptor.
  EXPECT_EQ(handed.rfind("3\nCurrentUser=ute\nMandant=0\n", 0), 0U) << handed;
  EXPECT_EQ(host_.mainWindow, (std::vector<std::string>{"close program"}));
  platform::Profile profile(kProfileKey);
  EXPECT_EQ(profile.GetString(kSectionTemporary, "CurrentUser", ""), "");

  // A program that is not there: this program stays.
  host_.mainWindow.clear();
  // A failed start still counts as handled, but the main window gets no request to close and the
  // user sees a message box.
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 3, "no-such-program-of-qvt"))));
  EXPECT_TRUE(host_.mainWindow.empty());
  ASSERT_EQ(boxes_.shown().size(), 1U);
  EXPECT_EQ(boxes_.shown()[0].text, "Programm no-such-program-of-qvt nicht gefunden");
}

TEST_F(JobTest, CommandLineJobs) {
  // A script program without form asks for arguments; cancel starts nothing.
  const AppRecord script = Entry(2, 6, "Rechnung.DX");
  EXPECT_FALSE(jobs_.ExecuteJob(&script));
  EXPECT_EQ(host_.calls, Calls{"ask"});
  host_.calls.clear();
  host_.typedArguments = "eins zwei";
  EXPECT_TRUE(jobs_.ExecuteJob(&script));
  // The path of the script is put in lower case, while the command line keeps the name as the
  // entry spells it, followed by the typed arguments.
  EXPECT_EQ(host_.calls, (Calls{"ask", "script " + MainPath() + "rechnung.dx | Rechnung.DX eins zwei"}));

  // Other programs start from their words, never through a shell.
  host_.calls.clear();
  // A shell would end the command at the semicolon. The file "a;b" can only appear when the quoted
  // text reaches the program as one word.
  const std::string made = installation_.Folder() + "/a;b";
  const std::string form = "\"" + made + "\"";
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 6, "touch", form.c_str()))));
  EXPECT_TRUE(WaitForFile(made));
  EXPECT_EQ(host_.calls, Calls{});

  // Too long a line is refused, not cut; a script outside the main folder is not run.
  const std::string longForm(1100, 'x');
  // 1100 characters are too many and give false, whereas the two scripts outside the main folder
  // answer true. Two of these three refusals leave an error text.
  EXPECT_FALSE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 6, "touch", longForm.c_str()))));
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 6, "..\\fremd.dx", "a"))));
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 5, "/tmp/fremd.dx"))));
  EXPECT_EQ(host_.calls, Calls{});
  EXPECT_EQ(errors_.texts.size(), 2U);

  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 5, "Skript.dx", "x"))));
  const std::string inFolder = MainPath() + "Formular\\Skript.dx";
  // A full path is accepted as long as it lies inside the main folder. Without a form the command
  // line still ends with the separating space.
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 5, inFolder.c_str()))));
  EXPECT_EQ(host_.calls, (Calls{"script " + MainPath() + "Skript.dx | Skript.dx x",
                                "script " + inFolder + " | " + inFolder + " "}));
}

TEST_F(JobTest, TextFileOfTheClientFirmInsideTheInstallation) {
  // The question mark stands for the number of the current client firm, here 0, and the path is
  // put in upper case. Only a path with this mark gets the firm added to its title, as the next
  // entry shows.
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 9, "mandant?\\info.txt"))));
  EXPECT_EQ(host_.calls, Calls{"text " + MainPath() + "MANDANT0\\INFO.TXT | Kunden- Mandant 0"});
  host_.calls.clear();
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 9, "liesmich.txt"))));
  EXPECT_EQ(host_.calls, Calls{"text " + MainPath() + "LIESMICH.TXT | Kunden"});
  host_.calls.clear();
  // Three ways out: climbing from the start, an absolute path, and climbing after the firm's
  // folder. Each is answered as handled, opens nothing and leaves one error text.
  for (const char* outside : {"..\\..\\etc\\passwd", "/etc/passwd", "mandant?\\..\\..\\x"}) {
    EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 9, outside))));
  }
  EXPECT_EQ(host_.calls, Calls{});
  EXPECT_EQ(errors_.texts.size(), 3U);

  // A link inside the installation that leads out of it counts as outside.
  testsupport::TempDir elsewhere;
  // The target really exists, so the refusal below comes from where the link leads and not from a
  // missing file.
  std::ofstream(elsewhere.File("passwd")) << "geheim";
  std::string firm;
  ASSERT_TRUE(platform::NativePath(MainPath() + "Mandant0", &firm).ok());
  std::filesystem::create_directories(firm);
  // The link's name is in upper case because the text job puts its path in upper case before it
  // looks for the file.
  std::filesystem::create_directory_symlink(elsewhere.path(), firm + "/ETCLINK");
  EXPECT_FALSE(InstallationFile("Mandant0\\ETCLINK\\passwd").has_value());
  EXPECT_TRUE(jobs_.ExecuteJob(&static_cast<const AppRecord&>(Entry(2, 9, "mandant?\\etclink\\passwd"))));
  EXPECT_EQ(host_.calls, Calls{});
  EXPECT_EQ(errors_.texts.size(), 4U);
  EXPECT_TRUE(InstallationFile("Mandant0\\neu.txt").has_value()) << "a file yet to be made inside";
}

TEST_F(JobTest, MacrosByPlainNameAndThePlayersError) {
  // The literal is split after \xF6 because a hex escape takes in every hex digit that follows,
  // and the "ff" of the word would become part of it.
  host_.macroError = "Kann das Makro \"x\" nicht \xF6" "ffnen";
  // The name has an extension already, so no ".MAC" is added. The player's error is passed on to
  // the user, yet the answer is 0 as for a macro that ran.
  EXPECT_EQ(jobs_.RunJob(Entry(2, 18, "Lauf.txt")), 0);
  EXPECT_EQ(host_.calls, Calls{"macro " + MainPath() + "Makros\\Lauf.txt 0"});
  EXPECT_EQ(errors_.texts, std::vector<std::string>{host_.macroError});
  host_.calls.clear();
  // Names with a folder, a drive or nothing in them never reach the player, and the answer is
  // again 0.
  for (const char* bad : {"..\\boese", "a/b", "C:x", ""}) EXPECT_EQ(jobs_.RunJob(Entry(2, 18, bad)), 0);
  EXPECT_EQ(host_.calls, Calls{});
}

TEST_F(JobTest, JobCommandsByKeyThenTheWindow) {
  AppRecord settings = Entry(5, 15);
  settings.name = "Einstellungen";
  AppRecord debug = Entry(5, 13);
  debug.shortcutId = 34400;
  // With 2 as the second argument the entries get the commands 702 and 703 in their order. The
  // debug entry also answers to its own shortcut 34400, which is the one used below.
  jobs_.SetSettingsEntries({settings, debug}, 2);
  EXPECT_EQ(jobs_.SettingsEntries()[0].commandId, 702);
  EXPECT_EQ(jobs_.SettingsEntries()[1].commandId, 703);
  host_.chooser[34500] = Entry(1, 7);

  EXPECT_TRUE(jobs_.OnCommand(702));
  EXPECT_TRUE(jobs_.OnCommand(34400));
  // No settings entry has 34500, so the entry comes from the chooser.
  EXPECT_TRUE(jobs_.OnCommand(34500));
  EXPECT_FALSE(jobs_.OnCommand(34501));  // nothing has it: the window is asked, takes nothing
  host_.windowTakes = true;
  EXPECT_TRUE(jobs_.OnCommand(612));
  // From here on the window would take anything, so false means it was never asked: 34320, 35917
  // and later 1000 lie outside the command ranges.
  EXPECT_FALSE(jobs_.OnCommand(34320));
  EXPECT_FALSE(jobs_.OnCommand(35917));
  host_.chooser[34321] = Entry(1, 7);  // Ctrl+A, the first shortcut of the table
  EXPECT_TRUE(jobs_.OnCommand(34321));
  EXPECT_FALSE(jobs_.OnCommand(1000));
  // The exact list also proves the negative cases: the window was asked only for 34501 and 612.
  EXPECT_EQ(host_.calls, (Calls{"settings", "debug start", "maintenance Kunden", "window 34501", "window 612", "maintenance Kunden"}));
}

TEST(JobPathsTest, ControlFilesCalculatorResultsAndPlainNames) {
  const std::pair<const char*, const char*> control[] = {
      {"DRUCK.SP3", "DRUCK.CT3"}, {"DRUCK.SP12", "DRUCK.CT12"}, {"DRUCK.SP", ""},
      {"DRUCK", ""},              {".SP3", ""},                  {"a.b.SPX", "a.b.CT0"}};
  // The number after ".SP" is carried over, so SP12 becomes CT12. No number or no name before the
  // dot gives an empty result, and an ending that is not a number, as in "a.b.SPX", counts as 0.
  for (const auto& [spool, ct] : control) EXPECT_EQ(SpoolControlFileName(spool), ct) << spool;
  const std::pair<const char*, const char*> calc[] = {
      {"12,500", "12,5"}, {"7,000", "7"}, {"100", "100"}, {"0,50", "0,5"}, {"-3,0000", "-3"}, {"1.500", "1.500"}};
  // Zeros are cut only after a decimal comma, and the comma goes too when nothing is left behind
  // it: "7,000" becomes "7". "1.500" has no comma and stays whole.
  for (const auto& [result, typed] : calc) EXPECT_EQ(TrimCalculatorResult(result), typed) << result;
  // Blanks and a dot inside the name are fine. Path separators, a drive colon, a line break, the
  // empty name and the two folder names "." and ".." are not.
  for (const char* good : {"Test", "Test.MAC", "a b"}) EXPECT_TRUE(IsPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "C:a", "a\nb"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

}  // namespace
}  // namespace jobtest
