/*
 * Runs the clipboard commands along two paths: in edit mode with a selection, over the selected
 * fields through the seam's functions, otherwise by forwarding to the focus control. Both paths
 * read the state last given to SetState, so it has to be set anew before a command whenever
 * selection, mode or focus may have changed.
 */
#include "Qvt/frames/mask_clipboard.h"

#include <utility>

void MaskClipboard::SetState(std::vector<SelectedField> selection, bool edit_mode,
                             FieldControl* focus) {
  selection_ = std::move(selection);
  edit_mode_ = edit_mode;
  focus_ = focus;
}

void MaskClipboard::CopySelection(bool cut) {
  CString joined;
  bool first = true;
  for (const SelectedField& field : selection_) {
    if (!field.editable || field.control == nullptr) continue;
    CString text;
    field.control->GetText(text);
    if (!first) joined += "\r\n";
    joined += text;
    first = false;
  }
  if (seam_.set_text) seam_.set_text(joined);
  if (!cut) return;
  const CString empty;
  // Emptying waits until the joined text has been handed over, so every text is read before any
  // field is cleared.
  for (const SelectedField& field : selection_) {
    if (field.editable && field.control != nullptr)
      field.control->SetText(empty);
  }
}

void MaskClipboard::Copy() {
  if (OnSelection())
    CopySelection(false);
  else
    if (focus_ != nullptr) focus_->Copy();
}

void MaskClipboard::Cut() {
  if (OnSelection())
    CopySelection(true);
  else
    if (focus_ != nullptr) focus_->Cut();
}

void MaskClipboard::Paste() {
  if (!OnSelection()) {
    if (focus_ != nullptr) focus_->Paste();
    return;
  }
  CString text;
  if (!seam_.get_text || !seam_.get_text(text)) return;
  std::size_t start = 0;
  for (const SelectedField& field : selection_) {
    if (!field.editable || field.control == nullptr) continue;
    // A final line break opens no further line: A CR LF B CR LF has size 6, start reaches 6 after
    // B, and a third field keeps its text. An empty line in between does empty its field.
    if (start >= text.size()) break;  // no further line
    std::size_t end = text.find('\n', start);
    if (end == CString::npos) end = text.size();
    CString line = text.substr(start, end - start);
    // Splitting at LF and dropping one CR accepts both LF and CR LF text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    field.control->SetText(line);
    field.control->Select(0);
    if (seam_.mark_changed) seam_.mark_changed();
  }
}

// A mask field has no undo.
void MaskClipboard::Undo() {}

bool MaskClipboard::CanCopy() const {
  // Copying only needs a selection.
  return !selection_.empty() || (focus_ != nullptr && focus_->CanCopy());
}
bool MaskClipboard::CanCut() const { return OnSelection() || (focus_ != nullptr && focus_->CanCut()); }
bool MaskClipboard::CanPaste() const { return OnSelection() || (focus_ != nullptr && focus_->CanPaste()); }
bool MaskClipboard::CanUndo() const { return OnSelection(); }
