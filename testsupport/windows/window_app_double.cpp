/*
 * Stands in for a window's application, either answering from test-set fields or forwarding to
 * WindowApp, and logs what it is asked in both cases. The constructor chosen fixes scripted_ for
 * the object's life, and most overrides branch on it after logging. Calls and served requests go
 * into two lists under one mutex, so a test can read them while the worker is still serving.
 */
#include "testsupport/windows/window_app_double.h"

#include <utility>

#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"

namespace {

// A running application made without an entry, over the mask, with its pages.
QVTApp* ApplicationOver(std::unique_ptr<QVTPrintDoc> mask) {
  auto* running = new QVTApp();
  // The mask has to be in place before Build(), which makes the pages from it; with a null mask
  // the application gets none.
  if (mask != nullptr) running->ScreenMask().Set(std::move(mask));
  running->Pages().Build();
  return running;
}

}  // namespace

ScriptedWindowApp::ScriptedWindowApp(CString title, std::unique_ptr<QVTPrintDoc> mask)
    : WindowApp(ApplicationOver(std::move(mask))), scripted_(true), title_(std::move(title)) {
  userLevel = -1;  // every item may be seen and edited
}

ScriptedWindowApp::ScriptedWindowApp(QVTApp* running) : WindowApp(running), scripted_(false) {}

ScriptedWindowApp::~ScriptedWindowApp() = default;

std::unique_ptr<QVTPrintDoc> ScriptedWindowApp::LoadMask(const std::string& path) {
  auto mask = std::make_unique<QVTPrintDoc>();
  // Set before loading so that the file is read as a run-time mask.
  mask->SetDesignerDocument(false);
  LoadDocumentFile(*mask, path.c_str());
  return mask;
}

void ScriptedWindowApp::OnOpenWindow() {
  // The scripted application has no program to bind and no opening of its own to run.
  if (scripted_) {
    ShowPage(FindPage(shellcmd::kPageDown, 0));
    return;
  }
  WindowApp::OnOpenWindow();
}

void ScriptedWindowApp::OnThreadRequest(int request, int parameter, std::intptr_t data) {
  {
    // The lock ends before the handler runs: mutex_ is not recursive, so a handler calling
    // ServedRequests() or a recording method would otherwise deadlock. The handler already finds
    // its own request in the list.
    std::lock_guard lock(mutex_);
    served_.push_back({request, parameter});
  }
  if (onRequest) onRequest(request, parameter, data);
  if (!scripted_) WindowApp::OnThreadRequest(request, parameter, data);
}

std::vector<ScriptedWindowApp::Served> ScriptedWindowApp::ServedRequests() const {
  std::lock_guard lock(mutex_);
  return served_;
}

int ScriptedWindowApp::CanClose(int flag) {
  // Kept for CloseAnswer(), which gives -1 until the question is first asked.
  closeAnswer_ = scripted_ ? canClose : WindowApp::CanClose(flag);
  return closeAnswer_;
}

const void* ScriptedWindowApp::ClosingIdentity() const {
  return scripted_ ? static_cast<const ClosingApplication*>(this) : WindowApp::ClosingIdentity();
}

void ScriptedWindowApp::Close() {
  // Recorded first, since no member may be touched once the base call has let the object go.
  Record("close");
  WindowApp::Close();  // may let this go
}

void ScriptedWindowApp::OnWindowDestroyed() {
  // A notice arriving when the object is already gone is still forwarded but leaves no line.
  if (!IsGone()) Record("window gone");
  WindowApp::OnWindowDestroyed();  // may let this go
}

void ScriptedWindowApp::ExecuteMenuJob(const AppRecord& job) {
  Record("job " + job.name);
  if (!scripted_) WindowApp::ExecuteMenuJob(job);
}

void ScriptedWindowApp::PrintRecordForm(const AppRecord* job) {
  // A null job gives the bare "print record"; a job named Kunden gives "print record Kunden".
  Record(job == nullptr ? std::string("print record") : "print record " + job->name);
  if (!scripted_) WindowApp::PrintRecordForm(job);
}

void ScriptedWindowApp::RunJobRecord(const AppRecord& job) {
  Record("run " + job.name);
  if (!scripted_) WindowApp::RunJobRecord(job);
}

void ScriptedWindowApp::RunMaskFunction(int subJob, const AppRecord& job) {
  Record("function " + std::to_string(subJob) + " " + job.name);
  if (!scripted_) WindowApp::RunMaskFunction(subJob, job);
}

void ScriptedWindowApp::Print(int flag) {
  Record("print " + std::to_string(flag));
  if (!scripted_) WindowApp::Print(flag);
}

void ScriptedWindowApp::SelectFunctionTab(int kind, int function) {
  Record("tab " + std::to_string(kind) + " " + std::to_string(function));
  if (!scripted_) WindowApp::SelectFunctionTab(kind, function);
}

void ScriptedWindowApp::OnWindowMessage(std::intptr_t a, std::intptr_t b) {
  // Recorded in both modes and not forwarded; a=5, b=0 gives "message 5 0".
  Record("message " + std::to_string(a) + " " + std::to_string(b));
}

void ScriptedWindowApp::CreateControls(bool allPages) { Record(allPages ? "controls all" : "controls"); }

bool ScriptedWindowApp::IsEditMode() const { return scripted_ ? editMode : WindowApp::IsEditMode(); }

int ScriptedWindowApp::GetPrintState() const { return scripted_ ? printState : WindowApp::GetPrintState(); }

// Only 1 counts as yes here, whereas CanClose() hands out the field's value unchanged.
// closeAnswer_ stays as it was.
bool ScriptedWindowApp::MayCloseNow() const { return scripted_ ? canClose == 1 : WindowApp::MayCloseNow(); }

void ScriptedWindowApp::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> ScriptedWindowApp::Calls() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so the caller's list no longer changes.
  return calls_;
}
