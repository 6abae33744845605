// QVTFieldEdit: the edit field laid over a data item of a mask page. Typed characters go
// through the field's type filter, the text is stored when the field loses the focus
// (command 115) and on code 2203, and the field's value is shown on 2202 and after 2025.
// It answers the call-back codes of a mask field control (field_codes.h); codes it does
// not take go to the application's call-back, whose answer it returns. It starts locked
// (edit state 1) and hidden; the application unlocks and shows it.
//
// Threads: the GUI thread. Workers reach a control only through the main frame, which
// runs the call on the GUI thread.
#pragma once

#include <QLineEdit>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_format.h"
#include "Qvtcom/base/callmeback.h"

class QVT_APPUI_API QVTFieldEdit : public QLineEdit, public CallMeBack, public QVTFieldFormat {
 public:
  // Lays the field over the item's bounds (less its margins) in parent and binds it to
  // the item (the item's control pointer).
  QVTFieldEdit(CPrintData& item, FieldContext context, QWidget* parent);
  ~QVTFieldEdit() override;

  intptr_t Call(int code, void* first, void* second) override;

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
  void SetShown(bool shown);
  void Select(int how);
  intptr_t Pass(int code, void* first);

  CRect laidOut_;
  bool visible_ = false;
  bool itemEditable_ = true;
};
