#include "Qvt/frames/fkey_bar.h"

#include <QPushButton>
#include <string>

#include "platform/window/ids.h"
#include "platform/window/text.h"

FKeyBar::FKeyBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  for (int n = 1; n <= kButtons; ++n) {
    auto* button = new QPushButton(this);
    button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the mask
    qvtwin::SetControlId(button, n);
    button->setText(qvtwin::ToQString(DefaultLabel(n)));
    QObject::connect(button, &QPushButton::clicked, this, [this, n] {
      if (onPressed) onPressed(n);
    });
    buttons_[static_cast<std::size_t>(n - 1)] = button;
  }
  PlaceButtons();
}

QPushButton* FKeyBar::Button(int number) const {
  if (number < 1 || number > kButtons) return nullptr;
  return buttons_[static_cast<std::size_t>(number - 1)];
}

void FKeyBar::SetLabel(int number, const CString& text) {
  if (QPushButton* button = Button(number)) button->setText(qvtwin::ToQString(text));
}

CString FKeyBar::DefaultLabel(int number) { return "F" + std::to_string(number) + "-        "; }

void FKeyBar::resizeEvent(QResizeEvent* /*event*/) { PlaceButtons(); }

void FKeyBar::PlaceButtons() {
  const int step = width() / kButtons;
  for (int i = 0; i < kButtons; ++i)
    buttons_[static_cast<std::size_t>(i)]->setGeometry(kEdge + i * step, 0, step - kEdge, kHeight);
}
