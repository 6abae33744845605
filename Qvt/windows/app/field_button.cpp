/*
 * Shows a print item as a Qt button, either a push button or a check box or radio button whose
 * state mirrors the linked database field. ShowButton carries the value from item to widget, Store
 * and OnClicked carry it back to the field. shownField_ remembers the field's content at the last
 * display, by which Store recognises a change made elsewhere. The site handles deferred refreshes
 * and the focus control, and the item's lock covers access to its text and field.
 */
#include "Qvt/windows/app/field_button.h"
#include "Qvt/frames/keyboard_keeper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cstdlib>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_format.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

using namespace fieldcode;

QVTFieldButton::QVTFieldButton(CPrintButton& item, FieldContext context, QWidget* parent)
    : QPushButton(parent), item_(item), context_(context) {
  setText(qvtwin::ToQString(item.Options().GetCaption()));
  setFont(ItemFont(item));
  if (context_.site != nullptr) setGeometry(context_.site->DeviceRect(item.Frame().GetBounds()));
  setFocusPolicy(Qt::StrongFocus);
  // Starts disabled and hidden; Unlock enables it.
  setEnabled(false);
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
  item.Link().SetBoundControl(this);
  ShowButton(true);
  hide();
}

QVTFieldButton::~QVTFieldButton() {
  // The item may have been bound to another control by now, whose binding must survive. The calls
  // to the site below keep it from using a destroyed button.
  if (item_.Link().GetBoundControl() == this) item_.Link().SetBoundControl(nullptr);
  if (context_.site != nullptr) {
    context_.site->CancelRefresh(this);
    context_.site->ForgetFocusControl(this);
  }
}

bool QVTFieldButton::IsCheckKind() const {
  return (item_.Options().GetStyle() & (kButtonCheckBox | kButtonRadio)) != 0;
}

// Takes "J" or a number: strtol yields 0 for empty or other non-numeric text, so "" and "N" are
// unchecked, "2" is undetermined and any other number, such as "1", is checked.
QVTFieldButton::CheckState QVTFieldButton::StateOfText(const CString& text) {
  if (text == "J") return kChecked;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value == 0) return kUnchecked;
  if (value == 2) return kUndetermined;
  return kChecked;
}

void QVTFieldButton::ShowButton(bool recalculate) {
  if (recalculate) item_.CalcFormat(context_.program);
  {
    CItemLock hold(item_.Lock());
    text_ = item_.GetText();
    shownField_ = FieldData();
  }
  if (IsCheckKind()) {
    CString trimmed = text_;
    // For a text of blanks only the search gives npos, and the erase empties it, which reads as
    // unchecked.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    state_ = StateOfText(trimmed);
  } else {
    setText(qvtwin::ToQString(text_));
  }
  update();
}

CString QVTFieldButton::FieldData() const {
  const DBFieldBase* field = item_.Binding().GetLinkedField();
  return field != nullptr && field->GetData() != nullptr ? CString(field->GetData()) : CString();
}

// Writes the shown value to the linked field and returns that field, or null without one. The
// field is also returned when nothing was written.
DBFieldBase* QVTFieldButton::Store() {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  if (field == nullptr) return nullptr;
  CItemLock hold(item_.Lock());
  // A click stores at once; a field that changed since the button showed it got its value
  // from a script meanwhile, which the button shows only at its next refresh: it keeps it.
  if (FieldData() != shownField_) return field;
  if (IsCheckKind()) {
    if (auto* dfield = dynamic_cast<DField*>(field)) {
      dfield->Copy(static_cast<double>(state_));
    } else {
      field->Format(static_cast<double>(state_));
    }
    text_ = field->GetData() != nullptr ? CString(field->GetData()) : CString();
  } else {
    text_ = qvtwin::FromQString(text());
    field->Copy(text_.c_str());
  }
  // Takes the new content as the shown one, so that the next Store does not mistake this write for
  // someone else's change.
  shownField_ = FieldData();
  return field;
}

