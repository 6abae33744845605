/*
 * Joins a Qt line edit to the text, format and store rules of QVTFieldFormat. Gaining the focus
 * runs PrepareForInput, which shows the value in its input form; losing it stores the text and
 * shows numbers in display form again. Changes of the item's value go to the site as deferred
 * refreshes. The edit state decides whether the line edit is read-only, and SetEditState and
 * SetShown carry it over.
 */
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/frames/keyboard_keeper.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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

namespace {
// Shrinks the item's bounds by its text offsets on all four sides and converts them to device
// units. With an offset of 2, a top of 100 and bottom of 80 become 98 and 82; with the two
// swapped, 82 and 98. Without a site the result is an empty rectangle.
QRect InnerRect(const CPrintData& item, const FieldContext& context) {
  CRect bounds = item.Frame().GetBounds();
  const int dx = item.Look().GetTextOffsetX();
  const int dy = item.Look().GetTextOffsetY();
  bounds.left += dx;
  bounds.right -= dx;
  // Mask units run y up: the inner edge of the top is below it.
  if (bounds.top > bounds.bottom) {
    bounds.top -= dy;
    bounds.bottom += dy;
  } else {
    bounds.top += dy;
    bounds.bottom -= dy;
  }
  return context.site != nullptr ? context.site->DeviceRect(bounds) : QRect();
}

}  // namespace

QVTFieldEdit::QVTFieldEdit(CPrintData& item, FieldContext context, QWidget* parent)
    : QLineEdit(parent), QVTFieldFormat(item, context) {
  SetWindow(this, this);
  // Kept so that InPlaceState can tell when the item has since been moved or resized.
  laidOut_ = item.Frame().GetBounds();
  itemEditable_ = item.IsEdit(context.userLevel);
  TakeDisplayText(true);
  setGeometry(InnerRect(item, context));
  setReadOnly(!itemEditable_);
  ApplyItemLook();
  setFocusPolicy(Qt::StrongFocus);
  ShowText(Text());
  item.Link().SetBoundControl(this);
  hide();
}

QVTFieldEdit::~QVTFieldEdit() {
  if (FieldSite* site = Context().site) {
    // The site may hold this control in its refresh list and as its focus control; both entries
    // must go before the object does.
    site->CancelRefresh(this);
    site->ForgetFocusControl(this);
  }
}

// Gives 0 when hidden or when the item's bounds differ from those it was laid out with, as the
// control then no longer covers the item. Otherwise it gives the edit state and, for a selected
// item, also selects the text.
int QVTFieldEdit::InPlaceState() {
  if (!isVisible() || !(laidOut_ == Item().Frame().GetBounds())) return 0;
  if (Item().Frame().IsSelected()) selectAll();
  return EditState();
}

bool QVTFieldEdit::CanPaste() { return !QApplication::clipboard()->text().isEmpty(); }

void QVTFieldEdit::GetText(CString& text) { text = qvtwin::FromQString(this->text()); }

void QVTFieldEdit::SetText(const CString& text) {
  if (DBFieldBase* field = Item().Binding().GetLinkedField()) {
    CItemLock hold(Item().Lock());
    field->Copy(text.c_str());
  }
  // Runs after the block above has released the item's lock.
  ShowField(true);
}

void QVTFieldEdit::Detach() {
  // Off the refresh list before it goes: the window must not call it again.
  if (FieldSite* site = Context().site) site->CancelRefresh(this);
  delete this;
}

void QVTFieldEdit::TakeFocus() {
  if (!MayTakeKeyboard(*this)) {
    // Focused once its window is activated again.
    if (FieldSite* site = Context().site) site->SetFocusControl(this);
    return;
  }
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  // Called directly because a field that already has the focus gets no new focus-in event.
  PrepareForInput();
}

CPrintItem* QVTFieldEdit::BoundItem() { return &Item(); }

// Without an owner to grant editing, the field stays locked.
void QVTFieldEdit::Unlock() {
  FieldOwner* owner = Context().owner;
  SetEditState(owner != nullptr && owner->MayEdit(Item()) ? fieldstate::kEditable : fieldstate::kLocked);
}

void QVTFieldEdit::ItemValueChanged() {
  // A hidden field takes the new text at once; a shown one keeps its text, and so what is being
  // typed, until the deferred refresh.
  if (!visible_) TakeDisplayText(false);
  if (FieldSite* site = Context().site) site->DeferRefresh(this);
}

int QVTFieldEdit::PlCheck() {
  // Only items that are also a CPrintControl have this check; other data items answer 0, and an
  // empty text in PlText.
  auto* control = dynamic_cast<CPrintControl*>(&Item());
  return control != nullptr ? control->PlCheck() : 0;
}

