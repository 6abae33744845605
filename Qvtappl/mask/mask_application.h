// What a mask needs of the application that uses it, beside the lookups every document
// needs (DocApplication): reading the table's file parameters, taking a locked record
// into the working record, resolving a previous-generation reference index, the user's
// level, the main mask's two values and the application's window as the host of the
// lock-wait dialog. The application base implements it; the mask neither creates nor
// owns it.
#pragma once

#include <cstdint>

#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/export.h"
#include "Qvtappl/program/gui_task.h"

class QVTMask;
namespace qvtwin {
class MessageTarget;
}

// The application's window as a dialog run for the application meets it: the window runs
// the dialog modally and stays disabled while it runs.
class QVTAPPL_API DialogHostWindow : public GuiTaskRunner {
 public:
  // Disables the window and answers the dialog's parent (null: the dialog has none).
  virtual qvtwin::MessageTarget* BeginDialog() = 0;
  // Enables the window again: the dialog has ended or was never made.
  virtual void EndDialog() = 0;

 protected:
  ~DialogHostWindow() = default;
};

class QVTAPPL_API MaskApplication : public DocApplication {
 public:
  // Reads the mask's file parameters (level, key number, rights, counter) into it.
  virtual void dp_read(QVTMask& mask) = 0;
  // Copies the mask into the application's working record.
  virtual void SetCopy(QVTMask& mask, std::int32_t mode, std::int32_t flags) = 0;
  // The mask of the application that a previous-generation reference index of the asking
  // mask's descriptor names; null when there is none.
  virtual QVTMask* ParseVerweis(std::int32_t index, const QVTMask& asking) = 0;
  virtual std::int32_t UserLevel() const = 0;
  // True when mask is the application's main mask.
  virtual bool IsMainMask(const QVTMask& mask) const = 0;
  virtual void SetMainMaskValues(std::int32_t first, std::int32_t second) = 0;
  // The application's window as the host of its modal dialogs; null when it has none.
  virtual DialogHostWindow* DialogHost() = 0;
};
