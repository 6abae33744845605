// ScriptedWindowApp: the application of an application window as the window's own tests
// script it. Made with a title and a mask, it runs over a running application of its own,
// made without an application-list entry and given the mask (QVTApp's dynamic creation):
// the window gets that application's pages, and the double answers the window's questions
// (title, kind, edit mode, print state, close question) from public fields, passing no job,
// print, request or opening on to it. Made over a running application that the test has
// opened, it passes everything on as WindowApp does. Either way it records what the window
// asks of it (jobs, prints, tab call-backs, window messages, close) in Calls() and the
// requests its worker serves in ServedRequests(), and runs a scripted request handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/frames/window_app.h"
#include "Qvtappl/forms/print_doc.h"

class ScriptedWindowApp : public WindowApp {
 public:
  // mask: a document that a run-time load (or FixUpLoaded) has prepared; none: no pages.
  explicit ScriptedWindowApp(CString title = CString(), std::unique_ptr<QVTPrintDoc> mask = nullptr);
  explicit ScriptedWindowApp(QVTApp* running);

  // A mask document loaded for the run time; throws QVTError when it cannot be read.
  static std::unique_ptr<QVTPrintDoc> LoadMask(const std::string& path);

  const CString& Title() const override { return scripted_ ? title_ : WindowApp::Title(); }
  void OnOpenWindow() override;
  void OnThreadRequest(int request, int parameter, std::intptr_t data) override;
  int CanClose(int flag) override;
  // A scripted double answers the close question itself, so closing everything asks it
  // apart from the application it runs over.
  const void* ClosingIdentity() const override;
  bool HasBaseWindow() const override { return hasBaseWindow; }
  bool ClosesOnRequest() const override { return closesOnRequest; }
  void Close() override;
  void OnWindowDestroyed() override;
  void ExecuteMenuJob(const AppRecord& job) override;
  void PrintRecordForm(const AppRecord* job) override;
  void RunJobRecord(const AppRecord& job) override;
  void RunMaskFunction(int subJob, const AppRecord& job) override;
  void Print(int flag) override;
  void SelectFunctionTab(int kind, int function) override;
  void OnWindowMessage(std::intptr_t a, std::intptr_t b) override;
  void CreateControls(bool allPages) override;
  int Kind() const override { return kind; }
  bool IsEditMode() const override;
  void MarkChanged() override { ++changes; }
  int GetPrintState() const override;
  bool MayCloseNow() const override;

  // The answer of the last close question.
  int CloseAnswer() const { return closeAnswer_; }
  // Calls made by the window, one line each ("job Kunden", "print 1", "tab 3 2", ...).
  std::vector<std::string> Calls() const;
  struct Served {
    int request;
    int parameter;
  };
  std::vector<Served> ServedRequests() const;

  int canClose = 1;
  bool hasBaseWindow = true;
  bool closesOnRequest = true;
  int kind = 1;            // 1 record maintenance, 2 report, 3 document
  bool editMode = true;
  int printState = 6;      // 6: "&Drucken..." enabled; 7: printing is not possible
  int changes = 0;
  std::function<void(int request, int parameter, std::intptr_t data)> onRequest;

 protected:
  ~ScriptedWindowApp() override;

 private:
  void Record(std::string call);

  const bool scripted_;  // over a running application of its own
  const CString title_;
  int closeAnswer_ = -1;
  mutable std::mutex mutex_;
  std::vector<Served> served_;      // guarded by mutex_
  std::vector<std::string> calls_;  // guarded by mutex_
};