void QVTFieldButton::OnClicked() {
  if (context_.site != nullptr && context_.site->IsBusy()) return;
  if (!IsCheckKind()) {
    if (context_.owner != nullptr) context_.owner->OnPushButton(item_);
    return;
  }
  if (DBFieldBase* field = item_.Binding().GetLinkedField()) {
    // Unchecked becomes 1; checked and undetermined both become 0, so a click never leads to the
    // undetermined state.
    const double opposite = state_ == kUnchecked ? 1 : 0;
    CItemLock hold(item_.Lock());
    if (auto* dfield = dynamic_cast<DField*>(field)) {
      dfield->Copy(opposite);
    } else {
      field->Format(opposite);
    }
  }
  // Comes after the field is written and the lock released, so the item's click handling already
  // finds the new value. ShowButton then picks up whatever that handling changed.
  item_.OnClicked(context_.program);
  ShowButton(true);
}

// A check kind answers with its state as a single digit, not with its caption.
void QVTFieldButton::GetText(CString& text) {
  text = IsCheckKind() ? CString(1, static_cast<char>('0' + state_)) : qvtwin::FromQString(this->text());
}

// Writes to the field and lets ShowButton bring the value back; without a linked field the given
// text is not kept.
void QVTFieldButton::SetText(const CString& text) {
  if (DBFieldBase* field = item_.Binding().GetLinkedField()) {
    CItemLock hold(item_.Lock());
    field->Copy(text.c_str());
  }
  ShowButton(true);
}

void QVTFieldButton::Detach() {
  if (context_.site != nullptr) context_.site->CancelRefresh(this);
  // Neither this method nor its caller may touch the button afterwards.
  delete this;
}

void QVTFieldButton::TakeFocus() {
  if (MayTakeKeyboard(*this)) setFocus(Qt::OtherFocusReason);
  // The site is told even if the keyboard focus was not taken.
  if (context_.site != nullptr) context_.site->SetFocusControl(this);
}

CPrintItem* QVTFieldButton::BoundItem() { return &item_; }

void QVTFieldButton::Unlock() {
  editState_ = kEditable;
  // The owner's permission matters only for check kinds, which change a field; without an owner
  // they stay locked. A push button is always unlocked here.
  if (IsCheckKind() && (context_.owner == nullptr || !context_.owner->MayEdit(item_))) editState_ = kLocked;
  setEnabled(editState_ < 0);
}

void QVTFieldButton::Lock() {
  editState_ = kLocked;
  setEnabled(false);
}

void QVTFieldButton::HighlightAsKey(bool on) { SetKeyHighlight(*this, on); }

void QVTFieldButton::ItemValueChanged() {
  if (context_.site != nullptr) context_.site->DeferRefresh(this);
}

// Marks the label beside a check box or radio button, keeping its hit point, and has the site
// repaint that area. Push buttons are left alone.
void QVTFieldButton::Highlight(bool on) {
  if (label_ == nullptr || !IsCheckKind()) return;
  label_->Frame().SetHit(on ? 1 : 0, label_->Frame().GetHitPoint());
  if (context_.site != nullptr) context_.site->InvalidateItem(label_->Frame().GetBounds());
}

void QVTFieldButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  if (context_.site != nullptr) context_.site->SetFocusControl(this);
  Highlight(true);
}

void QVTFieldButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  // Leaving the button stores its value, unless the field has changed since it was shown.
  Store();
  Highlight(false);
}

// While locked the button takes no mouse input (a disabled window gets none anyway).
void QVTFieldButton::mousePressEvent(QMouseEvent* event) {
  if (editState_ == kLocked) return;
  QPushButton::mousePressEvent(event);
}

void QVTFieldButton::mouseReleaseEvent(QMouseEvent* event) {
  if (editState_ == kLocked) return;
  QPushButton::mouseReleaseEvent(event);
}

// The base handler is left out: Qt would treat the double click as another press, and the release
// after it would click once more.
void QVTFieldButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (editState_ == kLocked) return;
  // A double click counts as a second click.
  OnClicked();
  event->accept();
}

void QVTFieldButton::paintEvent(QPaintEvent* event) {
  if (!IsCheckKind()) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  // Check kinds draw the caption from the options, because the item's text holds their value. The
  // state flags are added after initFrom, which sets option.state anew.
  option.text = qvtwin::ToQString(item_.Options().GetCaption());
  option.state |= state_ == kChecked        ? QStyle::State_On
                  : state_ == kUndetermined ? QStyle::State_NoChange
                                            : QStyle::State_Off;
  const bool radio = (item_.Options().GetStyle() & kButtonRadio) != 0;
  painter.drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
}
