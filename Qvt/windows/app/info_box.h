// QVTInfoBox: the control of an info box item: an edit part (QVTInfoField) that behaves
// like a mask edit field, and at its right end a square arrow button (QVTInfoButton)
// that opens the item's info list: a click, or Down in the edit part, runs the item's
// "@ONCLICKED" function and reports 2213 to the application. Up in the edit part reports
// 2212 for an associated button item. The box has no window of its own; it is a child
// object of the page, so it goes with the page's window.
//
// Threads: the GUI thread.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_format.h"
#include "Qvtcom/base/callmeback.h"

class CPrintInfoBox;
class QVTInfoBox;

class QVT_APPUI_API QVTInfoField : public QLineEdit, public CallMeBack {
 public:
  QVTInfoField(QVTInfoBox& box, QWidget* parent);
  // Code 2204 itself; every other code goes to the box.
  intptr_t Call(int code, void* first, void* second) override;
  virtual std::intptr_t OnCommandKey(int key, int command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QVTInfoBox& box_;
};

class QVT_APPUI_API QVTInfoButton : public QPushButton {
 public:
  QVTInfoButton(QVTInfoBox& box, QWidget* parent);
  // Runs "@ONCLICKED" and reports 2213; nothing while the window is busy.
  void OnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QVTInfoBox& box_;
};

class QVT_APPUI_API QVTInfoBox : public QObject, public CallMeBack, public QVTFieldFormat {
 public:
  QVTInfoBox(CPrintInfoBox& item, FieldContext context, QWidget* parent);
  ~QVTInfoBox() override;

  intptr_t Call(int code, void* first, void* second) override;

  QVTInfoField* EditPart() const { return edit_; }
  QVTInfoButton* ArrowButton() const { return button_; }
  CPrintInfoBox& InfoItem() const { return info_; }
  intptr_t Report(int code, void* first);
  // The focus preparation of the edit part.
  void PrepareForInput();
  bool IsEditable() const { return EditState() == fieldcode::kEditable; }

 protected:
  bool HasFocus() const override;

 private:
  void SetEditState(int code);

  CPrintInfoBox& info_;
  CRect laidOut_;
  QPointer<QVTInfoField> edit_;
  QPointer<QVTInfoButton> button_;
};
