// BNLoopLock: the wait for the document-number counter that another station or process
// holds. Constructed on the application's worker thread, it shows dialog 177 ("Funktion
// momentan belegt - Bitte warten") modally on the GUI thread as a modal task of the main
// window (GuiTaskRunner::RunModal, with itself as the task) and returns once that dialog has
// closed: by itself at the first tick (every 200 ms) at which the counter could be
// locked, then Success() is 1, or by "Abbruch", then it is 0. While it waits the static
// line 1127 shows "durch " and the holder when the lock knows one.
//
// The worker is blocked meanwhile, so the GUI thread alone uses the application. Without
// a main window there is nobody to wait with: the counter is tried once.
#pragma once

#include <cstdint>

#include "Qvt/dialogs/export.h"
#include "Qvtappl/program/gui_task.h"

class QVTBaseApp;

class QVT_DIALOGS_API BNLoopLock final : public GuiModalTask {
 public:
  static constexpr int kTemplate = 177;
  static constexpr int kOwnerLine = 1127;
  static constexpr int kAbortButton = 1000;
  static constexpr int kRetryMilliseconds = 200;

  explicit BNLoopLock(QVTBaseApp& app);

  // 1 when the counter is locked for the caller, else 0.
  int Success() const { return success_; }

  // On the GUI thread: runs the dialog and answers 0.
  int RunOnGuiThread() override;

 private:
  QVTBaseApp& app_;
  int success_ = 0;
};
