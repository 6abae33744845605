// The report dialog over the demo application "BK" in a test frame, with the run classes
// replaced by a recording run and the preset documents by presets the test sets.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/windows/test_host_frame.h"
#include "Qvt/qvt_app.h"
#include "Qvt/windows/reports/dialog/report_presets.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/progress_window.h"
#include "Qvtappl/program/program_globals.h"
#include "testsupport/child_process.h"

class QVTReportDlg;
class DVReportDlg;

namespace dialogtest {

// What the recording runs saw, in order.
struct RunRecord {
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::string> classes;  // the class of each run made
  std::vector<int> subJobs;
  std::vector<int> animate;
  std::atomic<int> made = 0;
  std::atomic<int> deleted = 0;
  int prepareAnswer = 1;
  // While set, a run's start event waits (on its loop thread) until it is cleared.
  void Hold(bool on);
  void WaitWhileHeld();
  std::condition_variable released;
  bool held = false;  // guarded by mutex
  void Log(const std::string& event);
  std::vector<std::string> Events();
  bool Has(const std::string& event);
};

class RecordingRun : public QVTLoopControlWnd {
 public:
  RecordingRun(RunRecord& record, std::string runClass);
  int PrepareRun() override;
  void OnLoopStart() override;
  void OnLoopFinished() override;
  void OnCloseRun() override;

 protected:
  ~RecordingRun() override;

 private:
  RunRecord& record_;
};

class ReportDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  ReportDialogTest();
  ~ReportDialogTest() override;

  static AppRecord Job(int subJob);
  QVTReportDlg* Open(int subJob);
  DVReportDlg* OpenForScript(int subJob);
  // The tab labels in order.
  static std::vector<std::string> TabTexts(QVTReportDlg& dialog);
  // Waits on the GUI thread, at most ten seconds.
  static bool WaitFor(const std::function<bool()>& done);

  testsupport::TempDir folder_;
  char savedLevels_[sizeof g_levelgroup] = {};
  CQVTApp shell_;
  std::unique_ptr<TestHostFrame> host_;
  WindowRunServices services_;
  RunRecord record_;
  std::map<std::string, ReportRunMaker> previousMakers_;
  std::optional<ReportPresets> presets_;  // unset: the real documents
  PresetLoader previousLoader_;
};

}  // namespace dialogtest
