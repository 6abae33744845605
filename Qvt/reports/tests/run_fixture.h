// Fixtures of the record-run tests: the demo's document application "BK" with its
// position lines, documents written under three-digit numbers, and a run whose events,
// messages and work per record are logged in the order they happen.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "testsupport/table_mode.h"

namespace runtest {

// An application window that runs its modal dialogs at once, for runs whose records may
// wait for a lock.
class ImmediateDialogWindow : public CallMeBack, public DialogHostWindow {
 public:
  std::intptr_t Call(int, void*, void*) override { return 0; }
  qvtwin::MessageTarget* BeginDialog() override { return nullptr; }
  void EndDialog() override {}
  int RunModal(GuiModalTask& task) override { return task.RunOnGuiThread(); }
  int RunUncounted(GuiModalTask& task) override { return task.RunOnGuiThread(); }
  void EndFatally() override {}
};

// The events in the order they came: codes as numbers, "msg13", "msg14", "rec:<key>" for
// the work per record and "close" for the run's end (message 4128).
class EventLog {
 public:
  void Add(std::string entry);
  std::vector<std::string> Entries() const;
  // Waits until the entry was logged (at most 20 s); true when it was.
  bool WaitFor(const std::string& entry);
  // The records worked on, in order.
  std::vector<std::string> Records() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// Services without windows: GUI work in the calling thread, messages logged.
class LoggingServices : public RunServices {
 public:
  explicit LoggingServices(EventLog& log) : log_(log) { SetRunServices(this); }
  ~LoggingServices() override { SetRunServices(nullptr); }
  std::intptr_t SendToGui(const std::function<std::intptr_t()>& fn) override { return fn(); }
  void ShowMessage(int number) override { log_.Add("msg" + std::to_string(number)); }
  std::unique_ptr<ProgressView> CreateProgressView(QVTLoopControlWnd&, void*) override { return nullptr; }
  MacroPacer* Macro() override { return &macro; }
  void Beep() override { ++beeps; }
  std::atomic<int> beeps = 0;

  // The macro player: paused when a run starts, going on when it has closed.
  class Macro : public MacroPacer {
   public:
    void Pause() override { ++pauses_; }
    void Go() override { ++goes_; }
    int Pauses() const { return pauses_; }
    int Goes() const { return goes_; }

   private:
    std::atomic<int> pauses_ = 0;
    std::atomic<int> goes_ = 0;
  } macro;

 private:
  EventLog& log_;
};

// The parent window: logs every offered event and answers by the scripted functions
// (null: 0, the run's default runs). accept answers the acceptance question (4121
// without a key) for the main record's number.
class LoggingParent : public CallMeBack {
 public:
  explicit LoggingParent(EventLog& log) : log_(log) {}
  std::intptr_t Call(int code, void* first, void* second) override;
  std::function<bool(const std::string& number)> accept;
  std::function<std::intptr_t(int code)> answer;
  QVTBaseApp* app = nullptr;
  std::atomic<int> keyNotices = 0;  // 4121 with the read key's text

 private:
  EventLog& log_;
};

// A run that logs its work per record (the document number, and with positions
// "/<position name>") and its close; work replaces the default work when set.
class LoggingRun : public QVTLoopControlWnd {
 public:
  explicit LoggingRun(EventLog& log) : log_(log) {}
  void OnRecord() override;
  void OnCloseRun() override;
  std::function<void(LoggingRun& run)> work;

 private:
  EventLog& log_;
};

// The main record's document number ("" without one).
std::string CurrentNumber(QVTBaseApp& app);

class RunTest : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes documents with these numbers ("%03d") and that many positions.
  void WriteDocuments(int from, int to, int positions = 0);
  // Makes the run and its loop over the application, prepared; start with Start.
  void MakeRun(std::unique_ptr<ReportParams> params = nullptr);
  void Start();
  // Starts and waits for the run's close and its thread's end.
  void RunToEnd();
  static ReportParams::Condition Condition(const char* symbol, int kind, const char* value);

  apptest::Installation inst;
  FatalErrorCatcher fatal;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<apptest::LoggingApp> app;
  EventLog log;
  LoggingServices services{log};
  LoggingParent parent{log};
  LoggingRun* run = nullptr;
  QVTDBLoop* loop = nullptr;
};

}  // namespace runtest
