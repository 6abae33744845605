// A maintenance killed at each of its writes, then a start of the maintenance: a
// reorganisation, an index rebuild and both phases of a program update are finished or
// rolled back without a hand, saying which, and the installation is in service again
// (or the update goes on where it was). The kill is the file seam's: from the killed
// write on nothing reaches the disk, as when the process died there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/recording_sink.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/update_list.h"
#include "maintenance/update_session.h"
#include "platform/text/codepage.h"
#include "testsupport/file_kill.h"
#include "testsupport/scripted_message_boxes.h"

namespace {

namespace fs = std::filesystem;
using qvtserv::Interrupted;
using servtest::Customer;
using servtest::Installation;
using servtest::RecordingSink;

std::vector<Customer> SomeCustomers() {
  std::vector<Customer> customers;
  for (int nr = 1; nr <= 3; ++nr) {
    Customer c{nr, "Kunde " + std::to_string(nr % 5), "", "", {}};
    if (nr % 3 == 0) c.positions.push_back({0, "Teil", nr});
    customers.push_back(c);
  }
  return customers;
}

// The installation as it was before each run: its data folder, its definitions and its
// files in the main folder from a copy; nothing a killed run left.
class Snapshot {
 public:
  explicit Snapshot(const Installation& install) : install_(install) {
    fs::copy(install.Folder(), saved_.path() + "/i", fs::copy_options::recursive);
  }
  void Restore() const {
    ClearDBMap();
    for (const auto& entry : fs::directory_iterator(install_.Folder())) fs::remove_all(entry.path());
    fs::copy(saved_.path() + "/i", install_.Folder(), fs::copy_options::recursive);
    try {
      InitQVTPathes();
    } catch (const QVTError&) {  // a locked installation: the paths are set all the same
    }
  }

