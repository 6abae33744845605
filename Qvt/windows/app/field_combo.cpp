/*
 * Keeps a Qt combo box and the item's bound field in step. The field is the source of what is
 * shown: a choice, a paste and SetText copy into it under the item's lock and then call ShowField
 * to read it back, while typed text waits for Store or the loss of focus. listOpen_ is the shared
 * guard: while it is set, GetText, SetText, Store and the focus-out handler leave text and field
 * alone. The site receives deferred refreshes, focus changes and key commands, so the control must
 * sign off there before it is destroyed.
 */
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/frames/keyboard_keeper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_format.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 21;
}  // namespace

// The item's edit right for this user level fixes at construction whether there is a line edit at
// all; the methods below therefore test lineEdit() for null. The control starts hidden and
// disabled until SetShown and Unlock are called.
QVTFieldComboBox::QVTFieldComboBox(CPrintComboBox& item, FieldContext context, QWidget* parent)
    : QComboBox(parent), item_(item), context_(context) {
  const bool editable = item.IsEdit(context.userLevel);
  setEditable(editable);
  setFont(ItemFont(item));
  setInsertPolicy(QComboBox::NoInsert);
  if (context_.site != nullptr) setGeometry(context_.site->DeviceRect(item.Frame().GetBounds()));
  // A second setting of 5 gives six visible rows before the list scrolls; a negative setting still
  // gives one.
  setMaxVisibleItems(std::max(1, item.Options().GetSecondSetting() + 1));
  setFocusPolicy(Qt::StrongFocus);
  if (QLineEdit* edit = lineEdit()) {
    // A length of 0 or less leaves Qt's own limit in force.
    const int length = item.GetValue().GetLa();
    if (length > 0) edit->setMaxLength(length);
  }
  setEnabled(false);
  // Qt sends activated only for a choice by the user, not for setCurrentIndex, so ShowField cannot
  // set off OnChosen.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnChosen(index); });
  item.Link().SetBoundControl(this);
  ShowField();
  hide();
}

QVTFieldComboBox::~QVTFieldComboBox() {
  // The item's pointer is cleared only if it still names this control; a control bound since then
  // keeps its place.
  if (item_.Link().GetBoundControl() == this) item_.Link().SetBoundControl(nullptr);
  if (context_.site != nullptr) {
    context_.site->CancelRefresh(this);
    context_.site->ForgetFocusControl(this);
  }
}

CString QVTFieldComboBox::WindowText() const { return qvtwin::FromQString(currentText()); }

void QVTFieldComboBox::SetWindowText(const CString& text) {
  if (QLineEdit* edit = lineEdit()) {
    edit->setText(qvtwin::ToQString(text));
  }
}

// Rebuilds the list from the fill function's result, taking one line after another until the text
// is used up or the limit is reached. Without a fill function or a program the list stays empty.
int QVTFieldComboBox::FillList() {
  // Qt's list grows as it needs; the first fill only notes that storage was reserved.
  reserved_ = true;
  // Clearing and adding entries can move the current index and change the edit text; the signals
  // of these passing states are held back, and ShowField at the end restores the field's value.
  const QSignalBlocker quiet(this);
  clear();
  SetWindowText(text_);
  // The first setting is the highest index, so 9 allows ten entries, and 0 or a negative value
  // allows one.
  const int limit = std::max(0, item_.Options().GetFirstSetting()) + 1;
  if (item_.Options().GetFillFunction() != 0 && context_.program != nullptr) {
    CString lines;
    {
      const SString result = context_.program->ExecAtS(item_.Options().GetFillFunction());
      lines.assign(result.GetData(), static_cast<std::size_t>(result.Len()));
    }
    while (!lines.empty() && count() < limit) addItem(qvtwin::ToQString(BreakString(lines)));
  }
  ShowField();
  return count();
}

// Reads the field under the lock and releases it before touching the widget. Null data counts as
// empty text; without a bound field nothing changes.
void QVTFieldComboBox::ShowField() {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  if (field == nullptr) return;
  {
    CItemLock hold(item_.Lock());
    text_ = field->GetData() != nullptr ? CString(field->GetData()) : CString();
  }
  const QSignalBlocker quiet(this);
  // The match ignores letter case, so a field holding "berlin" selects the entry "Berlin".
  // Selecting puts the entry's spelling into the line edit, which is why the field's own text is
  // written after it.
  const int found = findText(qvtwin::ToQString(text_), Qt::MatchFixedString);
  if (found >= 0) setCurrentIndex(found);
  if (isEditable()) SetWindowText(text_);
  update();
}

