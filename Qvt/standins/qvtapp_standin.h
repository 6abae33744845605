// Stand-ins, for the shell's tests and the program until the real classes come, of the
// running application (QVTApp), the record maintenance (QVTVerw) and the macro player
// (QVTMakro). Each does what the shell relies on and lets a test script the answers; see
// README.md for what they leave out.
//
// Threads: OnThreadRequest runs in the application's worker; the rest on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"
#include "Qvt/standins/export.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/tools/tools_string.h"

class QVT_STANDINS_API QVTApp : public AutoDestruct,
                                public ClosingApplication,
                                public ThreadRequestTarget {
 public:
  explicit QVTApp(CString title = CString());

  const CString& Title() const { return title_; }

  // Queues to the worker, or without one runs kind 4197 at once and drops the rest.
  void PostRequest(int kind, int request, int parameter, std::intptr_t data);
  void SetWorker(CQVTThread* worker) { worker_ = worker; }
  CQVTThread* Worker() const { return worker_; }

  // Records (request, parameter) and runs the scripted handler when there is one.
  void OnThreadRequest(int request, int parameter, std::intptr_t data) override;

  int CanClose(int flag) override;
  bool HasBaseWindow() const override { return hasBaseWindow; }
  bool ClosesOnRequest() const override { return closesOnRequest; }
  void SendClose() override;
  // The answer of the last close question.
  int CloseAnswer() const { return closeAnswer_; }

  // Scripted by tests.
  int canClose = 1;
  bool hasBaseWindow = true;
  bool closesOnRequest = true;
  std::function<void()> onClose;  // what WM_CLOSE to the base window does
  std::function<void(int request, int parameter, std::intptr_t data)> onRequest;

  struct Served {
    int request;
    int parameter;
  };
  std::vector<Served> ServedRequests() const;

 protected:
  ~QVTApp() override;

 private:
  CString title_;
  CQVTThread* worker_ = nullptr;
  int closeAnswer_ = -1;
  mutable std::mutex mutex_;
  std::vector<Served> served_;  // guarded by mutex_
};

// The record maintenance: an application closed while its application window is enabled.
class QVT_STANDINS_API QVTVerw : public QVTApp {
 public:
  using QVTApp::QVTApp;
  bool appWindowEnabled = true;
  bool ClosesOnRequest() const override { return appWindowEnabled; }

 protected:
  ~QVTVerw() override;
};

// The macro player: counts how often the workers paused and resumed it.
class QVT_STANDINS_API QVTMakro : public MacroPacer {
 public:
  void Pause() override;
  void Go() override;
  bool IsRunning() const { return running_; }
  int Pauses() const { return pauses_; }
  int Goes() const { return goes_; }

 private:
  std::atomic<bool> running_ = false;
  std::atomic<int> pauses_ = 0;
  std::atomic<int> goes_ = 0;
};