 private:
  const Installation& install_;
  testsupport::TempDir saved_;
};

std::string Texts(const ScriptedMessageBoxes& boxes) {
  std::string all;
  for (const auto& shown : boxes.shown()) all += "[" + platform::ToUtf8(platform::CodePage::k1252, shown.text) + "]";
  return all;
}

// The next start after a killed run: the killed process's mark is let go first.
Interrupted NextStart() {
  qvtserv::LeaveWork();
  ClearDBMap();
  try {
    InitQVTPathes();
  } catch (const QVTError&) {  // locked: the paths are set all the same
  }
  return qvtserv::FinishInterruptedWork();
}

// ForEveryKill with each run in a child process, for a run that may end its process
// when a write fails (the fatal exit), as it would when killed there.
void ForEveryKillInAChild(const std::function<void()>& prepare, const std::function<void()>& run,
                          const std::function<void(int kill_at)>& check, const std::function<void()>& checkDone) {
  constexpr int kKilled = 10;
  for (int kill_at = 1; kill_at < 100000 && !::testing::Test::HasFatalFailure(); ++kill_at) {
    prepare();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testsupport::KillingFileCalls calls(kill_at, false);
      platform::ScopedFileSystemCalls installed(&calls);
      run();
      ::_exit(calls.killed() ? kKilled : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return checkDone();
    check(kill_at);
  }
}

void ExpectInService(const Installation& install, int kill_at) {
  EXPECT_TRUE(install.Exists("QVTCONF")) << "killed at " << kill_at;
  EXPECT_FALSE(install.Exists("FNOCTVQ")) << "killed at " << kill_at;
  EXPECT_FALSE(install.Exists("WARTUNG.LCK")) << "killed at " << kill_at;
}

TEST(InterruptedWork, AKilledReorganisationIsFinishedOrRolledBackAtTheNextStart) {
  testsupport::NoSyncFileCalls fast;
  platform::ScopedFileSystemCalls installed(&fast);
  Installation install;
  RecordingSink sink;
  servtest::StoreCustomers(SomeCustomers());
  Snapshot snapshot(install);
  int finished = 0, rolledBack = 0;
  const int steps = testsupport::ForEveryKill(
      [&] { snapshot.Restore(); },
      [&] {
        ScriptedMessageBoxes boxes;
        (void)FileReorg(SString("KD").Release());
      },
      [&](int kill_at) {
        ScriptedMessageBoxes boxes;
        const Interrupted result = NextStart();
        const std::string said = Texts(boxes);
        if (said.find("zu Ende gef\xC3\xBChrt") != std::string::npos) ++finished;
        if (said.find("zur\xC3\xBC" "ckgenommen") != std::string::npos) ++rolledBack;
        EXPECT_TRUE(result == Interrupted::kNone || result == Interrupted::kDone) << kill_at;
        EXPECT_EQ(result == Interrupted::kDone, !said.empty()) << "killed at " << kill_at << ": " << said;
        ExpectInService(install, kill_at);
        EXPECT_FALSE(install.Exists("REORG.TMP")) << "killed at " << kill_at;
        ClearDBMap();
        EXPECT_EQ(servtest::LoadCustomers(), SomeCustomers()) << "killed at " << kill_at;
      },
      [&] {
        ExpectInService(install, 0);
        EXPECT_EQ(servtest::LoadCustomers(), SomeCustomers());
      },
      false);
  EXPECT_GT(steps, 10);
  EXPECT_GT(finished, 0) << "kills after the export";
  EXPECT_GT(rolledBack, 0) << "kills before the export ended";
}

TEST(InterruptedWork, AKilledIndexRebuildIsDoneAgainAtTheNextStart) {
  testsupport::NoSyncFileCalls fast;
  platform::ScopedFileSystemCalls installed(&fast);
  Installation install;
  RecordingSink sink;
  servtest::StoreCustomers(SomeCustomers());
  Snapshot snapshot(install);
  testsupport::ForEveryKill(
      [&] { snapshot.Restore(); },
      [&] {
        ScriptedMessageBoxes boxes;
        (void)IndexReorg(SString("KD").Release());
      },
      [&](int kill_at) {
        ScriptedMessageBoxes boxes;
        NextStart();
        ExpectInService(install, kill_at);
        ClearDBMap();
        EXPECT_EQ(servtest::LoadCustomers(), SomeCustomers()) << "killed at " << kill_at << Texts(boxes);
      },
      [&] { ExpectInService(install, 0); }, false);
}

// The first phase stages the update and hands it to the copier. Killed before the
// hand-over it is rolled back: old program file, no list for the copier, in service.
// Killed after it, the next start has the copier run again.
TEST(InterruptedWork, AKilledFirstUpdatePhaseIsRolledBackOrHandedToTheCopier) {
  testsupport::NoSyncFileCalls fast;
  platform::ScopedFileSystemCalls installed(&fast);
  Installation install;
  RecordingSink sink;
  install.WriteText("BIN/qvt", "alte Fassung");
  testsupport::TempDir media;
  servtest::WriteFileIn(media.path(), qvtserv::ListFileName(1), "BIN\\QVT.EXE\r\nNEU.TXT\r\n");
  servtest::WriteFileIn(media.path(), "QVT.EXE", "neue Fassung");
  servtest::WriteFileIn(media.path(), "NEU.TXT", std::string(70000, 'n'));
  CloseQVTAppFile();
  Snapshot snapshot(install);
  qvtserv::SetUpdateDialogRunner([&](qvtserv::UpdateSession& session) {
    session.SetSource(media.path());
    session.CopyDisk();
    return session.OkEnabled() ? 1 : 2;
  });
  int handedOver = 0, rolledBack = 0;
  testsupport::ForEveryKill(
      [&] {
        snapshot.Restore();
        CloseQVTAppFile();
        SetReload("");
      },
      [&] {
        ScriptedMessageBoxes boxes;
        (void)Program_Update();
      },
      [&](int kill_at) {
        ScriptedMessageBoxes boxes;
        const Interrupted result = NextStart();
        if (result == Interrupted::kCopierDue) {
          ++handedOver;
          EXPECT_EQ(install.ReadText("BIN/QVT.X"), "alte Fassung") << "killed at " << kill_at;
          EXPECT_FALSE(std::string(GetReload()).empty()) << "killed at " << kill_at;
          EXPECT_TRUE(install.Exists("Files2cp.txt")) << "killed at " << kill_at;
          EXPECT_TRUE(install.Exists("WARTUNG.LCK")) << "left for the copier";
          return;
        }
        EXPECT_EQ(install.ReadText("BIN/qvt"), "alte Fassung") << "killed at " << kill_at;
        if (result == Interrupted::kDone) ++rolledBack;
        EXPECT_TRUE(result == Interrupted::kNone || result == Interrupted::kDone) << kill_at;
        ExpectInService(install, kill_at);
        EXPECT_FALSE(install.Exists("Files2cp.txt")) << "killed at " << kill_at;
        CloseQVTAppFile();
      },
      [&] {
        qvtserv::LeaveWork();
        EXPECT_TRUE(install.Exists("Files2cp.txt"));
        EXPECT_FALSE(install.Exists("QVTCONF")) << "locked for the copier";
      },
      false);
  qvtserv::SetUpdateDialogRunner(nullptr);
  SetReload("");
  EXPECT_GT(rolledBack, 0);
  EXPECT_GT(handedOver, 0);
}

// The second phase rebuilds KD into its new layout, started as the copier leaves the
// update: locked, its mark naming the phase. Killed anywhere, the next start reads in what
// its export left and has the phase run again, which ends the update.
TEST(InterruptedWork, AKilledSecondUpdatePhaseGoesOnAtTheNextStart) {
  testsupport::NoSyncFileCalls fast;
  platform::ScopedFileSystemCalls installed(&fast);
  Installation install;
  RecordingSink sink;
  servtest::StoreCustomers(SomeCustomers());
  ASSERT_EQ(ProgramLock(true), 0);
  install.WriteText("WARTUNG.LCK", "UPDATE TABLES\n");
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  ClearDBMap();
  Snapshot snapshot(install);
  const auto secondPhase = [&install] {
    if (!qvtserv::MarkWork("UPDATE TABLES")) return;
    if (install.Exists("QVTCONF") && ProgramLock(false) != 0) return qvtserv::ClearWork();
    (void)Program_Update_2();
  };
  ForEveryKillInAChild(
      [&] {
        snapshot.Restore();
        CloseQVTAppFile();
      },
      [&] {
        ScriptedMessageBoxes boxes;
        secondPhase();
      },
      [&](int kill_at) {
        ScriptedMessageBoxes boxes;
        const Interrupted result = NextStart();
        if (result == Interrupted::kSecondPhaseDue) {
          CloseQVTAppFile();
          secondPhase();
          qvtserv::LeaveWork();
        }
        EXPECT_TRUE(result == Interrupted::kSecondPhaseDue || result == Interrupted::kDone ||
                    result == Interrupted::kNone)
            << kill_at;
        ExpectInService(install, kill_at);
        EXPECT_FALSE(install.Exists("REORG.TMP") || install.Exists("KD$.sym")) << "killed at " << kill_at;
        ClearDBMap();
        EXPECT_EQ(servtest::LoadCustomers(), SomeCustomers()) << "killed at " << kill_at << Texts(boxes);
        CloseQVTAppFile();
      },
      [&] { ExpectInService(install, 0); });
}

}  // namespace