void QVTFieldComboBox::StoreWindowText() {
  DBFieldBase* field = item_.Binding().GetLinkedField();
  if (field == nullptr) return;
  // Only typed text is stored: a chosen entry was stored as it was chosen, and a drop-down
  // list has no text of its own to type.
  const std::optional<CString> typed = TakeTypedText(lineEdit());
  if (!typed) return;
  CItemLock hold(item_.Lock());
  field->Copy(typed->c_str());
}

// The order matters: the field is stored first so that the select function finds the new value,
// and its lock ends with that block, before the function runs. Enter goes out last, once the value
// is shown.
void QVTFieldComboBox::OnChosen(int index) {
  if (index < 0) return;
  if (DBFieldBase* field = item_.Binding().GetLinkedField()) {
    CItemLock hold(item_.Lock());
    field->Copy(qvtwin::FromQString(itemText(index)).c_str());
  }
  if (item_.Options().GetSelectFunction() != 0 && context_.program != nullptr) {
    // The index counts from zero: choosing the third entry passes 2.
    if (context_.mask != nullptr) context_.mask->Variable(kVarTempReal).real = index;
    context_.program->ExecAt(item_.Options().GetSelectFunction());
  }
  // Shown again after the function, which may itself have changed the field.
  ShowField();
  OnCommandKey(kKeyEnter, shellcmd::kEnter);
}

std::intptr_t QVTFieldComboBox::OnCommandKey(int key, int command) {
  if (command <= 0 || context_.site == nullptr) return 0;
  return context_.site->KeyCommand(key, command);
}

void QVTFieldComboBox::showPopup() {
  FillList();
  // Set before Qt opens the list, because opening moves the focus and focusOutEvent must already
  // know that the list took it.
  listOpen_ = true;
  QComboBox::showPopup();
}

void QVTFieldComboBox::hidePopup() {
  QComboBox::hidePopup();
  listOpen_ = false;
}

// Gives 0 while hidden, else the edit state. Asking also has an effect: the text of a selected
// item becomes fully selected.
int QVTFieldComboBox::InPlaceState() {
  if (!isVisible()) return 0;
  if (item_.Frame().IsSelected() && lineEdit() != nullptr) lineEdit()->selectAll();
  return editState_;
}

// A locked control still copies the selection to the clipboard; only an editable one removes it.
void QVTFieldComboBox::Cut() {
  QLineEdit* edit = lineEdit();
  if (edit == nullptr || !edit->hasSelectedText()) return;
  QApplication::clipboard()->setText(edit->selectedText());
  if (editState_ == kEditable) edit->del();
}

void QVTFieldComboBox::Copy() {
  QLineEdit* edit = lineEdit();
  if (edit != nullptr && edit->hasSelectedText()) QApplication::clipboard()->setText(edit->selectedText());
}

// Replaces the whole field value instead of inserting at the cursor, and takes only the first
// line: "Berlin" followed by a line "Bonn" stores "Berlin".
void QVTFieldComboBox::Paste() {
  const QString clip = QApplication::clipboard()->text();
  if (editState_ != kEditable || clip.isEmpty()) return;
  CString lines = qvtwin::FromQString(clip);
  if (DBFieldBase* field = item_.Binding().GetLinkedField()) {
    CItemLock hold(item_.Lock());
    field->Copy(BreakString(lines).c_str());
  }
  ShowField();
  if (QLineEdit* edit = lineEdit()) edit->selectAll();
}

bool QVTFieldComboBox::CanCopy() { return lineEdit() != nullptr && lineEdit()->hasSelectedText(); }

bool QVTFieldComboBox::CanPaste() { return !QApplication::clipboard()->text().isEmpty(); }

// The caller's text stays as it was while the list is open or when no field is bound.
void QVTFieldComboBox::GetText(CString& text) {
  if (!listOpen_ && item_.Binding().GetLinkedField() != nullptr) text = WindowText();
}

