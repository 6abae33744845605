/*
 * Runs a real report dialog over a demo installation while the runs it starts are replaced by ones
 * that log their steps into a shared record. The fixture's constructor swaps process-wide state
 * (level string, run services, run makers, preset loader) and its destructor waits for windows and
 * loops to end before putting that state back. A run writes the record from its loop thread while
 * the test reads it on the GUI thread, so the lists sit behind a mutex and the run counters are
 * atomic.
 */
#include "Qvt/windows/reports/dialog/tests/report_dialog_fixture.h"

#include <QMdiArea>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Qvt/frames/tab_wnd.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/window_keys.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"
#include "Qvt/windows/reports/dialog/script_report_dialog.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/reports/run_services.h"
#include "Qvtappl/app/base_app.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace dialogtest {

namespace {
const char* const kRunClasses[] = {"QVTReportTest", "QVTReportList", "QVTReportBelegDruck", "GlobDelPrepLoop",
                                   "QVTReportUpd", "GlobAendLoop", "QVTReportSort"};
}  // namespace

void RunRecord::Log(const std::string& event) {
  std::lock_guard lock(mutex);
  events.push_back(event);
}

// Answers a copy, so a test can compare the list without holding the lock while a run goes on
// logging.
std::vector<std::string> RunRecord::Events() {
  std::lock_guard lock(mutex);
  return events;
}

bool RunRecord::Has(const std::string& event) {
  const std::vector<std::string> all = Events();
  return std::find(all.begin(), all.end(), event) != all.end();
}

void RunRecord::Hold(bool on) {
  std::lock_guard lock(mutex);
  held = on;
  released.notify_all();
}

// The condition is tested before sleeping, so a run that is not held passes straight through.
void RunRecord::WaitWhileHeld() {
  std::unique_lock lock(mutex);
  released.wait(lock, [this] { return !held; });
}

RecordingRun::RecordingRun(RunRecord& record, std::string runClass) : record_(record) {
  std::lock_guard lock(record.mutex);
  record.classes.push_back(std::move(runClass));
  ++record.made;
}

// The run holds the record by reference, so the record must outlive it.
RecordingRun::~RecordingRun() { ++record_.deleted; }

// An answer other than 1 goes back before the base class is asked: "prepare" is logged, but
// subJobs and animate get no entry. Log takes the same non-recursive mutex, so it has to come
// before the lock here.
int RecordingRun::PrepareRun() {
  record_.Log("prepare");
  if (record_.prepareAnswer != 1) return record_.prepareAnswer;
  std::lock_guard lock(record_.mutex);
  record_.subJobs.push_back(subJob);
  record_.animate.push_back(animate);
  return QVTLoopControlWnd::PrepareRun();
}

// Logged before the wait, so a test can see "start" while the run is still held.
void RecordingRun::OnLoopStart() {
  record_.Log("start");
  record_.WaitWhileHeld();
  QVTLoopControlWnd::OnLoopStart();
}

void RecordingRun::OnLoopFinished() {
  record_.Log("finished");
  QVTLoopControlWnd::OnLoopFinished();
}

void RecordingRun::OnCloseRun() {
  record_.Log("close");
  QVTLoopControlWnd::OnCloseRun();
}

void ReportDialogTest::SetUpTestSuite() {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  LoadKeyTable();
  InstallWindowKeys();
}

ReportDialogTest::ReportDialogTest() {
  demo::WriteDemoInstallation(folder_.path());
  std::memcpy(savedLevels_, g_levelgroup, sizeof savedLevels_);
  std::strcpy(g_levelgroup, "9999999999");
  host_ = std::make_unique<TestHostFrame>(shell_);
  host_->resize(900, 600);
  host_->show();
  SetRunServices(&services_);
  // The makers capture this fixture, so the ones they replace are kept for the destructor.
  for (const char* runClass : kRunClasses) {
    previousMakers_[runClass] =
        SetReportRunMaker(runClass, [this, name = std::string(runClass)](const AppRecord&, const ReportParams&) {
          return new RecordingRun(record_, name);
        });
  }
  // presets_ is looked at on each load, so a test may set or reset it between two dialogs.
  previousLoader_ = SetPresetLoader([this](PresetSource source, const AppRecord& job, QVTBaseApp& app) {
    return presets_ ? *presets_ : PresetsFromDocument(source, job, app);
  });
}

ReportDialogTest::~ReportDialogTest() {
  // A test that ended early may have left a run held; its loop could then never end and the wait
  // below would time out.
  record_.Hold(false);
  host_->Area().closeAllSubWindows();
  EXPECT_TRUE(WaitFor([&] { return host_->Area().subWindowList().isEmpty() && CQVTLoop::LivingLoops() == 0; }));
  host_.reset();
  SetRunServices(nullptr);
  for (auto& [runClass, maker] : previousMakers_) SetReportRunMaker(runClass, maker);
  SetPresetLoader(previousLoader_);
  std::memcpy(g_levelgroup, savedLevels_, sizeof savedLevels_);
}

AppRecord ReportDialogTest::Job(int subJob) {
  return AppRecord{.job = 1, .appName = "BK", .subJob = subJob, .program = "BK.FR", .name = "Belegliste",
                   .group = "0", .fileName = "BK.DB"};
}

QVTReportDlg* ReportDialogTest::Open(int subJob) { return OpenReportDlg(host_->Area(), Job(subJob)); }

DVReportDlg* ReportDialogTest::OpenForScript(int subJob) { return OpenScriptReportDlg(host_->Area(), Job(subJob)); }

std::vector<std::string> ReportDialogTest::TabTexts(QVTReportDlg& dialog) {
  std::vector<std::string> texts;
  for (int i = 0; i < dialog.Tabs()->count(); ++i) texts.push_back(qvtwin::FromQString(dialog.Tabs()->tabText(i)));
  return texts;
}

bool ReportDialogTest::WaitFor(const std::function<bool()>& done) {
  return qvtwin::WaitOnGuiThread(done, std::chrono::milliseconds(10000));
}

}  // namespace dialogtest
