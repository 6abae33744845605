// QVTFieldEdit: the edit field laid over a data item of a mask page. Typed characters go
// through the field's type filter, the text is stored when the field loses the focus
// (command 115) and on Store, and the field's value is shown on Refresh and after
// SetText. Clicks are reported to the owner. It starts locked (edit state 1) and hidden;
// the application unlocks and shows it.
//
// Threads: the GUI thread. Workers reach a control only through the main frame, which
// runs the call on the GUI thread.
#pragma once

#include <QLineEdit>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_format.h"

class QVT_APPUI_API QVTFieldEdit : public QLineEdit, public FieldControl, public QVTFieldFormat {
 public:
  // Lays the field over the item's bounds (less its margins) in parent and binds it to
  // the item (the item's control pointer).
  QVTFieldEdit(CPrintData& item, FieldContext context, QWidget* parent);
  ~QVTFieldEdit() override;

  int InPlaceState() override;
  void Cut() override { CutText(); }
  void Copy() override { CopyText(); }
  void Paste() override { PasteText(); }
  bool CanCut() override { return hasSelectedText(); }
  bool CanCopy() override { return hasSelectedText(); }
  bool CanPaste() override;
  void GetText(CString& text) override;
  void SetText(const CString& text) override;
  void Detach() override;
  void Refresh(bool recalculate) override { ShowField(recalculate); }
  DBFieldBase* Store(int command) override { return StoreText(command); }
  void TakeFocus() override;
  CPrintItem* BoundItem() override;
  void SetShown(bool shown) override;
  int EditState() const override { return QVTFieldFormat::EditState(); }
  void Unlock() override;
  void Lock() override { SetEditState(fieldstate::kLocked); }
  void Select(int how) override;
  void HighlightAsKey(bool on) override;
  void ItemValueChanged() override;
  int PlCheck() override;
  CString PlText() override;
  CString InputRefusal() override { return QVTFieldFormat::InputRefusal(); }

  // The keyboard command of a function key goes to the window when it is one (4098).
  virtual std::intptr_t OnCommandKey(int key, int command);
  bool HasFocus() const override { return hasFocus(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void PrepareForInput();
  void SetEditState(int state);

  CRect laidOut_;
  bool visible_ = false;
  bool itemEditable_ = true;
};
