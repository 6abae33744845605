// Small controls the item pages share: texts in the code page of the documents, number
// edits with the class library's range messages, and multi-line script texts that are
// stored as typed.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "Qvtappl/tools/tools_string.h"

namespace morvpages {

inline constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

QString ToQ(const CString& text);
CString ToC(const QString& text);

// A one-line text edit named `name`.
QLineEdit* NewTextEdit(QWidget* parent, const QString& name, const CString& text);

// A check box named `name`.
QCheckBox* NewCheck(QWidget* parent, const QString& name, const QString& caption, bool on);

// A number edit: digits only (with `negative`, a leading sign too).
QLineEdit* NewNumberEdit(QWidget* parent, const QString& name, std::int32_t value, bool negative);
// The edit's number when it holds one in [low, high].
std::optional<std::int32_t> NumberIn(const QLineEdit& edit, std::int32_t low, std::int32_t high);
// The class library's messages for a refused number.
QString RangeMessage(std::int32_t low, std::int32_t high);
QString IntegerMessage();

// A multi-line text. Line ends show as typed and are stored as CR LF; a text that reads as
// it opened is stored back byte for byte (a lone CR or LF in it survives).
class ScriptText : public QPlainTextEdit {
 public:
  ScriptText(QWidget* parent, const QString& name, const CString& text);
  CString Value() const;

 private:
  CString original_;
  QString shown_;
};

}  // namespace morvpages
