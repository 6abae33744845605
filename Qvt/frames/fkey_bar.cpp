// The function-key bar, its buttons and their toggle marks.
#include "Qvt/frames/fkey_bar.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <string>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

const QColor kOnColor(0, 200, 0);
const QColor kOffColor(200, 0, 0);
// The smallest size the label font is taken down to, and the room kept free at either
// side of the label inside the button.
constexpr qreal kSmallestLabelPoints = 5.0;
constexpr int kLabelSideRoom = 2;

// Drops trailing blanks only: "F3-Druck   " gives "F3-Druck", and blanks inside a label stay.
QString ShownLabel(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

}  // namespace

// For 3 and "Druck", three blanks follow "F3-Druck"; a label of eight characters or more gets
// none.
QString FKeyButtonText(int number, std::string_view label) {
  // A longer text is cut, as it would be in the label field.
  const QString prefix = QStringLiteral("F%1-").arg(number);
  QString text = prefix + qvtwin::ToQString(label.substr(0, kFKeyLabelChars));
  while (text.size() < prefix.size() + 8) text += u' ';
  return text;
}

// Runs while the button is still under construction, so it relies only on the button's finished
// QWidget part. As a child widget it is destroyed along with the button.
QVTFKeyTop::QVTFKeyTop(CFKeyButton& button) : QWidget(&button), button_(button) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(button.rect());
  show();
}

void QVTFKeyTop::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect r = rect();
  switch (button_.Mark()) {
    case ToggleMark::kOn:
      painter.setPen(kOnColor);
      // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
      // without the shrink they would fall outside the overlay and be clipped.
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      break;
    case ToggleMark::kOff: {
      painter.setPen(kOffColor);
      const QRect inner = r.adjusted(2, 2, -3, -3);
      painter.drawLine(inner.topLeft(), inner.bottomRight());
      painter.drawLine(inner.bottomLeft(), inner.topRight());
      break;
    }
    case ToggleMark::kNone:
      break;
  }
}

CFKeyButton::CFKeyButton(int number, QWidget* parent)
    : QPushButton(parent), number_(number), overlay_(new QVTFKeyTop(*this)) {
  setFocusPolicy(Qt::NoFocus);  // the keys stay with the mask
  qvtwin::SetControlId(this, number);
  SetLabel("");
}

void CFKeyButton::SetMark(ToggleMark mark) {
  mark_ = mark;
  // The button never paints the mark itself, so the overlay is what must be repainted.
  overlay_->update();
}

void CFKeyButton::SetLabel(std::string_view label) { setText(FKeyButtonText(number_, label)); }

// Works on a copy, so the button's own font stays the starting point and a wider button gets its
// larger label back. A 78-pixel button leaves 74 for the text; the size drops by half a point
// until that fits or 5 points are reached, where a label may still be too wide.
QFont CFKeyButton::LabelFont() const {
  QFont fitted = font();
  const int room = width() - 2 * kLabelSideRoom;
  const QString shown = ShownLabel(text());
  qreal points = fitted.pointSizeF();
  if (points <= 0) return fitted;  // a pixel-sized font: left as it is
  while (points > kSmallestLabelPoints && QFontMetrics(fitted).horizontalAdvance(shown) > room) {
    points -= 0.5;
    fitted.setPointSizeF(points);
  }
  return fitted;
}

void CFKeyButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style then draws the button face alone; with the text left in, the label would appear
  // twice, once unfitted.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setFont(LabelFont());
  const QPalette::ColorRole role = QPalette::ButtonText;
  style()->drawItemText(&painter, rect().adjusted(kLabelSideRoom, 0, -kLabelSideRoom, 0), Qt::AlignCenter,
                        option.palette, isEnabled(), ShownLabel(text()), role);
}

void CFKeyButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  // No layout manages the overlay, so it has to follow the button's size here.
  overlay_->setGeometry(rect());
}

FKeyBar::FKeyBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  for (int n = 1; n <= kButtons; ++n) {
    auto* button = new CFKeyButton(n, this);
    // The callback is looked up at the click, so it may be set or replaced after the bar is built;
    // while it is empty a click does nothing.
    QObject::connect(button, &QPushButton::clicked, this, [this, n] {
      if (onPressed) onPressed(n);
    });
    buttons_[static_cast<std::size_t>(n - 1)] = button;
  }
  PlaceButtons();
}

CFKeyButton* FKeyBar::Button(int number) const {
  if (number < 1 || number > kButtons) return nullptr;
  return buttons_[static_cast<std::size_t>(number - 1)];
}

void FKeyBar::SetLabel(int number, const CString& text) {
  // Sets the text as given, prefix included, without the cutting and padding of the button's own
  // SetLabel.
  if (CFKeyButton* button = Button(number)) button->setText(qvtwin::ToQString(text));
}

CString FKeyBar::DefaultLabel(int number) { return "F" + std::to_string(number) + "-        "; }

void FKeyBar::Reset() {
  for (CFKeyButton* button : buttons_) {
    button->setEnabled(false);
    button->SetMark(ToggleMark::kNone);
    button->SetLabel("");
  }
}

void FKeyBar::resizeEvent(QResizeEvent* /*event*/) { PlaceButtons(); }

// At a width of 800 the step is 80: button 1 starts at 2, button 2 at 82, each 78 wide. The
// division rounds down, so up to nine pixels stay free at the right.
void FKeyBar::PlaceButtons() {
  const int step = width() / kButtons;
  for (int i = 0; i < kButtons; ++i)
    buttons_[static_cast<std::size_t>(i)]->setGeometry(kEdge + i * step, 0, step - kEdge, kHeight);
}
