// The typed controls of dialogs and report panes: an edit field (QVTTypedEdit) and a
// combo box (QVTTypedCombo) without an item or a bound field that behave like mask fields
// towards the keyboard: function keys become commands of the enclosing client window
// (through the key filter; in a dialog without a key table the edit field leaves the keys
// to the dialog), and the text is kept in a string the owner reads at any time,
// taken from the window whenever the control loses the focus. Both can be placed on the
// character-cell grid of the runtime shell: n characters wide means the width of n
// letters "M" in the control's font.
//
// Threads: the GUI thread.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPoint>

#include "Qvt/windows/app/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtappl/print/field_control.h"

class QVTClientWnd;

// The pixel point of a 1-based column and row of the cell grid (absolute: point is in
// pixels already).
QVT_APPUI_API QPoint CellGridPoint(QPoint point, bool absolute);
// The width of n letters "M" in the widget's font.
QVT_APPUI_API int LettersWidth(const QWidget& widget, int letters);

class QVT_APPUI_API QVTTypedEdit : public QLineEdit {
 public:
  explicit QVTTypedEdit(QWidget* parent);
  // Placed at position, one cell high and widthChars cells wide, showing text.
  void CreateAt(QPoint position, int widthChars, int ownerValue, const CString& text, bool absolute);

  // Stores, shows and marks the text modified.
  void SetText(const CString& text);
  // The text as of the last time the field lost the focus (or was set).
  const CString& Text() const { return text_; }
  int OwnerValue() const { return ownerValue_; }
  int WidthChars() const { return widthChars_; }
  // A key command (4098) for the parent window; nothing for command 0.
  virtual std::intptr_t OnCommandKey(int key, int command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CString text_;
  int ownerValue_ = 0;
  int widthChars_ = 0;
};

class QVT_APPUI_API QVTTypedCombo : public QComboBox, public FieldControl {
 public:
  explicit QVTTypedCombo(QWidget* parent);
  ~QVTTypedCombo() override;
  // Placed at position, widthChars letters "M" wide; the drop-down reaches as far down as
  // the control is wide.
  void CreateAt(QPoint position, int widthChars, int ownerValue, const CString& text, bool absolute);

  // The clipboard commands on the typed text and the focus; no item and no field.
  void Cut() override;
  void Copy() override;
  void Paste() override;
  bool CanCut() override { return CanCopy(); }
  bool CanCopy() override;
  bool CanPaste() override;
  void Detach() override { delete this; }
  void TakeFocus() override;

  const CString& Text() const { return text_; }
  int OwnerValue() const { return ownerValue_; }
  // The height the control and its list take together.
  int DropHeight() const { return dropHeight_; }
  virtual std::intptr_t OnCommandKey(int key, int command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QVTClientWnd* ClientWindow() const;

  CString text_;
  int ownerValue_ = 0;
  int dropHeight_ = 0;
};
