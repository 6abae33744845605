// The in-place editor (text_edit.h).
#include "Morv/ui/text_edit.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace morvui {

// Shows a frameless line editor whose size follows its text and font. Setting a format applies the
// font and then refits, and every text change refits again. Enter and Escape go out through the
// report functions, while other keys reach the base class.
CTextEdit::CTextEdit(QWidget* parent, QPoint at, const CCharFormat& format, TextEditReports reports)
    : QLineEdit(parent), format_(format), reports_(std::move(reports)) {
  qvtwin::SetControlId(this, kEditorControlId);
  setObjectName(QString::number(kEditorControlId));
  setFrame(false);
  move(at);
  resize(15, std::max(1, FormatHeightPixels() * 12 / 10));
  ApplyFormat();
  connect(this, &QLineEdit::textChanged, this, [this] { Fit(); });
  show();
}

int CTextEdit::FormatHeightPixels() const {
  // Twips (1/1440 inch) into this device's pixels.
  const int twips = format_.yHeight > 0 ? format_.yHeight : 200;
  // Without a height, 200 twips (10 points) apply: at 96 dpi 200 * 96 / 1440 gives 13 pixels,
  // rounded down.
  return std::max(1, twips * logicalDpiY() / 1440);
}

void CTextEdit::ApplyFormat() {
  QFont font(qvtwin::ToQString(format_.szFaceName));
  font.setPixelSize(FormatHeightPixels());
  setFont(font);
  Fit();
}

void CTextEdit::Fit() {
  const QFontMetrics metrics(font());
  // Two widths of M stay free, so the next character fits before the refit.
  const int width = metrics.horizontalAdvance(text()) + 2 * metrics.horizontalAdvance(QLatin1Char('M'));
  resize(width, std::max(1, FormatHeightPixels() * 3 / 2));
  update();
}

void CTextEdit::SetFormat(const CCharFormat& format) {
  format_ = format;
  ApplyFormat();
}

CString CTextEdit::Text() const { return CString(qvtwin::FromQString(text())); }

void CTextEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Returns right after the report, since committing may end this editor.
    if (reports_.commit) reports_.commit();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    if (reports_.cancel) reports_.cancel();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace morvui
