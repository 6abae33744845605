/*
 * Implements an edit field and an editable combo box that keep a string copy of their text,
 * refreshed when the focus leaves, so while the user types the copy lags behind the display. Key
 * presses are offered to the key filter and reach Qt's own handling only if it declines them; a
 * command handed to a control directly goes to the key host found from its parent. The combo also
 * registers as focus control of the enclosing client window and withdraws when destroyed.
 */
#include "Qvt/windows/app/typed_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/frames/window_rect.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/key_filter.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {
// Every key but Shift and Ctrl, Alt+F10 as F10, goes through the key filter first.
bool FilterKey(QWidget* widget, const QKeyEvent& event) {
  // Key 0 never reaches the filter. A true result means the key is used up and the caller must not
  // pass it to Qt.
  const int key = FilteredVirtualKey(event);
  return key != 0 && TranslateFunctionKey(widget, key);
}

// Returns 1 once a host was given the command, 0 for a command of zero or less or without a host.
// The lookup starts at the parent, so a host is not sought on the control itself.
std::intptr_t CommandToParent(QWidget* widget, int key, int command) {
  if (command <= 0) return 0;
  FunctionKeyHost* host = FindKeyHost(widget->parentWidget());
  if (host == nullptr) return 0;
  host->SendKeyCommand(key, command);
  return 1;
}
}  // namespace

// Column 1, row 1 is pixel (0, 0): with cells of 8 by 16 pixels, (3, 2) becomes (16, 16).
QPoint CellGridPoint(QPoint point, bool absolute) {
  if (absolute) return point;
  const QSize cell = MaskCellSize();
  return QPoint((point.x() - 1) * cell.width(), (point.y() - 1) * cell.height());
}

// Measures the widget's current font, so a later font change does not alter a width already taken.
// A negative count gives an empty string.
int LettersWidth(const QWidget& widget, int letters) {
  return widget.fontMetrics().horizontalAdvance(QString(std::max(0, letters), QLatin1Char('M')));
}

// ---- the typed edit field ----

QVTTypedEdit::QVTTypedEdit(QWidget* parent) : QLineEdit(parent) { setFocusPolicy(Qt::StrongFocus); }

void QVTTypedEdit::CreateAt(QPoint position, int widthChars, int ownerValue, const CString& text,
                            bool absolute) {
  ownerValue_ = ownerValue;
  widthChars_ = widthChars;
  const QSize cell = MaskCellSize();
  setGeometry(QRect(CellGridPoint(position, absolute), QSize(cell.width() * widthChars, cell.height())));
  text_ = text;
  setText(qvtwin::ToQString(text_));
  show();
}

void QVTTypedEdit::SetText(const CString& text) {
  text_ = text;
  setText(qvtwin::ToQString(text_));
  // Has to follow setText, which resets the modified mark.
  setModified(true);
  show();
}

std::intptr_t QVTTypedEdit::OnCommandKey(int key, int command) { return CommandToParent(this, key, command); }

void QVTTypedEdit::keyPressEvent(QKeyEvent* event) {
  // In a dialog without a key table (the logon) the keys keep the dialog's meaning: Enter
  // presses the default button, Tab moves on, Esc cancels.
  if (FindKeyHost(this) != nullptr && FilterKey(this, *event)) return;
  QLineEdit::keyPressEvent(event);
}

void QVTTypedEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  text_ = qvtwin::FromQString(text());
}

// ---- the typed combo box ----

QVTTypedCombo::QVTTypedCombo(QWidget* parent) : QComboBox(parent) {
  // Creates the inner line edit that the clipboard methods and focusInEvent work on.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::StrongFocus);
}

QVTTypedCombo::~QVTTypedCombo() {
  if (QVTClientWnd* window = ClientWindow(); window != nullptr && window->FocusControl() == this) {
    window->ClearFocusControl();
  }
}

QVTClientWnd* QVTTypedCombo::ClientWindow() const {
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    // Fails for a window whose destruction has already come down to its QWidget part, so a combo
    // deleted as its child does not call into it.
    if (auto* window = dynamic_cast<QVTClientWnd*>(up)) return window;
  }
  return nullptr;
}

void QVTTypedCombo::CreateAt(QPoint position, int widthChars, int ownerValue, const CString& text,
                             bool absolute) {
  ownerValue_ = ownerValue;
  text_ = text;
  QPoint at = CellGridPoint(position, absolute);
  // Cells count from the client area's corner, but the geometry is relative to the parent, hence
  // the shift; absolute points stay as given.
  if (QVTClientWnd* window = ClientWindow(); window != nullptr && !absolute) at += window->ClientArea()->pos();
  const int width = LettersWidth(*this, widthChars);
  dropHeight_ = width;
  setGeometry(QRect(at, QSize(width, sizeHint().height())));
  // The list fills what is left of the square below the edit part.
  const int line = std::max(1, fontMetrics().height());
  // Reads the height set just above. With a width of 120, an edit part of 24 and lines of 16, (120
  // - 24) / 16 gives 6 rows; at least one row remains.
  setMaxVisibleItems(std::max(1, (dropHeight_ - height()) / line));
  setEditText(qvtwin::ToQString(text_));
  show();
  if (QVTClientWnd* window = ClientWindow()) window->SetFocusControl(this);
}

void QVTTypedCombo::Cut() {
  if (QLineEdit* edit = lineEdit()) edit->cut();
}

void QVTTypedCombo::Copy() {
  if (QLineEdit* edit = lineEdit()) edit->copy();
}

void QVTTypedCombo::Paste() {
  if (QLineEdit* edit = lineEdit()) edit->paste();
  // A paste updates the kept text at once, without waiting for the focus to leave.
  text_ = qvtwin::FromQString(currentText());
}

bool QVTTypedCombo::CanCopy() { return lineEdit() != nullptr && lineEdit()->hasSelectedText(); }

bool QVTTypedCombo::CanPaste() { return !QApplication::clipboard()->text().isEmpty(); }

void QVTTypedCombo::TakeFocus() {
  setFocus(Qt::OtherFocusReason);
  if (QVTClientWnd* window = ClientWindow()) window->SetFocusControl(this);
}

std::intptr_t QVTTypedCombo::OnCommandKey(int key, int command) { return CommandToParent(this, key, command); }

void QVTTypedCombo::keyPressEvent(QKeyEvent* event) {
  if (FilterKey(this, *event)) return;
  QComboBox::keyPressEvent(event);
}

void QVTTypedCombo::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  // Drops the selection the base class makes when the focus arrives by Tab, so it must come after
  // that call.
  if (QLineEdit* edit = lineEdit()) edit->deselect();
  if (QVTClientWnd* window = ClientWindow()) window->SetFocusControl(this);
}

void QVTTypedCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  text_ = qvtwin::FromQString(currentText());
}
