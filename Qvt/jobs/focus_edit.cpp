// The edit commands on the focused line edit.
#include "Qvt/jobs/focus_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include "platform/text/codepage.h"

namespace {

// The focused line edit that is no combo box's edit part.
QLineEdit* FocusPlainEdit() {
  QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // The edit part of a combo box has the combo box as its parent. With no widget focused the cast
  // already gives null.
  if (edit == nullptr || qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) return nullptr;
  return edit;
}

QString FromAnsi(const CString& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}

}  // namespace

QLineEdit* FindFocusEdit() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  // An editable combo box is the focus proxy of its edit part, so the focus widget is then the
  // combo box itself.
  if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->isEditable())
    return combo->lineEdit();
  return nullptr;
}

void TypeIntoFocusEdit(const CString& text) {
  if (QLineEdit* edit = FindFocusEdit()) TypeIntoEdit(*edit, text);
}

void TypeIntoEdit(QLineEdit& edit, const CString& text) {
  for (const QChar c : FromAnsi(text)) {
    // Key code 0 leaves only the text for the edit to act on, so its length limit holds as for
    // typing. sendEvent delivers before it returns, which lets the event live on the stack.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
  }
}

bool CopyFromFocusEdit(bool cut) {
  QLineEdit* edit = FocusPlainEdit();
  if (edit == nullptr || !edit->hasSelectedText()) return false;
  const QString text = edit->text();
  const int start = edit->selectionStart();
  const int length = static_cast<int>(edit->selectedText().size());
  QApplication::clipboard()->setText(text.mid(start, length));
  if (cut) {
    // setText moves the caret to the end and clears the modified flag, so both are set after it.
    // Cutting 3 characters at 2 from "abcdef" leaves "abf" with the caret at 2.
    edit->setText(text.left(start) + text.mid(start + length));
    edit->setCursorPosition(start);
    edit->setModified(true);
  }
  return true;
}

bool PasteIntoFocusEdit() {
  QLineEdit* edit = FocusPlainEdit();
  if (edit == nullptr) return false;
  const QString clip = QApplication::clipboard()->text();
  if (clip.isNull()) return false;
  // Without a line break indexOf gives -1, and left(-1) keeps the whole text.
  const QString inserted = clip.left(static_cast<int>(clip.indexOf(QRegularExpression("[\r\n]"))));
  const QString text = edit->text();
  int start = edit->cursorPosition();
  int end = start;
  // Without a selection start equals end and nothing is dropped: "X" at caret 1 of "abcd" gives
  // "aXbcd", over a selected "bc" it gives "aXd".
  if (edit->hasSelectedText()) {
    start = edit->selectionStart();
    end = start + static_cast<int>(edit->selectedText().size());
  }
  edit->setText(text.left(start) + inserted + text.mid(end));
  edit->setModified(true);
  edit->selectAll();
  return true;
}