void QVTFieldComboBox::SetText(const CString& text) {
  if (listOpen_) return;
  if (DBFieldBase* field = item_.Binding().GetLinkedField()) {
    CItemLock hold(item_.Lock());
    field->Copy(text.c_str());
  }
  ShowField();
}

// Destroys the object, so it must have been created with new and the caller must not use it
// afterwards.
void QVTFieldComboBox::Detach() {
  if (context_.site != nullptr) context_.site->CancelRefresh(this);
  delete this;
}

// Reports a change to the site even if nothing was typed; with the list open it only returns the
// field.
DBFieldBase* QVTFieldComboBox::Store(int /*command*/) {
  if (!listOpen_) {
    StoreWindowText();
    if (context_.site != nullptr) context_.site->SetChanged();
  }
  return item_.Binding().GetLinkedField();
}

void QVTFieldComboBox::TakeFocus() {
  if (MayTakeKeyboard(*this)) setFocus(Qt::OtherFocusReason);
  // Registered even when the keyboard may not be taken, so the site still knows which control is
  // meant to have the focus.
  if (context_.site != nullptr) context_.site->SetFocusControl(this);
}

CPrintItem* QVTFieldComboBox::BoundItem() { return &item_; }

void QVTFieldComboBox::Unlock() {
  // Without an owner to grant editing, the control stays locked.
  editState_ = context_.owner != nullptr && context_.owner->MayEdit(item_) ? kEditable : kLocked;
  setEnabled(editState_ < 0);
}

void QVTFieldComboBox::Lock() {
  editState_ = kLocked;
  setEnabled(false);
}

// 0 selects everything, a positive value the one character at that zero-based position (3 selects
// the fourth), a negative value nothing.
void QVTFieldComboBox::Select(int how) {
  QLineEdit* edit = lineEdit();
  if (edit == nullptr) return;
  if (how == 0)
    edit->selectAll();
  else if (how > 0)
    edit->setSelection(how, 1);
  else
    edit->deselect();
}

bool QVTFieldComboBox::OpenList() {
  if (listOpen_) return false;
  TakeFocus();
  showPopup();
  return true;
}

void QVTFieldComboBox::ItemValueChanged() {
  if (context_.site != nullptr) context_.site->DeferRefresh(this);
}

int QVTFieldComboBox::PlCheck() { return item_.PlCheck(); }

CString QVTFieldComboBox::PlText() { return item_.GetPlText(); }

void QVTFieldComboBox::HighlightAsKey(bool on) { SetKeyHighlight(*this, on); }

void QVTFieldComboBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // With the list closed these keys open it instead of stepping through the entries; with it
      // open they go to Qt.
      if (!listOpen_) {
        showPopup();
        event->accept();
        return;
      }
      break;
    case Qt::Key_Escape:
      QComboBox::keyPressEvent(event);
      // Puts the field's value back over anything typed before the command moves on.
      ShowField();
      OnCommandKey(kKeyEscape, shellcmd::kBackTab);  // Escape steps back as Shift-Tab does
      return;
    default:
      break;
  }
  QComboBox::keyPressEvent(event);
}

void QVTFieldComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (context_.site != nullptr) context_.site->SetFocusControl(this);
  if (QLineEdit* edit = lineEdit()) edit->selectAll();
}

void QVTFieldComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (listOpen_) return;  // the list itself took the focus
  StoreWindowText();
}

void QVTFieldComboBox::mousePressEvent(QMouseEvent* event) {
  if (editState_ == kLocked || (context_.site != nullptr && context_.site->IsBusy())) return;
  if (event->button() == Qt::LeftButton && context_.site != nullptr &&
      context_.site->FocusControl() != this) {
    // The first click on a control without the focus goes to the owner instead of opening the
    // list. Once the site names this control as the focus control, clicks reach Qt and the list
    // drops down.
    if (auto* field = dynamic_cast<DField*>(item_.Binding().GetLinkedField())) {
      if (context_.owner != nullptr) context_.owner->OnFieldClicked(*field);
      return;
    }
  }
  QComboBox::mousePressEvent(event);
}

void QVTFieldComboBox::wheelEvent(QWheelEvent* event) {
  if (editState_ == kLocked) return;
  QComboBox::wheelEvent(event);
}
