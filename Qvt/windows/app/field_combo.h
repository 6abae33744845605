// QVTFieldComboBox: the combo box laid over a combo box item of a mask page: a drop-down
// with typing when the user may edit the item, else a drop-down list. Its list is filled
// by the item's "@ONFILL" function, one entry a line, at most entries 0 to n (n the
// item's first setting, the highest list index); it is filled anew whenever it drops
// down. Choosing an entry stores its text into the bound field, puts the entry's index
// into the script variable TempReal and runs "@ONSELECT", shows the field and tells the
// window Enter (4098, key 13, command 113). The list reaches m extra lines below the
// field (m the item's second setting).
//
// Threads: the GUI thread.
#pragma once

#include <QComboBox>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_site.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintComboBox;

class QVT_APPUI_API QVTFieldComboBox : public QComboBox, public FieldControl {
 public:
  QVTFieldComboBox(CPrintComboBox& item, FieldContext context, QWidget* parent);
  ~QVTFieldComboBox() override;

  int InPlaceState() override;
  // The clipboard commands act on the typed text; a paste stores the clipboard's text.
  void Cut() override;
  void Copy() override;
  void Paste() override;
  bool CanCut() override { return CanCopy(); }
  bool CanCopy() override;
  bool CanPaste() override;
  // Not while the list is open.
  void GetText(CString& text) override;
  void SetText(const CString& text) override;
  void Detach() override;
  void Refresh(bool /*recalculate*/) override { ShowField(); }
  DBFieldBase* Store(int command) override;
  void TakeFocus() override;
  CPrintItem* BoundItem() override;
  void SetShown(bool shown) override { setVisible(shown); }
  void Unlock() override;
  void Lock() override;
  void Select(int how) override;
  bool OpenList() override;
  void HighlightAsKey(bool on) override;
  void ItemValueChanged() override;
  int PlCheck() override;
  CString PlText() override;

  // Empties the list, shows the text and runs "@ONFILL"; answers the number of entries.
  virtual int FillList();
  virtual std::intptr_t OnCommandKey(int key, int command);
  // Shows the bound field's value and selects the entry equal to it (any letter case).
  void ShowField();
  CPrintComboBox& Item() const { return item_; }
  bool IsListOpen() const { return listOpen_; }
  int EditState() const override { return editState_; }
  const CString& Text() const { return text_; }

  void showPopup() override;
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnChosen(int index);
  void StoreWindowText();
  CString WindowText() const;
  void SetWindowText(const CString& text);

  CPrintComboBox& item_;
  FieldContext context_;
  CString text_;
  int editState_ = 1;
  bool reserved_ = false;
  bool listOpen_ = false;
};
