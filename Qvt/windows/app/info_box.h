// QVTInfoBox: the control of an info box item: an edit part (QVTInfoField) that behaves
// like a mask edit field, and at its right end a square arrow button (QVTInfoButton)
// that opens the item's info list: a click, or Down in the edit part, runs the item's
// "@ONCLICKED" function and reports the info button to the owner. Up in the edit part
// reports a press of an associated button item. The box has no window of its own; it is a child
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

class CPrintInfoBox;
class QVTInfoBox;

class QVT_APPUI_API QVTInfoField : public QLineEdit {
 public:
  QVTInfoField(QVTInfoBox& box, QWidget* parent);
  // Takes the focus and prepares the box's text for input.
  void TakeFocus();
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
  // Runs "@ONCLICKED" and reports the info button; nothing while the window is busy.
  void OnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QVTInfoBox& box_;
};

class QVT_APPUI_API QVTInfoBox : public QObject, public FieldControl, public QVTFieldFormat {
 public:
  QVTInfoBox(CPrintInfoBox& item, FieldContext context, QWidget* parent);
  ~QVTInfoBox() override;

  int InPlaceState() override;
  void Cut() override { CutText(); }
  void Copy() override { CopyText(); }
  void Paste() override { PasteText(); }
  bool CanCut() override { return CanCopy(); }
  bool CanCopy() override;
  bool CanPaste() override;
  void GetText(CString& text) override;
  void SetText(const CString& text) override;
  void Detach() override;
  void Refresh(bool recalculate) override { ShowField(recalculate); }
  DBFieldBase* Store(int command) override { return StoreText(command); }
  void TakeFocus() override;
  CPrintItem* BoundItem() override;
  // Both parts.
  void SetShown(bool shown) override;
  int EditState() const override { return QVTFieldFormat::EditState(); }
  // The associated item's control follows both.
  void Unlock() override { SetEditable(true); }
  void Lock() override { SetEditable(false); }
  void Select(int how) override;
  // The edit part.
  void HighlightAsKey(bool on) override;
  void ItemValueChanged() override;
  bool SaveValue() override;
  int PlCheck() override;
  CString PlText() override;

  QVTInfoField* EditPart() const { return edit_; }
  QVTInfoButton* ArrowButton() const { return button_; }
  CPrintInfoBox& InfoItem() const { return info_; }
  // The owner the box reports to; null without one.
  FieldOwner* Owner() const { return Context().owner; }
  // The focus preparation of the edit part.
  void PrepareForInput();
  bool IsEditable() const { return EditState() == fieldcode::kEditable; }

 protected:
  bool HasFocus() const override;

 private:
  void SetEditable(bool unlock);

  CPrintInfoBox& info_;
  CRect laidOut_;
  QPointer<QVTInfoField> edit_;
  QPointer<QVTInfoButton> button_;
};
