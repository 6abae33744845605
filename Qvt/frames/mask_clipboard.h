// The clipboard commands of a mask window. With fields selected on the mask (edit mode)
// copy joins the selected editable fields' texts by CR LF, cut also empties them, and
// paste gives the clipboard's lines to the selected editable fields in selection order
// until the lines run out. Without a selection every command goes to the field control
// that has the focus, and without one the "can" questions answer false.
//
// A field control gives its text (GetText), takes a text into its field (SetText) and
// selects it whole as taken over (Select(0)); a mask field has no undo.
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <vector>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtappl/print/field_control.h"

// A field selected on the mask.
struct SelectedField {
  FieldControl* control = nullptr;  // none: the item has no control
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
  void SetState(std::vector<SelectedField> selection, bool edit_mode, FieldControl* focus);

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

  MaskClipboardSeam seam_;
  std::vector<SelectedField> selection_;
  bool edit_mode_ = false;
  FieldControl* focus_ = nullptr;
};
