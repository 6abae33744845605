/*
 * Joins an info box item to two sibling widgets, a line edit and an arrow button. The edit part
 * hands keys, clicks and focus changes to the box, which readies the text when the focus comes and
 * stores it when the focus goes. The box registers itself with the item and, during input, with
 * the site; its destruction undoes both. The parts start hidden and locked, until SetShown and
 * Unlock bring them into use.
 */
#include "Qvt/windows/app/info_box.h"
#include "Qvt/frames/keyboard_keeper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_context_menu.h"
#include "Qvt/windows/app/field_rules.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

using namespace fieldcode;

// ---- the edit part ----

QVTInfoField::QVTInfoField(QVTInfoBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
  setFocusPolicy(Qt::StrongFocus);
}

void QVTInfoField::TakeFocus() {
  if (!MayTakeKeyboard(*this)) return;
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  box_.PrepareForInput();
}

std::intptr_t QVTInfoField::OnCommandKey(int key, int command) {
  if (command <= 0 || box_.Context().site == nullptr) return 0;
  return box_.Context().site->KeyCommand(key, command);
}

void QVTInfoField::keyPressEvent(QKeyEvent* event) {
  const FieldSite* site = box_.Context().site;
  if (event->key() == Qt::Key_Down) {
    if (box_.ArrowButton() != nullptr) box_.ArrowButton()->OnClicked();
    return;
  }
  if (event->key() == Qt::Key_Up) {
    // Up is used up only when the associated item is a button, even if a busy window drops the
    // press; otherwise it goes on to the line edit.
    auto* button = dynamic_cast<CPrintButton*>(box_.InfoItem().Link().GetCoField());
    if (button != nullptr) {
      if ((site == nullptr || !site->IsBusy()) && box_.Owner() != nullptr) box_.Owner()->OnPushButton(*button);
      return;
    }
  }
  // The clipboard keys go through the box, which checks the edit state and stores a paste at once;
  // the line edit alone would not store it.
  if (event->matches(QKeySequence::Cut)) return box_.CutText();
  if (event->matches(QKeySequence::Copy)) return box_.CopyText();
  if (event->matches(QKeySequence::Paste)) return box_.PasteText();
  const QString typed = event->text();
  if (!isReadOnly() && typed.size() == 1 && typed[0].isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string byte = qvtwin::FromQString(typed);
    // A character without a code page byte is tested as '?', which a date refuses and other types
    // let through.
    if (!box_.FilterChar(byte.empty() ? '?' : byte[0])) return;
  }
  QLineEdit::keyPressEvent(event);
}

// As the edit field: its own right-click menu leaves it the input.
void QVTInfoField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  box_.PrepareForInput();
}

void QVTInfoField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The menu's commands still work on the text being typed, so opening it must not store that
  // text.
  if (event->reason() == Qt::PopupFocusReason) return;
  box_.StoreText(shellcmd::kTab);
}

void QVTInfoField::contextMenuEvent(QContextMenuEvent* event) {
  ShowFieldContextMenu(*this, box_, event->globalPos());
  event->accept();
}

void QVTInfoField::mousePressEvent(QMouseEvent* event) {
  FieldSite* site = box_.Context().site;
  if (event->button() == Qt::LeftButton) {
    if (!box_.IsEditable() || (site != nullptr && site->IsBusy())) return;
    // While the box is not yet the focus control, a click on its DField goes to the owner and the
    // line edit does not see it. PrepareForInput makes the box the focus control, after which
    // clicks set the cursor as usual.
    if (site != nullptr && site->FocusControl() != &box_) {
      if (auto* field = dynamic_cast<DField*>(box_.Item().Binding().GetLinkedField())) {
        if (box_.Owner() != nullptr) box_.Owner()->OnFieldClicked(*field);
        return;
      }
    }
  } else if (event->button() == Qt::RightButton && !box_.IsEditable()) {
    return;
  }
  QLineEdit::mousePressEvent(event);
}

// ---- the arrow button ----

QVTInfoButton::QVTInfoButton(QVTInfoBox& box, QWidget* parent) : QPushButton(parent), box_(box) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void QVTInfoButton::OnClicked() {
  const FieldSite* site = box_.Context().site;
  if (site != nullptr && site->IsBusy()) return;
  CPrintInfoBox& item = box_.InfoItem();
  // The script runs before the owner hears of the button, and 0 means the item has no function.
  if (item.Options().GetClickFunction() != 0 && box_.Context().program != nullptr) {
    box_.Context().program->ExecAt(item.Options().GetClickFunction());
  }
  if (box_.Owner() != nullptr) box_.Owner()->OnInfoButton(item);
}

void QVTInfoButton::mouseDoubleClickEvent(QMouseEvent* event) {
  OnClicked();
  event->accept();
}

// A raised face with a triangle pointing right, dimmed while disabled.
void QVTInfoButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton face;
  face.initFrom(this);
  if (isDown()) face.state |= QStyle::State_Sunken;
  painter.drawPrimitive(QStyle::PE_PanelButtonCommand, face);
  QStyleOption arrow;
  arrow.initFrom(this);
  const QRect inner = rect().adjusted(3, 3, -3, -3);
  // A quarter comes off each side, so a 20 pixel button has an inner square of 14 and an arrow of
  // 14 - 3 - 3 = 8.
  arrow.rect = inner.adjusted(inner.width() / 4, inner.height() / 4, -inner.width() / 4, -inner.height() / 4);
  painter.drawPrimitive(QStyle::PE_IndicatorArrowRight, arrow);
}

// ---- the box ----

