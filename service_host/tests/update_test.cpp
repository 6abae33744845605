// A whole program update as an administrator runs it, across three processes in a
// scratch installation: "service --update" stages the files and starts the copier as it
// ends, the copier puts them in place and starts "service /U2", which rebuilds the
// changed table, unlocks and runs the update's "AFTERUPD.DX". The test reads the output
// that all three share to its end, which comes once the last of them has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/update_session.h"
#include "platform/processes/process.h"
#include "service_host/tests/update_run.h"
#include "testsupport/child_process.h"
#include "testsupport/scripted_message_boxes.h"
#include "unzip/tests/zip_writer.h"

namespace {

using servtest::Installation;
using servicetest::BuiltProgram;
using servicetest::Display;
using servicetest::ProcessRun;
using servicetest::RunInFolder;

class ProgramUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    servtest::StoreCustomers(servtest::SampleCustomers());
    install_.WriteText("BIN/qvt", "alte Fassung");
    // This process must not count as a station that holds the application list open.
    CloseQVTAppFile();
    ld_shutdown();
  }

  Installation install_;
  testsupport::TempDir media_;
};

TEST_F(ProgramUpdate, FromAFolder) {
  for (const ziptest::ZipMember& file : servicetest::UpdateFiles(install_, media_))
    servtest::WriteFileIn(media_.path(), file.name, file.bytes);
  const ProcessRun run = RunInFolder(install_.Folder(), {BuiltProgram("service"), "/RL:SPAWNED", "--update", media_.path()});
  servicetest::ExpectUpdated(install_, run);
  EXPECT_NE(run.output.find("AFTERUPD gelaufen"), std::string::npos) << "its output on the terminal";
  EXPECT_EQ(install_.ReadText("UpdDrive.Txt"), media_.path() + "\r\n");
  EXPECT_EQ(run.output.find("nicht gestartet"), std::string::npos) << "every start succeeded, none of SPAWNED";
}

TEST_F(ProgramUpdate, FromAnArchive) {
  const std::string archive = media_.File("update.zip");
  ASSERT_TRUE(ziptest::WriteZip(archive, servicetest::UpdateFiles(install_, media_)));
  servicetest::ExpectUpdated(install_, RunInFolder(install_.Folder(), {BuiltProgram("service"), "--update", archive}));
}

TEST_F(ProgramUpdate, NothingToCopyLeavesTheInstallationUnlocked) {
  const ProcessRun run = RunInFolder(install_.Folder(), {BuiltProgram("service"), "--update", media_.File("leer")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("ACHTUNG"), std::string::npos) << run.output;
  EXPECT_TRUE(install_.Exists("QVTCONF"));
  EXPECT_EQ(install_.ReadText("BIN/qvt"), "alte Fassung");
  EXPECT_NE(install_.ReadText("UPDATE.PRO").find("Copy Terminated, Status : 0\n"), std::string::npos);
}

TEST_F(ProgramUpdate, TheSecondPhaseAloneTakesTheLockItself) {
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  const ProcessRun run = RunInFolder(install_.Folder(), {BuiltProgram("service"), "/RL:SPAWNED", "/u2"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("Reorg Phase 3 KD"), std::string::npos) << run.output;
  EXPECT_NE(install_.ReadText("UPDATE.PRO").find("Check KD,hold\n"), std::string::npos);
  EXPECT_TRUE(install_.Exists("QVTCONF")) << "locked for the check and unlocked after it";
  EXPECT_EQ(install_.ReadText("BIN/qvt"), "alte Fassung");
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

// The first phase ended and handed the update to the copier, which was killed before it
// moved a file: the next start of the Service program, whatever it was asked, runs the
// copier again, and the update goes on to its end.
TEST_F(ProgramUpdate, AnUpdateWhoseCopierWasKilledGoesOnAtTheNextStart) {
  for (const ziptest::ZipMember& file : servicetest::UpdateFiles(install_, media_))
    servtest::WriteFileIn(media_.path(), file.name, file.bytes);
  {
    ScriptedMessageBoxes boxes;
    qvtserv::SetUpdateDialogRunner([this](qvtserv::UpdateSession& session) {
      session.SetSource(media_.path());
      session.CopyDisk();
      return session.OkEnabled() || session.Ended() ? 1 : 2;
    });
    ASSERT_EQ(Program_Update(), 1);
    qvtserv::SetUpdateDialogRunner(nullptr);
    qvtserv::LeaveWork();  // this process counts as ended
    ld_shutdown();
  }
  ASSERT_TRUE(install_.Exists("Files2cp.txt"));
  ASSERT_FALSE(install_.Exists("QVTCONF")) << "locked for the copier";
  const ProcessRun run = RunInFolder(install_.Folder(), {BuiltProgram("service"), "--unlock"});
  EXPECT_NE(run.output.find("wird fortgesetzt"), std::string::npos) << run.output;
  servicetest::ExpectUpdated(install_, run);
  EXPECT_FALSE(install_.Exists("WARTUNG.LCK"));
}

// Started with a display, the second phase shows its windows and still ends by itself:
// after the after-update program, which it waits for, has done its work.
TEST_F(ProgramUpdate, TheSecondPhaseWithADisplayEndsAfterTheAfterUpdateProgram) {
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  install_.WriteText("AFTERUPD.DV",
                     "INT MacMain() {\n  INT H;\n  OPEN# H, \"MARKE.TXT\", \"w\";\n"
                     "  PRINT# H, \"gelaufen\";\n  CLOSE# H;\n  RETURN 0;\n}\n");
  const ProcessRun compiled = RunInFolder(install_.Folder(), {BuiltProgram("dvc"), "/NS", "AFTERUPD.DV"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.output;
  const ProcessRun run =
      RunInFolder(install_.Folder(), {BuiltProgram("service"), "/RL:SPAWNED", "/U2"}, Display::kOffscreen);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("Reorg Phase"), std::string::npos) << "shown in its window: " << run.output;
  EXPECT_NE(install_.ReadText("UPDATE.PRO").find("Check KD,hold\n"), std::string::npos);
  EXPECT_TRUE(install_.Exists("QVTCONF"));
  EXPECT_EQ(install_.ReadText("MARKE.TXT").substr(0, 8), "gelaufen");
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

// Offscreen nobody can answer the error dialog: a damaged after-update program's error
// goes to the standard error, and the second phase ends with a failure instead of
// waiting for the dialog to be closed.
TEST_F(ProgramUpdate, TheSecondPhaseOffscreenReportsAnErrorWithoutWaiting) {
  install_.WriteText("AFTERUPD.DX", "kein Programm");
  const ProcessRun run =
      RunInFolder(install_.Folder(), {BuiltProgram("service"), "/RL:SPAWNED", "/U2"}, Display::kOffscreen);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("service: Invalid Macro File"), std::string::npos) << run.output;
  EXPECT_TRUE(install_.Exists("QVTCONF")) << "unlocked after the check";
}

}  // namespace
