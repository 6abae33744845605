/*
 * Drives a real run and loop over the demo application and records what happens in one EventLog.
 * SetUp opens the application, MakeRun wires run, loop, parameters and parent together, and Start
 * launches the loop thread. That thread then reports through LoggingParent and LoggingRun while
 * the test waits on the log. TearDown waits for the threads before it releases anything they use.
 */
#include "Qvt/reports/tests/run_fixture.h"

#include <chrono>
#include <cstdio>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/text/config_line.h"

namespace runtest {

void EventLog::Add(std::string entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  changed_.notify_all();
}

std::vector<std::string> EventLog::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

// Searches the whole log at each wake-up, so an entry added before the call is found too.
bool EventLog::WaitFor(const std::string& entry) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
    for (const std::string& e : entries_)
      if (e == entry) return true;
    return false;
  });
}

// Takes no lock itself, because Entries locks the mutex and returns a copy.
std::vector<std::string> EventLog::Records() const {
  std::vector<std::string> out;
  for (const std::string& e : Entries())
    if (e.rfind("rec:", 0) == 0) out.push_back(e.substr(4));
  return out;
}

std::string CurrentNumber(QVTBaseApp& app) {
  const char* text = app.Files().MaskAt(1)->FieldFace().FieldAt(1)->GetData();
  return text != nullptr ? text : "";
}

// The acceptance question is answered here and never reaches answer; without an accept function
// each record is accepted. Code 4121 is not logged in either form.
std::intptr_t LoggingParent::Call(int code, void* first, void*) {
  if (code == kEventRecordRead && first == nullptr)
    return !accept || accept(app != nullptr ? CurrentNumber(*app) : std::string()) ? 1 : 0;
  if (code == kEventRecordRead) ++keyNotices;
  if (code != kEventRecordRead) log_.Add(std::to_string(code));
  return answer ? answer(code) : 0;
}

// Logs before the work runs, so a test woken by "rec:001" may find that work still going on.
void LoggingRun::OnRecord() {
  std::string entry = "rec:" + CurrentNumber(*App());
  QVTMask* positions = App()->Files().RoleMask(kRolePositions);
  if (Params() != nullptr && Params()->writeMode == 2 && positions->IsValid()) {
    // A text line has no position name.
    entry += positions->IsText() ? std::string("/t") : std::string("/") + positions->FieldLink("bpname")->GetData();
  }
  log_.Add(entry);
  if (work)
    work(*this);
  else
    QVTLoopControlWnd::OnRecord();
}

void LoggingRun::OnCloseRun() {
  // Comes before the base class closes the run, which is why RunToEnd also waits for the thread.
  log_.Add("close");
  QVTLoopControlWnd::OnCloseRun();
}

void RunTest::SetUp() {
  mode.emplace(GetParam(), inst.Folder());
  std::snprintf(UserID, sizeof UserID, "%s", "dem");
  apptest::WriteDocumentFunction(1, "Rechnung", "0099");
  app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  parent.app = app.get();
}

void RunTest::TearDown() {
  // Must come first, as a loop thread may still be using the application.
  CQVTLoop::WaitForAllEnded();
  app.reset();
  mode.reset();
  UserID[0] = 0;
}

void RunTest::WriteDocuments(int from, int to, int positions) {
  for (int n = from; n <= to; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    apptest::WriteDocument(*app, number, positions);
  }
}

ReportParams::Condition RunTest::Condition(const char* symbol, int kind, const char* value) {
  ReportParams::Condition c;
  c.selection.kind = kind;
  c.selection.field_name = symbol;
  c.selection.value = value;
  return c;
}

void RunTest::MakeRun(std::unique_ptr<ReportParams> params) {
  run = new LoggingRun(log);
  loop = new QVTDBLoop;
  run->SetApp(app.get());
  // Without parameters the run gets default ones. The loop takes its pointer from the run below,
  // so this must come before.
  run->SetParams(params ? std::move(params) : std::make_unique<ReportParams>());
  run->SetParent(&parent);
  run->SetLoop(loop);
  loop->SetParams(run->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(run->PrepareRun(), 1);
  ASSERT_EQ(loop->Prepare(app.get()), 1);
}

void RunTest::Start() { run->StartLoopThread(); }

void RunTest::RunToEnd() {
  Start();
  ASSERT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
}

}  // namespace runtest
