// What a record run needs of the program's windows, as a seam: the GUI thread (the run's
// messages 4116 and 4128 are sent there, the loop waiting), the message file's texts,
// the progress window, the macro player and the warning sound. The window program installs the progress
// window's services (Qvt/windows/reports); without any, the GUI work runs in the calling
// thread, messages are not shown and a run has no window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Qvt/reports/export.h"

class MacroPacer;
class QVTLoopControlWnd;

// The progress window as its run object sees it. Made, used and destroyed on the GUI
// thread.
class QVT_REPORTS_API ProgressView {
 public:
  virtual ~ProgressView();
  virtual bool IsEnabled() const = 0;
  // The close message: the window asks its run to cancel (as its close box does).
  virtual void RequestClose() = 0;
};

// Where the report dialog takes over: message 4116 (GUI thread).
class QVT_REPORTS_API RunStarter {
 public:
  virtual ~RunStarter();
  // Parameter 1: prepare the loop, create the progress window, resume; answers 1.
  // Parameter 0: release the run.
  virtual std::intptr_t OnStartRun(QVTLoopControlWnd& run, int parameter) = 0;
};

class QVT_REPORTS_API RunServices {
 public:
  virtual ~RunServices();
  // Runs fn on the GUI thread and waits for its answer; on the GUI thread at once.
  virtual std::intptr_t SendToGui(const std::function<std::intptr_t()>& fn) = 0;
  // Shows message number of the message file and returns when it was shown.
  virtual void ShowMessage(int number) = 0;
  // The progress window of run, placed at the lower right of placeOver (null: the main
  // window); shown when the run has no parent window. GUI thread; null: no window.
  virtual std::unique_ptr<ProgressView> CreateProgressView(QVTLoopControlWnd& run,
                                                           void* placeOver) = 0;
  // The process's macro player (null: none).
  virtual MacroPacer* Macro() = 0;
  // The warning sound, from any thread.
  virtual void Beep() = 0;
};

// The installed services (null: the defaults above). The caller keeps them alive.
QVT_REPORTS_API void SetRunServices(RunServices* services);
QVT_REPORTS_API RunServices* GetRunServices();

// GUI work through the installed services, or at once in this thread without any.
QVT_REPORTS_API std::intptr_t SendRunToGui(const std::function<std::intptr_t()>& fn);
// The warning sound through the installed services; silent without any.
QVT_REPORTS_API void RunBeep();
