#include "Qvt/windows/app/field_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QThread>
#include <cstdlib>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_format.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

using namespace fieldcode;

QVTFieldButton::QVTFieldButton(CPrintButton& item, FieldContext context, QWidget* parent)
    : QPushButton(parent), item_(item), context_(context) {
  setText(qvtwin::ToQString(item.GetCaption()));
  setFont(ItemFont(item));
  if (context_.site != nullptr) setGeometry(context_.site->DeviceRect(item.GetBounds()));
  setFocusPolicy(Qt::StrongFocus);
  setEnabled(false);
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
  item.SetBoundControl(this);
  ShowButton(true);
  hide();
}

QVTFieldButton::~QVTFieldButton() {
  if (item_.GetBoundControl() == this) item_.SetBoundControl(nullptr);
  if (context_.site != nullptr) {
    context_.site->CancelRefresh(this);
    context_.site->ForgetFocusControl(this);
  }
}

bool QVTFieldButton::IsCheckKind() const {
  return (item_.GetStyle() & (kButtonCheckBox | kButtonRadio)) != 0;
}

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
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    state_ = StateOfText(trimmed);
  } else {
    setText(qvtwin::ToQString(text_));
  }
  update();
}

CString QVTFieldButton::FieldData() const {
  const DBFieldBase* field = item_.GetLinkedField();
  return field != nullptr && field->GetData() != nullptr ? CString(field->GetData()) : CString();
}

DBFieldBase* QVTFieldButton::Store() {
  DBFieldBase* field = item_.GetLinkedField();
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
  shownField_ = FieldData();
  return field;
}

void QVTFieldButton::OnClicked() {
  if (context_.site != nullptr && context_.site->IsBusy()) return;
  if (!IsCheckKind()) {
    Pass(kPushButton, &item_);
    return;
  }
  if (DBFieldBase* field = item_.GetLinkedField()) {
    const double opposite = state_ == kUnchecked ? 1 : 0;
    CItemLock hold(item_.Lock());
    if (auto* dfield = dynamic_cast<DField*>(field)) {
      dfield->Copy(opposite);
    } else {
      field->Format(opposite);
    }
  }
  item_.OnClicked(context_.program);
  ShowButton(true);
}

intptr_t QVTFieldButton::Pass(int code, void* first) {
  return context_.application != nullptr ? context_.application->Call(code, first, nullptr) : 0;
}

intptr_t QVTFieldButton::Call(int code, void* first, void* second) {
  Q_ASSERT(QThread::currentThread() == qApp->thread());
  QWidget* self = this;
  switch (code) {
    case kInPlace: return isVisible() ? editState_ : 0;
    case kGetText:
      *static_cast<CString*>(first) =
          IsCheckKind() ? CString(1, static_cast<char>('0' + state_)) : qvtwin::FromQString(text());
      return 0;
    case kSetText:
      if (DBFieldBase* field = item_.GetLinkedField()) {
        CItemLock hold(item_.Lock());
        field->Copy(static_cast<const CString*>(first)->c_str());
      }
      ShowButton(true);
      return 0;
    case kDetach:
      if (context_.site != nullptr) context_.site->CancelRefresh(this);
      delete this;
      return 0;
    case kRefresh:
      ShowButton(second == nullptr);
      return reinterpret_cast<intptr_t>(&text_);
    case kStore: return reinterpret_cast<intptr_t>(Store());
    case kTakeFocus:
      setFocus(Qt::OtherFocusReason);
      if (context_.site != nullptr) context_.site->SetFocusControl(this);
      return reinterpret_cast<intptr_t>(self);
    case kItem: return reinterpret_cast<intptr_t>(&item_);
    case kHide: hide(); return reinterpret_cast<intptr_t>(self);
    case kShow: show(); return reinterpret_cast<intptr_t>(self);
    case kEditState: return editState_;
    case kUnlock:
      // A push button serves every user; a value button only one who may edit it.
      editState_ = kEditable;
      if (IsCheckKind() && Pass(kAsEditItem, &item_) == 0) editState_ = kLocked;
      setEnabled(editState_ < 0);
      return 0;
    case kLock:
      editState_ = kLocked;
      setEnabled(false);
      return 0;
    case kItemValueChanged:
      if (context_.site != nullptr) context_.site->DeferRefresh(this);
      return 0;
    default: return Pass(code, first);
  }
}

void QVTFieldButton::Highlight(bool on) {
  if (label_ == nullptr || !IsCheckKind()) return;
  label_->SetHit(on ? 1 : 0, label_->GetHitPoint());
  if (context_.site != nullptr) context_.site->InvalidateItem(label_->GetBounds());
}

void QVTFieldButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  if (context_.site != nullptr) context_.site->SetFocusControl(this);
  Highlight(true);
}

void QVTFieldButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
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
  option.text = qvtwin::ToQString(item_.GetCaption());
  option.state |= state_ == kChecked        ? QStyle::State_On
                  : state_ == kUndetermined ? QStyle::State_NoChange
                                            : QStyle::State_Off;
  const bool radio = (item_.GetStyle() & kButtonRadio) != 0;
  painter.drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
}
