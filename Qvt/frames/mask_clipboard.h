// The clipboard commands of a mask window. With fields selected on the mask (edit mode)
// copy joins the selected editable fields' texts by CR LF, cut also empties them, and
// paste gives the clipboard's lines to the selected editable fields in selection order
// until the lines run out. Without a selection every command goes to the field control
// that has the focus, and without one the "can" questions answer false.
//
// Field controls are asked through their call-back: 2024 fills the CString that the first
// argument points to, 2025 sets the text the first argument points to, 2211 takes the
// text over, and 2016-2023 are the commands and their questions.
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <vector>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/callmeback.h"

enum FieldControlCode : int {
  kFieldCut = 2016,
  kFieldCopy = 2017,
  kFieldPaste = 2018,
  kFieldUndo = 2019,
  kFieldCanCopy = 2020,
  kFieldCanCut = 2021,
  kFieldCanPaste = 2022,
  kFieldCanUndo = 2023,
  kFieldGetText = 2024,
  kFieldSetText = 2025,
  kFieldTakeOver = 2211,
};

// A field selected on the mask.
struct SelectedField {
  CallMeBack* control = nullptr;  // none: the item has no control
  bool editable = false;          // the user's level may edit it
};

struct MaskClipboardSeam {
  std::function<bool(CString&)> get_text;       // the clipboard's plain text
  std::function<void(const CString&)> set_text; // empties the clipboard and puts text on it
  std::function<void()> mark_changed;           // the application's data changed
};

class QVT_FRAMES_API MaskClipboard {
 public:
  explicit MaskClipboard(MaskClipboardSeam seam) : seam_(std::move(seam)) {}

  // The state the commands act on: the selection (in selection order), whether the
  // application is in edit mode, and the focus control (may be none).
  void SetState(std::vector<SelectedField> selection, bool edit_mode, CallMeBack* focus);

  void Copy();
  void Cut();
  void Paste();
  void Undo();
  bool CanCopy() const;
  bool CanCut() const;
  bool CanPaste() const;
  bool CanUndo() const;

 private:
  bool OnSelection() const { return edit_mode_ && !selection_.empty(); }
  void CopySelection(bool cut);
  bool AskFocus(int code) const;

  MaskClipboardSeam seam_;
  std::vector<SelectedField> selection_;
  bool edit_mode_ = false;
  CallMeBack* focus_ = nullptr;
};
