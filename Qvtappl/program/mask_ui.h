// The user-interface services a mask uses, as a seam: the lock-wait dialog of LoopLock,
// the message that a record vanished while the mask waited for it, and the error dialog
// of a failing calculation. The UI kit installs its implementation (InstallMaskUi,
// Qvtappl/ui/mask_ui_kit.h); tests install their own. Without one there is no lock-wait
// dialog (LoopLock answers the lock refused), the message goes to the standard error
// stream and the error dialog is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Qvtappl/export.h"
#include "Qvtappl/program/gui_task.h"

class QVTError;
class QVTFile;
namespace qvtwin {
class MessageTarget;
}

class QVTAPPL_API MaskUi {
 public:
  virtual ~MaskUi();
  // A lock-wait dialog over the table's current record, run as a modal GUI-thread task:
  // it waits until the record is locked (answering 0) or the user gives up (not 0; only
  // when abortAllowed). parent: the application's window (DialogHostWindow::BeginDialog),
  // null for none. Null when no dialog can be made (the lock loop then answers the lock
  // refused).
  virtual std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget* parent, const std::string& message,
                                                         int abortAllowed, QVTFile* table) = 0;
  // Message 7: the record at position of the table titled title is gone.
  virtual void RecordVanished(std::int64_t position, const std::string& title) = 0;
  // The error dialog for an error the program goes on from.
  virtual void ShowError(const QVTError& error) = 0;
};

// Installs ui (null: none) and answers the one it replaces. The object stays the
// caller's and must outlive its installation. Thread-safe.
QVTAPPL_API MaskUi* SetMaskUi(MaskUi* ui);
QVTAPPL_API MaskUi* GetMaskUi();
