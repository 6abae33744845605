#include "testsupport/windows/window_app_double.h"

#include <utility>

#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"

ScriptedWindowApp::ScriptedWindowApp(CString title) : WindowApp(std::move(title)) {}

ScriptedWindowApp::ScriptedWindowApp(QVTApp* running) : WindowApp(running) {}

ScriptedWindowApp::~ScriptedWindowApp() = default;

void ScriptedWindowApp::LoadMask(const std::string& path) {
  auto mask = std::make_unique<QVTPrintDoc>();
  mask->SetDesignerDocument(false);
  LoadDocumentFile(*mask, path.c_str());
  SetMask(std::move(mask));
}

void ScriptedWindowApp::SetMask(std::unique_ptr<QVTPrintDoc> mask) { SetOwnMask(std::move(mask)); }

void ScriptedWindowApp::OnThreadRequest(int request, int parameter, std::intptr_t data) {
  {
    std::lock_guard lock(mutex_);
    served_.push_back({request, parameter});
  }
  if (onRequest) onRequest(request, parameter, data);
  WindowApp::OnThreadRequest(request, parameter, data);
}

std::vector<ScriptedWindowApp::Served> ScriptedWindowApp::ServedRequests() const {
  std::lock_guard lock(mutex_);
  return served_;
}

int ScriptedWindowApp::CanClose(int flag) {
  closeAnswer_ = Running() != nullptr ? WindowApp::CanClose(flag) : canClose;
  return closeAnswer_;
}

void ScriptedWindowApp::Close() {
  Record("close");
  WindowApp::Close();  // may let this go
}

void ScriptedWindowApp::OnWindowDestroyed() {
  if (!IsGone()) Record("window gone");
  WindowApp::OnWindowDestroyed();  // may let this go
}

void ScriptedWindowApp::ExecuteMenuJob(const AppRecord& job) {
  Record("job " + job.name);
  WindowApp::ExecuteMenuJob(job);
}

void ScriptedWindowApp::PrintRecordForm(const AppRecord* job) {
  Record(job == nullptr ? std::string("print record") : "print record " + job->name);
  WindowApp::PrintRecordForm(job);
}

void ScriptedWindowApp::RunJobRecord(const AppRecord& job) {
  Record("run " + job.name);
  WindowApp::RunJobRecord(job);
}

void ScriptedWindowApp::Print(int flag) {
  Record("print " + std::to_string(flag));
  WindowApp::Print(flag);
}

std::intptr_t ScriptedWindowApp::DocumentCallBack(int code, int argument) {
  Record("tab " + std::to_string(code) + " " + std::to_string(argument));
  return WindowApp::DocumentCallBack(code, argument);
}

void ScriptedWindowApp::OnWindowMessage(std::intptr_t a, std::intptr_t b) {
  Record("message " + std::to_string(a) + " " + std::to_string(b));
}

void ScriptedWindowApp::CreateControls(bool allPages) { Record(allPages ? "controls all" : "controls"); }

bool ScriptedWindowApp::IsEditMode() const { return Running() != nullptr ? WindowApp::IsEditMode() : editMode; }

int ScriptedWindowApp::GetPrintState() const {
  return Running() != nullptr ? WindowApp::GetPrintState() : printState;
}

bool ScriptedWindowApp::MayCloseNow() const { return Running() != nullptr ? WindowApp::MayCloseNow() : canClose == 1; }

void ScriptedWindowApp::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> ScriptedWindowApp::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}
