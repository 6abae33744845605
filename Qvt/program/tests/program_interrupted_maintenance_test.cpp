// The program started after the Service program was killed during a reorganisation: the
// installation is out of service then ("QVTCONF" renamed). The start finishes or rolls
// the reorganisation back as the Service program's own start would, says which, and
// the user logs on with every record there.
#include <gtest/gtest.h>

#include <signal.h>

#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kCustomers = 3000;

void StoreCustomers(const std::string& folder) {
  demo::UseInstallation(folder);
  QVTFile table;
  table.Open("KD");
  table.Locks().d_trans_on();  // one commit for all
  for (int nr = 1; nr <= kCustomers; ++nr) {
    table.clearbuf();
    table.Invalidate();
    DBField* fields = table.Buffer().GetDBFields();
    fields[1] = nr;
    fields[2] = ("Kunde " + std::to_string(nr)).c_str();
    table.Write();
  }
  table.Locks().d_trans_off();
  table.Close();
  ClearDBMap();
  CloseQVTAppFile();  // this process holds no station's file open
}

int CountCustomers() {
  QVTFile table;
  table.Open("KD");
  int count = 0;
  std::int64_t position = 0;
  while (table.NextDataRecord(&position) == 0) ++count;
  table.Close();
  return count;
}

// Starts "service --reorg KD" and kills it once it holds the installation (its lock has
// renamed "QVTCONF"); false when it had ended by then.
bool KillServiceDuringTheReorganisation(const std::string& folder) {
  platform::ProcessOptions options;
  options.working_folder = folder;
  auto service = platform::ChildProcess::Start(
      {(fs::path(testsupport::SelfPath()).parent_path() / "service").string(), "--reorg", "KD"}, options);
  if (!service) return false;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(folder + "/FNOCTVQ") && std::chrono::steady_clock::now() < deadline &&
         service->Wait(platform::Milliseconds(0)) == platform::WaitResult::kTimedOut) {
  }
  ::kill(service->Id(), SIGKILL);
  (void)service->Wait(platform::Milliseconds(30000));
  return !fs::exists(folder + "/QVTCONF");
}

class ProgramMaintenance : public programtest::DemoProgramTest {};

// Every box shown while it lives is read and answered "OK", as the user would; the end
// question is left to the demo's user.
class BoxReader {
 public:
  BoxReader() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = programtest::FindShown<QMessageBox>();
      if (box == nullptr || programtest::IsEndQuestion(*box)) return;
      said += box->text().toStdString() + "\n";
      box->accept();
    });
    timer_.start();
  }
  std::string said;

 private:
  QTimer timer_;
};

TEST_F(ProgramMaintenance, AStartAfterAKilledReorganisationFinishesItAndTheUserLogsOn) {
  const std::string folder = installation_.Folder();
  StoreCustomers(folder);
  ASSERT_TRUE(KillServiceDuringTheReorganisation(folder)) << "the reorganisation ended before the kill";
  ASSERT_TRUE(fs::exists(folder + "/WARTUNG.LCK"));
  BoxReader boxes;
  const programtest::ProgramRun run =
      programtest::RunAsDemo("/D:" + folder, [](CMainFrame& frame) { frame.close(); });
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
  const std::string& said = boxes.said;
  EXPECT_NE(said.find("Die abgebrochene Reorganisation der Tabelle KD wurde"), std::string::npos) << said;
  EXPECT_EQ(said.find("QVTCONF nicht gefunden"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(folder + "/QVTCONF"));
  EXPECT_FALSE(fs::exists(folder + "/WARTUNG.LCK"));
  ClearDBMap();
  demo::UseInstallation(folder);
  EXPECT_EQ(CountCustomers(), kCustomers);
}

// What the start cannot finish itself it names, with what to run: an update handed on to
// its second phase, and a lock without a mark (the Service program's "--unlock" left out).
TEST_F(ProgramMaintenance, AStartThatCannotFinishTheMaintenanceSaysWhatToRun) {
  const std::string folder = installation_.Folder();
  struct Case {
    const char* mark;  // nullptr: no mark
    const char* said;
  };
  const Case cases[] = {
      {"UPDATE TABLES\n", "Ein Programmupdate wurde unterbrochen: bitte \"service\""},
      {nullptr, "mit \"service --unlock\" aufheben"},
  };
  fs::current_path(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    fs::rename(folder + "/QVTCONF", folder + "/FNOCTVQ");
    if (c.mark != nullptr) std::ofstream(folder + "/WARTUNG.LCK") << c.mark;
    std::vector<std::string> errors;
    {
      QvtProgram program;
      program.fatal = [&](const QVTError& error) { errors.emplace_back(error.ErrorText().View()); };
      EXPECT_FALSE(program.InitInstance("qvt"));
      program.ExitInstance();
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
    EXPECT_EQ(fs::exists(folder + "/WARTUNG.LCK"), c.mark != nullptr) << "the update's mark is kept";
    fs::remove(folder + "/WARTUNG.LCK");
    fs::rename(folder + "/FNOCTVQ", folder + "/QVTCONF");
  }
}

}  // namespace
