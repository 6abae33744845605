#include "Qvt/windows/app/field_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_context_menu.h"
#include "Qvt/windows/app/field_rules.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {
QRect InnerRect(const CPrintData& item, const FieldContext& context) {
  CRect bounds = item.GetBounds();
  const int dx = item.GetTextOffsetX();
  const int dy = item.GetTextOffsetY();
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
  laidOut_ = item.GetBounds();
  itemEditable_ = item.IsEdit(context.userLevel);
  TakeDisplayText(true);
  setGeometry(InnerRect(item, context));
  setReadOnly(!itemEditable_);
  ApplyItemLook();
  setFocusPolicy(Qt::StrongFocus);
  ShowText(Text());
  item.SetBoundControl(this);
  hide();
}

QVTFieldEdit::~QVTFieldEdit() {
  if (FieldSite* site = Context().site) {
    site->CancelRefresh(this);
    site->ForgetFocusControl(this);
  }
}

intptr_t QVTFieldEdit::Pass(int code, void* first) {
  CallMeBack* application = Context().application;
  return application != nullptr ? application->Call(code, first, nullptr) : 0;
}

intptr_t QVTFieldEdit::Call(int code, void* first, void* second) {
  // Workers reach controls only through the main frame, on the GUI thread.
  Q_ASSERT(QThread::currentThread() == qApp->thread());
  switch (code) {
    case kInPlace: {
      if (!isVisible() || !(laidOut_ == Item().GetBounds())) return 0;
      if (Item().IsSelected()) selectAll();
      return EditState();
    }
    case kCut: CutText(); return 0;
    case kCopy: CopyText(); return 0;
    case kPaste: PasteText(); return 0;
    case kUndo:
    case kCanUndo: return 0;
    case kCanCopy:
    case kCanCut: return hasSelectedText() ? 1 : 0;
    case kCanPaste: return QApplication::clipboard()->text().isEmpty() ? 0 : 1;
    case kGetText:
      *static_cast<CString*>(first) = qvtwin::FromQString(text());
      return 0;
    case kSetText:
      if (DBFieldBase* field = Item().GetLinkedField()) {
        CItemLock hold(Item().Lock());
        field->Copy(static_cast<const CString*>(first)->c_str());
      }
      ShowField(true);
      return 0;
    case kDetach:
      // Off the refresh list before it goes: the window must not call it again.
      if (FieldSite* site = Context().site) site->CancelRefresh(this);
      delete this;
      return 0;
    case kRefresh:
      ShowField(second == nullptr);
      return reinterpret_cast<intptr_t>(&Text());
    case kStore: return reinterpret_cast<intptr_t>(StoreText(static_cast<int>(reinterpret_cast<intptr_t>(first))));
    case kTakeFocus:
      if (!hasFocus()) setFocus(Qt::OtherFocusReason);
      PrepareForInput();
      return reinterpret_cast<intptr_t>(static_cast<QWidget*>(this));
    case kItem: return reinterpret_cast<intptr_t>(&Item());
    case kHide: SetShown(false); return reinterpret_cast<intptr_t>(static_cast<QWidget*>(this));
    case kShow: SetShown(true); return reinterpret_cast<intptr_t>(static_cast<QWidget*>(this));
    case kEditState: return EditState();
    case kUnlock:
      SetEditState(Pass(kAsEditItem, &Item()) != 0 ? kEditable : kLocked);
      return 0;
    case kLock: SetEditState(kLocked); return 0;
    case kSelect: Select(static_cast<int>(reinterpret_cast<intptr_t>(first))); return 0;
    case kInvalidate: update(); return 0;
    case kWindowHandle: return reinterpret_cast<intptr_t>(static_cast<QWidget*>(this));
    case kItemValueChanged:
      if (!visible_) TakeDisplayText(false);
      if (FieldSite* site = Context().site) site->DeferRefresh(this);
      return 0;
    case kPlCheck:
      if (auto* control = dynamic_cast<CPrintControl*>(&Item())) return control->PlCheck();
      return 0;
    case kPlText:
      if (auto* control = dynamic_cast<CPrintControl*>(&Item())) {
        return reinterpret_cast<intptr_t>(new CString(control->GetPlText()));
      }
      return reinterpret_cast<intptr_t>(new CString());
    case kBoundField: return reinterpret_cast<intptr_t>(Item().GetLinkedField());
    case kInputRefusal:
      *static_cast<CString*>(first) = InputRefusal();
      return static_cast<CString*>(first)->empty() ? 0 : 1;
    default: return Pass(code, first);
  }
}

void QVTFieldEdit::SetEditState(int state) {
  SetEditStateValue(state);
  setReadOnly(EditState() >= 0);
}

void QVTFieldEdit::SetShown(bool shown) {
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
  if (isModified()) text = qvtwin::FromQString(this->text());
  if (TypeClass() == kFieldNumeric) {
    CItemLock hold(Item().Lock());
    text = fieldrules::FocusedNumberText(text, Item().GetFormatFlags());
  }
  ShowText(text);
  if (FieldSite* site = Context().site) site->SetFocusControl(this);
  if (!hasSelectedText()) selectAll();
}

std::intptr_t QVTFieldEdit::OnCommandKey(int key, int command) {
  if (command <= 0 || Context().site == nullptr) return 0;
  return Context().site->KeyCommand(key, command);
}

void QVTFieldEdit::keyPressEvent(QKeyEvent* event) {
  // Down opens the list of a combo box linked to this field.
  if (event->key() == Qt::Key_Down) {
    CPrintData* linked = Item().GetCoField();
    if (dynamic_cast<CPrintComboBox*>(linked) != nullptr && linked->GetBoundControl() != nullptr &&
        linked->GetBoundControl()->Call(kOpenList, nullptr, nullptr) == 1) {
      return;
    }
  }
  // The keyboard's clipboard commands follow the field's rules, not the line edit's.
  if (event->matches(QKeySequence::Cut)) return CutText();
  if (event->matches(QKeySequence::Copy)) return CopyText();
  if (event->matches(QKeySequence::Paste)) return PasteText();
  const QString typed = event->text();
  if (!isReadOnly() && typed.size() == 1 && typed[0].isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string byte = qvtwin::FromQString(typed);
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
  StoreText(kCommandTab);
  if (TypeClass() == kFieldNumeric) ShowField(false);
}

void QVTFieldEdit::mousePressEvent(QMouseEvent* event) {
  const bool busy = Context().site != nullptr && Context().site->IsBusy();
  if (event->button() == Qt::LeftButton) {
    if (!itemEditable_ || EditState() != kEditable || busy) return;
    if (auto* field = dynamic_cast<DField*>(Item().GetLinkedField())) Pass(kClicked, field);
  } else if (event->button() == Qt::RightButton && EditState() != kEditable) {
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void QVTFieldEdit::contextMenuEvent(QContextMenuEvent* event) {
  ShowFieldContextMenu(*this, *this, event->globalPos());
  event->accept();
}
