// The application commands without windows: the configuration reset, the database
// update's run of the Service host, the help file's name, the help-id folder rule and
// the proposed listing names.
#include <gtest/gtest.h>

#include <filesystem>

#include "Morv/program/app_commands.h"
#include "Morv/program/doc_templates.h"
#include "Morv/program/tests/program_fixture.h"

namespace morvprogtest {
namespace {

using morvprog::ResetConfiguration;
namespace fs = std::filesystem;

// Runs the command functions against real files, with lambdas that pass questions and error texts
// to the fixture's surface_, where the tests count and compare them. The reset cases put parked
// files beside the live ones and compare contents before and after. The update cases start a shell
// script in place of the service program and judge the run by the files it leaves behind. The
// remaining cases are plain string checks and need no installation folder.
class ResetTest : public InstallationTest {
 protected:
  bool Reset() {
    return ResetConfiguration(
        [this](const CString& q) { return surface_.AskYesNo(q); }, [this](const CString& t) { surface_.ShowError(t); });
  }
  std::string Read(const char* name) const { return testsupport::ReadWholeFile(File(name)); }
};

// The rounds share one folder, so each starts from the files the previous round left. That works
// because a successful reset puts the original QVTCONF back and uses up the parked files.
TEST_F(ResetTest, ParkedFilesReplaceTheLiveOnesEachOnItsOwn) {
  // Taken before a round overwrites the live file. The parked copy gets the same bytes, so finding
  // them again in QVTCONF proves that "gesperrt" was replaced.
  const std::string config = Read("QVTCONF");
  const struct {
    bool parkedConfig;
    bool parkedProgram;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    // Written anew each round: the second round leaves "geparktes Programm" here, and with that
    // still in place the third would pass even if its parked program were ignored.
    WriteFile(File("QVT.EXE"), "altes Programm");
    if (c.parkedConfig) {
      WriteFile(File("FNOCTVQ"), config);
      WriteFile(File("QVTCONF"), "gesperrt");
    }
    if (c.parkedProgram) WriteFile(File("QVT.X"), "geparktes Programm");
    surface_.answer = true;
    // Emptied so that the count below covers this round alone. Even with both files parked, one
    // question is expected.
    surface_.questions.clear();
    EXPECT_TRUE(Reset());
    ASSERT_EQ(surface_.questions.size(), 1u);
    // The literal is split after \xFC because a hex escape takes in all hex digits that follow,
    // and the "c" of "cksetzen" is one.
    EXPECT_EQ(surface_.questions[0],
              "QVTCONF R\xFC" "cksetzen !\r\nEs l\xE4uft m\xF6glicherweise ein Update\r\nSind Sie sicher");
    EXPECT_EQ(Read("QVTCONF"), config);
    EXPECT_FALSE(fs::exists(File("FNOCTVQ")));
    EXPECT_EQ(Read("QVT.EXE"), c.parkedProgram ? "geparktes Programm" : "altes Programm");
    EXPECT_FALSE(fs::exists(File("QVT.X")));
    EXPECT_TRUE(surface_.errors.empty());
  }
}

TEST_F(ResetTest, NothingParkedAsksNothingAndANoChangesNothing) {
  // With nothing parked the result is false and the question is not asked.
  EXPECT_FALSE(Reset());
  EXPECT_TRUE(surface_.questions.empty());

  WriteFile(File("FNOCTVQ"), "geparkt");
  surface_.answer = false;
  // True here means that a parked file was found and the user was asked, not that anything was
  // replaced: the answer is no and both files keep their contents.
  EXPECT_TRUE(Reset());
  EXPECT_EQ(surface_.questions.size(), 1u);
  EXPECT_EQ(Read("FNOCTVQ"), "geparkt");
  EXPECT_NE(Read("QVTCONF"), "geparkt");
}

class UpdateTest : public InstallationTest {
 protected:
  // A Service stand-in: records its arguments, takes a moment, then leaves "done".
  std::string StandIn() {
    // The script writes its arguments one per line to args.txt, and creates "done" only after 0.3
    // seconds. A caller that does not wait would therefore go on before "done" exists.
    const std::string path = File("service-standin");
    WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + File("args.txt") + "\"\nsleep 0.3\n: > \"" +
                        File("done") + "\"\n");
    // A freshly written file normally has no execute permission, and without it the script could
    // not be started as a program.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
};

TEST_F(UpdateTest, TheServiceHostRunsWithTheUpdateArgumentsAndIsWaitedFor) {
  std::vector<std::string> steps;
  morvprog::UpdateSteps update;
  update.showError = [this](const CString& text) { surface_.ShowError(text); };
  // Called with true when the run begins and with false when it is over. The false call looks for
  // "done" at that very moment, so a restore before the script's end is recorded as "restored
  // early".
  update.whileRunning = [&](bool running) {
    steps.push_back(running ? "minimised" : (fs::exists(File("done")) ? "restored after end" : "restored early"));
  };
  EXPECT_TRUE(morvprog::RunDatabaseUpdate(StandIn(), update));
  EXPECT_TRUE(fs::exists(File("done")));
  // The whole text is compared, which fixes the number, order and spelling of the arguments: first
  // /RL:SPAWNED, then /U2.
  EXPECT_EQ(testsupport::ReadWholeFile(File("args.txt")), "/RL:SPAWNED\n/U2\n");
  EXPECT_EQ(steps, (std::vector<std::string>{"minimised", "restored after end"}));
  EXPECT_TRUE(surface_.errors.empty());
}

TEST_F(UpdateTest, AMissingServiceHostIsReportedAndNotLookedUpOnThePath) {
  morvprog::UpdateSteps update;
  update.showError = [this](const CString& text) { surface_.ShowError(text); };
  bool minimised = false;
  update.whileRunning = [&](bool) { minimised = true; };
  // The path leads into a folder that does not exist. The failed start must give one error text
  // and must not reach whileRunning, so the window would not be minimised for a program that never
  // ran.
  EXPECT_FALSE(morvprog::RunDatabaseUpdate(File("nicht-da/service"), update));
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_EQ(surface_.errors[0], "Kann SERVICE nicht ausf\xFChren");
  EXPECT_FALSE(minimised);
}

TEST(AppCommandsTest, HelpFileNamesKeepTheirLettersAndTakeChmForHlp) {
  EXPECT_EQ(morvprog::HelpFilePath("/opt/qvt/bin/MORV.HLP"), "/opt/qvt/bin/MORV.chm");
  // The extension is found in any letter case and the name is cut there, so "Morv.Hlp.alt" loses
  // ".alt" as well. A name without it, as in the next line, comes back unchanged.
  EXPECT_EQ(morvprog::HelpFilePath("/opt/Morv.Hlp.alt"), "/opt/Morv.chm");
  EXPECT_EQ(morvprog::HelpFilePath("/opt/morv.chm"), "/opt/morv.chm");
  // The target lies in a folder named like the help file without its extension. A context id is
  // appended as an anchor, 42 giving "#42", and a command that is neither finder nor context (3
  // here) gives an empty target.
  EXPECT_EQ(morvprog::HelpTarget("/opt/MORV.chm", morvprog::kHelpFinder, 0), "/opt/MORV/index.html");
  EXPECT_EQ(morvprog::HelpTarget("/opt/MORV.chm", morvprog::kHelpContext, 42), "/opt/MORV/index.html#42");
  EXPECT_EQ(morvprog::HelpTarget("/opt/MORV.chm", 3, 0), "");
}

TEST(AppCommandsTest, AHelpIdFolderOfMoreThanOneCharacterEndsInASeparator) {
  const struct {
    const char* folder;
    const char* result;
  } cases[] = {{"C:\\HILFE", "C:\\HILFE\\"}, {"C:\\HILFE\\", "C:\\HILFE\\"}, {"C", "C"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(morvprog::WithHelpIdSeparator(c.folder), c.result) << c.folder;
}

TEST(AppCommandsTest, ListingNamesAreProposedForDocumentExtensionsOnly) {
  // Neither .dvh nor .ms is among these three types, so both get an empty proposal below. The
  // lower-case .fr shows that the registered extension matches in either case.
  const std::vector<morvprog::DocTemplate> registered = morvprog::TemplatesForDocTypes("FR,BR,DV");
  const auto isDoc = [&](const std::string& text) { return morvprog::IsDocumentExtension(registered, text); };
  EXPECT_EQ(morvprog::ProposedListName("C:\\QVT\\FORMULAR\\KUNDE.fr", isDoc, ".COD"), "C:\\QVT\\FORMULAR\\KUNDE.COD");
  EXPECT_EQ(morvprog::ProposedListName("C:\\QVT\\FORMULAR\\KUNDE.FR", isDoc, ".DV"), "C:\\QVT\\FORMULAR\\KUNDE.DV");
  EXPECT_EQ(morvprog::ProposedListName("C:\\QVT\\KOPF.dvh", isDoc, ".COD"), "");
  // An extension with no name before it gives no proposal, although .fr itself is registered.
  EXPECT_EQ(morvprog::ProposedListName(".fr", isDoc, ".COD"), "");
  EXPECT_EQ(morvprog::ProposedListName("C:\\QVT\\BK.ms", isDoc, ".COD"), "");
}

}  // namespace
}  // namespace morvprogtest
