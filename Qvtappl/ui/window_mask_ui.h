// The user-interface services of masks (Qvtappl/mask_ui.h) in a window program: the lock
// loop's wait dialog is CLoopLock (dialog 603), a record that vanished while a mask waited
// is message 7 of the message file, and a failing calculation is shown in the error
// dialog. A window program keeps one for its run. Qt-free header.
#pragma once

#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API WindowMaskUi final : public MaskUi {
 public:
  // Installs itself for its lifetime and puts the previous services back afterwards.
  WindowMaskUi();
  ~WindowMaskUi() override;
  WindowMaskUi(const WindowMaskUi&) = delete;
  WindowMaskUi& operator=(const WindowMaskUi&) = delete;

  // parent: the application's window, or null for the main window.
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget* parent, const std::string& message,
                                                 int abortAllowed, QVTFile* table) override;
  void RecordVanished(std::int64_t position, const std::string& title) override;
  void ShowError(const QVTError& error) override;

 private:
  MaskUi* previous_;
};
