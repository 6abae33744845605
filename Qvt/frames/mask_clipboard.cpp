#include "Qvt/frames/mask_clipboard.h"

#include <utility>

void MaskClipboard::SetState(std::vector<SelectedField> selection, bool edit_mode,
                             CallMeBack* focus) {
  selection_ = std::move(selection);
  edit_mode_ = edit_mode;
  focus_ = focus;
}

bool MaskClipboard::AskFocus(int code) const {
  return focus_ != nullptr && focus_->Call(code, nullptr, nullptr) != 0;
}

void MaskClipboard::CopySelection(bool cut) {
  CString joined;
  bool first = true;
  for (const SelectedField& field : selection_) {
    if (!field.editable || field.control == nullptr) continue;
    CString text;
    field.control->Call(kFieldGetText, &text, nullptr);
    if (!first) joined += "\r\n";
    joined += text;
    first = false;
  }
  if (seam_.set_text) seam_.set_text(joined);
  if (!cut) return;
  const CString empty;
  for (const SelectedField& field : selection_) {
    if (field.editable && field.control != nullptr)
      field.control->Call(kFieldSetText, const_cast<CString*>(&empty), nullptr);
  }
}

void MaskClipboard::Copy() {
  if (OnSelection())
    CopySelection(false);
  else
    AskFocus(kFieldCopy);
}

void MaskClipboard::Cut() {
  if (OnSelection())
    CopySelection(true);
  else
    AskFocus(kFieldCut);
}

void MaskClipboard::Paste() {
  if (!OnSelection()) {
    AskFocus(kFieldPaste);
    return;
  }
  CString text;
  if (!seam_.get_text || !seam_.get_text(text)) return;
  std::size_t start = 0;
  for (const SelectedField& field : selection_) {
    if (!field.editable || field.control == nullptr) continue;
    if (start >= text.size()) break;  // no further line
    std::size_t end = text.find('\n', start);
    if (end == CString::npos) end = text.size();
    CString line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    field.control->Call(kFieldSetText, &line, nullptr);
    field.control->Call(kFieldTakeOver, nullptr, nullptr);
    if (seam_.mark_changed) seam_.mark_changed();
  }
}

void MaskClipboard::Undo() {
  if (!OnSelection()) AskFocus(kFieldUndo);
}

bool MaskClipboard::CanCopy() const {
  // Copying only needs a selection.
  return !selection_.empty() || AskFocus(kFieldCanCopy);
}
bool MaskClipboard::CanCut() const { return OnSelection() || AskFocus(kFieldCanCut); }
bool MaskClipboard::CanPaste() const { return OnSelection() || AskFocus(kFieldCanPaste); }
bool MaskClipboard::CanUndo() const { return OnSelection() || AskFocus(kFieldCanUndo); }