QVTInfoBox::QVTInfoBox(CPrintInfoBox& item, FieldContext context, QWidget* parent)
    : QObject(parent), QVTFieldFormat(item, context), info_(item) {
  laidOut_ = item.Frame().GetBounds();
  edit_ = new QVTInfoField(*this, parent);
  // Has to come before ApplyItemLook and ShowText, which leave the widget alone while no window is
  // set.
  SetWindow(edit_, this);
  TakeDisplayText(true);
  CRect inner = item.Frame().GetBounds();
  inner.left += item.Look().GetTextOffsetX();
  inner.right -= item.Look().GetTextOffsetX();
  QRect device = context.site != nullptr ? context.site->DeviceRect(inner) : QRect(0, 0, 100, 20);
  const int side = device.height();
  const QRect square(device.right() - side + 1, device.top(), side, side);
  // right() is the last column inside: for x 0, width 100 and height 20 it is 99, so the square
  // covers 80 to 99 and the edit part 0 to 79.
  device.setRight(device.right() - side);
  edit_->setGeometry(device);
  edit_->setReadOnly(!item.IsEdit(context.userLevel));
  ApplyItemLook();
  ShowText(Text());
  button_ = new QVTInfoButton(*this, parent);
  button_->setGeometry(square);
  button_->setEnabled(false);
  item.Link().SetBoundControl(this);
  edit_->hide();
  button_->hide();
}

QVTInfoBox::~QVTInfoBox() {
  if (FieldSite* site = Context().site) {
    // Taken off the site's lists first, so a later flush does not call a box whose parts are gone.
    site->CancelRefresh(this);
    site->ForgetFocusControl(this);
  }
  // Parts the page's window has not already taken down.
  delete edit_.data();
  delete button_.data();
}

bool QVTInfoBox::HasFocus() const { return edit_ != nullptr && edit_->hasFocus(); }

void QVTInfoBox::PrepareForInput() {
  if (edit_ == nullptr) return;
  if (TypeClass() == kFieldNumeric) {
    CItemLock hold(Item().Lock());
    // Starts from text_ and leaves the modified mark cleared, so a number that is only visited is
    // not stored as typed.
    ShowText(fieldrules::FocusedNumberText(Text(), Item().Settings().GetFormatFlags()));
  }
  if (FieldSite* site = Context().site) site->SetFocusControl(this);
  if (!edit_->hasSelectedText()) edit_->selectAll();
}

void QVTInfoBox::SetEditable(bool unlock) {
  const bool editable = unlock && Owner() != nullptr && Owner()->MayEdit(Item());
  SetEditStateValue(editable ? kEditable : kLocked);
  if (edit_ != nullptr) edit_->setReadOnly(EditState() >= 0);
  if (button_ != nullptr) button_->setEnabled(EditState() < 0);
  // The associated item follows.
  if (CPrintData* other = info_.Link().GetCoField(); other != nullptr && other->Link().GetBoundControl() != nullptr) {
    // The other control gets the request and not this box's result, so it may unlock while this
    // one stays locked.
    if (unlock)
      other->Link().GetBoundControl()->Unlock();
    else
      other->Link().GetBoundControl()->Lock();
  }
}

int QVTInfoBox::InPlaceState() {
  if (edit_ == nullptr || !edit_->isVisible() || !(laidOut_ == Item().Frame().GetBounds())) return 0;
  // Asking for the state has a side effect: the text of a selected item is selected as well. The 0
  // above means hidden or moved since layout.
  if (Item().Frame().IsSelected()) edit_->selectAll();
  return EditState();
}

bool QVTInfoBox::CanCopy() { return edit_ != nullptr && edit_->hasSelectedText(); }

bool QVTInfoBox::CanPaste() { return !QApplication::clipboard()->text().isEmpty(); }

void QVTInfoBox::GetText(CString& text) {
  if (edit_ != nullptr) text = qvtwin::FromQString(edit_->text());
}

void QVTInfoBox::SetText(const CString& text) {
  if (DBFieldBase* field = Item().Binding().GetLinkedField()) {
    CItemLock hold(Item().Lock());
    field->Copy(text.c_str());
  }
  ShowField(true);
}

void QVTInfoBox::Detach() {
  if (Item().Link().GetBoundControl() == this) Item().Link().SetBoundControl(nullptr);
  // The box deletes itself, so the caller must not use it after this call.
  delete this;
}

void QVTInfoBox::TakeFocus() {
  if (edit_ != nullptr) edit_->TakeFocus();
}

CPrintItem* QVTInfoBox::BoundItem() { return &Item(); }

void QVTInfoBox::SetShown(bool shown) {
  if (edit_ != nullptr) edit_->setVisible(shown);
  if (button_ != nullptr) button_->setVisible(shown);
}

void QVTInfoBox::Select(int how) {
  if (edit_ == nullptr) return;
  // A positive value selects one character at that zero-based position: 3 selects the fourth.
  if (how == 0)
    edit_->selectAll();
  else if (how > 0)
    edit_->setSelection(how, 1);
  else
    edit_->deselect();
}

void QVTInfoBox::HighlightAsKey(bool on) {
  if (edit_ != nullptr) SetKeyHighlight(*edit_, on);
}

void QVTInfoBox::ItemValueChanged() {
  // Only queued, since DeferRefresh may be called from any thread, while a refresh touches
  // widgets.
  if (FieldSite* site = Context().site) site->DeferRefresh(this);
}

// The answer tells that a function was run, not how it ended.
bool QVTInfoBox::SaveValue() {
  if (info_.Options().GetSelectFunction() == 0 || Context().program == nullptr) return false;
  Context().program->ExecAt(info_.Options().GetSelectFunction());
  return true;
}

int QVTInfoBox::PlCheck() { return info_.PlCheck(); }

CString QVTInfoBox::PlText() { return info_.GetPlText(); }
