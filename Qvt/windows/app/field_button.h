// QVTFieldButton: the button laid over a button item of a mask page: a push button, or a
// check box (style 2) or radio button (style 4) that shows its bound field as a check
// state ("J" or any value but 0 and 2 checked, 2 undetermined, 0 or empty unchecked).
// A click on a check box or radio button stores the opposite state into the field, runs
// the item's "@ONCLICKED" function and shows the field again, so the mark follows the
// field; a push button reports its press to the owner. A check box or radio button
// highlights its label (the text item before it) while it has the focus.
//
// Threads: the GUI thread.
#pragma once

#include <QPushButton>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_site.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintButton;
class CPrintItem;

class QVT_APPUI_API QVTFieldButton : public QPushButton, public FieldControl {
 public:
  enum CheckState { kUnchecked = 0, kChecked = 1, kUndetermined = 2 };

  QVTFieldButton(CPrintButton& item, FieldContext context, QWidget* parent);
  ~QVTFieldButton() override;

  int InPlaceState() override { return isVisible() ? editState_ : 0; }
  // A check box or radio button gives its state as "0", "1" or "2", a push button its
  // caption.
  void GetText(CString& text) override;
  void SetText(const CString& text) override;
  void Detach() override;
  void Refresh(bool recalculate) override { ShowButton(recalculate); }
  DBFieldBase* Store(int /*command*/) override { return Store(); }
  void TakeFocus() override;
  CPrintItem* BoundItem() override;
  void SetShown(bool shown) override { setVisible(shown); }
  // A push button serves every user; a value button only one who may edit it.
  void Unlock() override;
  void Lock() override;
  void HighlightAsKey(bool on) override;
  void ItemValueChanged() override;

  // The label a check box or radio button highlights (may be null).
  void SetLabel(CPrintItem* label) { label_ = label; }
  CPrintButton& Item() const { return item_; }
  bool IsCheckKind() const;
  CheckState State() const { return state_; }
  int EditState() const override { return editState_; }
  // The check state a field text stands for.
  static CheckState StateOfText(const CString& text);

  // Shows the item's value (a check state or the caption); recalculate: the item first.
  void ShowButton(bool recalculate);
  // The click of the user (or of the keyboard's space bar).
  void OnClicked();
  // Stores the check state (or the caption) into the bound field, unless the field has
  // changed since the button showed it; null without one.
  DBFieldBase* Store();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The bound field's text (empty without one).
  CString FieldData() const;
  void Highlight(bool on);

  CPrintButton& item_;
  FieldContext context_;
  CPrintItem* label_ = nullptr;
  CString text_;
  CString shownField_;  // the bound field's text when the button last showed it
  CheckState state_ = kUnchecked;
  int editState_ = 1;
};
