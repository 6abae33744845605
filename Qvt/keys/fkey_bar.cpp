// The function-key bar and its buttons. The buttons take no focus, so a click leaves the
// focus control as it was and the key acts there.
#include "Qvt/keys/fkey_bar.h"

#include <QPainter>
#include <QResizeEvent>

#include "Qvt/keys/command_table.h"
#include "Qvt/keys/key_filter.h"
#include "platform/window/keys.h"
#include "platform/window/text.h"

namespace {

const QColor kOnColor(0, 200, 0);
const QColor kOffColor(200, 0, 0);

}  // namespace

QString FKeyButtonText(int number, std::string_view label) {
  // The label field holds at most eleven characters: a longer text is cut, as it would be
  // in the field.
  std::string_view cut = label.substr(0, kLabelSize - 1);
  QString text = QStringLiteral("F%1-").arg(number) + qvtwin::ToQString(cut);
  while (text.size() < QStringLiteral("F%1-").arg(number).size() + 8) text += u' ';
  return text;
}

QVTFKeyTop::QVTFKeyTop(CFKeyButton& button) : QWidget(&button), button_(button) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(button.rect());
  show();
}

void QVTFKeyTop::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QRect r = rect();
  switch (button_.Mark()) {
    case ToggleMark::kOn:
      painter.setPen(kOnColor);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      break;
    case ToggleMark::kOff: {
      painter.setPen(kOffColor);
      QRect inner = r.adjusted(2, 2, -3, -3);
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
  setFocusPolicy(Qt::NoFocus);
  SetLabel("");
  connect(this, &QPushButton::clicked, this, [this] { Press(); });
}

void CFKeyButton::SetMark(ToggleMark mark) {
  mark_ = mark;
  overlay_->update();
}

void CFKeyButton::SetLabel(std::string_view label) { setText(FKeyButtonText(number_, label)); }

void CFKeyButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  overlay_->setGeometry(rect());
}

void CFKeyButton::Press() {
  int vk = qvtwin::kVkF1 + number_ - 1;
  QWidget* target = nullptr;
  if (FunctionKeyHost* host = FindKeyHost(this)) target = host->FocusControlWidget();
  if (target == nullptr) target = parentWidget();
  if (target == nullptr) return;
  target->setFocus(Qt::OtherFocusReason);
  // As if the key had been pressed there: no modifiers.
  TranslateFunctionKey(target, vk, false, false);
}

FKeyBar::FKeyBar(QWidget* parent) : QWidget(parent) {
  for (int n = 1; n <= kButtonCount; ++n) buttons_[static_cast<std::size_t>(n - 1)] = new CFKeyButton(n, this);
  setFixedHeight(kFKeyBarHeight);
  Reset();
}

void FKeyBar::Reset() {
  for (CFKeyButton* button : buttons_) {
    button->setEnabled(false);
    button->SetMark(ToggleMark::kNone);
    button->SetLabel("");
  }
}

void FKeyBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = event->size().width();
  for (int i = 0; i < kButtonCount; ++i) {
    int left = width * i / kButtonCount;
    int right = width * (i + 1) / kButtonCount;
    buttons_[static_cast<std::size_t>(i)]->setGeometry(left, 0, right - left, kFKeyBarHeight);
  }
}