CString QVTFieldEdit::PlText() {
  auto* control = dynamic_cast<CPrintControl*>(&Item());
  return control != nullptr ? control->GetPlText() : CString();
}

void QVTFieldEdit::HighlightAsKey(bool on) { SetKeyHighlight(*this, on); }

void QVTFieldEdit::SetEditState(int state) {
  SetEditStateValue(state);
  // Only a negative state permits typing; 0 and above make the line edit read-only.
  setReadOnly(EditState() >= 0);
}

void QVTFieldEdit::SetShown(bool shown) {
  // Set before the early return, so the read-only flag follows the edit state even when the
  // visibility stays the same. visible_ is a flag of its own because Qt's isVisible is also false
  // while a parent is hidden.
  setReadOnly(EditState() >= 0);
  if (shown == visible_) return;
  visible_ = shown;
  if (!shown) deselect();
  setVisible(shown);
}

void QVTFieldEdit::Select(int how) {
  if (how == 0) {
    selectAll();
  } else if (how > 0) {
    setSelection(how, 1);
  } else {
    deselect();
  }
}

void QVTFieldEdit::PrepareForInput() {
  CString text = Text();
  // Text typed but not yet stored wins over the last shown value, so a refused number is still
  // there to correct when the focus returns.
  if (isModified()) text = qvtwin::FromQString(this->text());
  if (TypeClass() == kFieldNumeric) {
    CItemLock hold(Item().Lock());
    text = fieldrules::FocusedNumberText(text, Item().Settings().GetFormatFlags());
  }
  ShowText(text);
  if (FieldSite* site = Context().site) site->SetFocusControl(this);
  // A selection that is already there is kept.
  if (!hasSelectedText()) selectAll();
}

std::intptr_t QVTFieldEdit::OnCommandKey(int key, int command) {
  if (command <= 0 || Context().site == nullptr) return 0;
  return Context().site->KeyCommand(key, command);
}

void QVTFieldEdit::keyPressEvent(QKeyEvent* event) {
  // Down opens the list of a combo box linked to this field.
  if (event->key() == Qt::Key_Down) {
    // If no linked list opens, the key goes on to the normal handling below.
    CPrintData* linked = Item().Link().GetCoField();
    if (dynamic_cast<CPrintComboBox*>(linked) != nullptr && linked->Link().GetBoundControl() != nullptr &&
        linked->Link().GetBoundControl()->OpenList()) {
      return;
    }
  }
  // The keyboard's clipboard commands follow the field's rules, not the line edit's.
  if (event->matches(QKeySequence::Cut)) return CutText();
  if (event->matches(QKeySequence::Copy)) return CopyText();
  if (event->matches(QKeySequence::Paste)) return PasteText();
  const QString typed = event->text();
  // Only a single printable character without Ctrl or Alt is filtered; Backspace and the arrow
  // keys go straight to the line edit.
  if (!isReadOnly() && typed.size() == 1 && typed[0].isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string byte = qvtwin::FromQString(typed);
    // The filter tests one byte of the converted text; a character whose conversion yields nothing
    // is tested as '?'.
    if (!FilterChar(byte.empty() ? '?' : byte[0])) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// A menu that pops up over the field (its own right-click menu) leaves it the input: the
// field neither stores nor prepares again for it.
void QVTFieldEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  PrepareForInput();
}

void QVTFieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  deselect();
  // Another window taking the focus (the refusal's own message) leaves a number the field
  // cannot hold as typed, for the person to correct when the focus comes back.
  if (event->reason() == Qt::ActiveWindowFocusReason && !InputRefusal().empty()) return;
  StoreText(shellcmd::kTab);
  // Brings back the display form that PrepareForInput replaced with the input form.
  if (TypeClass() == kFieldNumeric) ShowField(false);
}

void QVTFieldEdit::mousePressEvent(QMouseEvent* event) {
  const bool busy = Context().site != nullptr && Context().site->IsBusy();
  if (event->button() == Qt::LeftButton) {
    if (!itemEditable_ || EditState() != kEditable || busy) return;
    auto* field = dynamic_cast<DField*>(Item().Binding().GetLinkedField());
    // The owner hears of the click before Qt places the cursor.
    if (field != nullptr && Context().owner != nullptr) Context().owner->OnFieldClicked(*field);
  } else if (event->button() == Qt::RightButton && EditState() != kEditable) {
    // Only the press is dropped: Qt delivers the context menu as a separate event, so a locked
    // field still offers Copy.
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void QVTFieldEdit::contextMenuEvent(QContextMenuEvent* event) {
  ShowFieldContextMenu(*this, *this, event->globalPos());
  event->accept();
}
