/*
 * Converts between document values and the edits that show them, for the pages to load and store.
 * Number edits filter typing, but the pages still have to pass their text through NumberIn before
 * using it.
 */
#include "Morv/ui/pages/page_controls.h"

#include <QRegularExpressionValidator>

#include "platform/window/text.h"

namespace morvpages {

QString ToQ(const CString& text) { return qvtwin::ToQString(text); }
CString ToC(const QString& text) { return qvtwin::FromQString(text); }

QLineEdit* NewTextEdit(QWidget* parent, const QString& name, const CString& text) {
  auto* edit = new QLineEdit(ToQ(text), parent);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* NewCheck(QWidget* parent, const QString& name, const QString& caption, bool on) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(on);
  return box;
}

QLineEdit* NewNumberEdit(QWidget* parent, const QString& name, std::int32_t value, bool negative) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setObjectName(name);
  // Both patterns also match an empty text, and the signed one a lone "-", so the validator does
  // not guarantee a number.
  const QString pattern = negative ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
  if (negative) edit->setAlignment(Qt::AlignRight);
  return edit;
}

std::optional<std::int32_t> NumberIn(const QLineEdit& edit, std::int32_t low, std::int32_t high) {
  bool ok = false;
  // Parsing in 64 bits lets the range test catch overflow: "2147483648" parses, then exceeds
  // kMaxInt and yields nullopt. An empty text fails the parse itself.
  const qlonglong value = edit.text().trimmed().toLongLong(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

QString RangeMessage(std::int32_t low, std::int32_t high) {
  return QStringLiteral("Geben Sie eine ganze Zahl zwischen %1 und %2 ein.").arg(low).arg(high);
}

QString IntegerMessage() { return QStringLiteral("Geben Sie eine ganze Zahl ein."); }

ScriptText::ScriptText(QWidget* parent, const QString& name, const CString& text)
    : QPlainTextEdit(parent), original_(text) {
  setObjectName(name);
  QString shown = ToQ(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setPlainText(shown);
  // Read back from the editor because it may normalise line ends; Value must compare with the text
  // in that same form.
  shown_ = toPlainText();
}

CString ScriptText::Value() const {
  // Compares content, so an edit that was undone by hand still returns the original bytes. After a
  // real change all line ends become CR LF.
  if (toPlainText() == shown_) return original_;
  QString typed = toPlainText();
  typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToC(typed);
}

}  // namespace morvpages
