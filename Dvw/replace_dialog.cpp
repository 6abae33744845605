/*
 * A search from the cursor selects the next hit in the editor, and a replacement changes the
 * selection only if it is such a hit, then searches on. Replacing all walks the whole document
 * with a cursor of its own and leaves the search position out of account. The editor is asked for
 * anew at each action, so none is kept between two button presses.
 */
#include "Dvw/replace_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "Qvtappl/program/message_box.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

QPushButton* ReplaceButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  qvtwin::SetControlId(button, id);
  return button;
}

}  // namespace

CReplaceDialog::CReplaceDialog(QWidget* parent, std::function<QPlainTextEdit*()> editor)
    : QDialog(parent), editor_(std::move(editor)) {
  setWindowTitle(QStringLiteral("Ersetzen"));
  setModal(false);
  auto* layout = new QGridLayout(this);
  what_ = new QLineEdit(this);
  qvtwin::SetControlId(what_, kIdWhat);
  with_ = new QLineEdit(this);
  qvtwin::SetControlId(with_, kIdWith);
  match_case_ = new QCheckBox(QStringLiteral("Groß-/&Kleinschreibung beachten"), this);
  qvtwin::SetControlId(match_case_, kIdMatchCase);
  layout->addWidget(new QLabel(QStringLiteral("&Suchen nach:"), this), 0, 0);
  layout->addWidget(what_, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("E&rsetzen durch:"), this), 1, 0);
  layout->addWidget(with_, 1, 1);
  layout->addWidget(match_case_, 2, 0, 1, 2);
  QPushButton* next = ReplaceButton(this, kIdFindNext, QStringLiteral("&Weitersuchen"));
  // Return in one of the text fields triggers the default button, so it searches and changes
  // nothing.
  next->setDefault(true);
  QPushButton* replace = ReplaceButton(this, kIdReplace, QStringLiteral("&Ersetzen"));
  QPushButton* all = ReplaceButton(this, kIdReplaceAll, QStringLiteral("&Alle ersetzen"));
  QPushButton* cancel = ReplaceButton(this, qvtwin::kIdCancel, QStringLiteral("Abbrechen"));
  layout->addWidget(next, 0, 2);
  layout->addWidget(replace, 1, 2);
  layout->addWidget(all, 2, 2);
  layout->addWidget(cancel, 3, 2);
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(replace, &QPushButton::clicked, this, [this] { Replace(); });
  connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  // Hiding keeps the dialog and its entries for the next time it is shown.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

// The whole selection must equal the search text: with the case box off "Foo" matches "foo", with
// it on it does not. An empty selection never matches, so an empty search text cannot cause an
// insertion at the cursor.
bool CReplaceDialog::Matches(const QString& selected) const {
  const Qt::CaseSensitivity sensitivity = match_case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return !selected.isEmpty() && selected.compare(what_->text(), sensitivity) == 0;
}

bool CReplaceDialog::FindNext() {
  QPlainTextEdit* editor = editor_();
  if (editor == nullptr || what_->text().isEmpty()) return false;
  const QTextDocument::FindFlags flags = match_case_->isChecked() ? QTextDocument::FindCaseSensitively
                                                                  : QTextDocument::FindFlags();
  // With a hit selected the search starts behind the selection, so repeated calls move on. It does
  // not wrap round at the end of the text.
  const QTextCursor found = editor->document()->find(what_->text(), editor->textCursor(), flags);
  if (found.isNull()) {
    const QString text = QStringLiteral("Der Begriff <%1> wurde nicht gefunden !").arg(what_->text());
    QVTMessageBox(qvtwin::FromQString(text).c_str(), kMbOk | kMbIconInformation);
    return false;
  }
  editor->setTextCursor(found);
  return true;
}

bool CReplaceDialog::Replace() {
  QPlainTextEdit* editor = editor_();
  if (editor == nullptr) return false;
  QTextCursor cursor = editor->textCursor();
  // When the selection is no hit, the first press only searches, and the user sees the hit before
  // it is changed. The result tells whether a further hit was found, not whether something was
  // replaced.
  if (Matches(cursor.selectedText())) {
    cursor.insertText(with_->text());
    editor->setTextCursor(cursor);
  }
  return FindNext();
}

int CReplaceDialog::ReplaceAll() {
  QPlainTextEdit* editor = editor_();
  if (editor == nullptr || what_->text().isEmpty()) return 0;
  const QTextDocument::FindFlags flags = match_case_->isChecked() ? QTextDocument::FindCaseSensitively
                                                                  : QTextDocument::FindFlags();
  QTextCursor edit(editor->document());
  edit.beginEditBlock();
  int count = 0;
  // One cursor makes every change, so that one undo takes them all back.
  QTextCursor found = editor->document()->find(what_->text(), 0, flags);
  while (!found.isNull()) {
    edit.setPosition(found.selectionStart());
    edit.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
    edit.insertText(with_->text());
    ++count;
    // The search goes on behind the inserted text, so the loop ends even if the replacement
    // contains the search text. Replacing "a" by "aa" in "aba" continues at 2, finds the last
    // letter at 3 and gives "aabaa" with a count of 2.
    found = editor->document()->find(what_->text(), edit, flags);
  }
  edit.endEditBlock();
  return count;
}
