/*
 * Builds the message bar and the single-step dialog in code, converting the player's texts to and
 * from Qt strings. Ask fills two disabled fields from one step, runs the dialog modally and turns
 * its result into a Choice. The buttons end that loop through done with the choice plus
 * kResultBase, so Ask must subtract the same offset.
 */
#include "Qvt/makro/makro_windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/window/text.h"

namespace {

// The dialog's results are offset so that closing it (result 0) is told apart from "&Go".
constexpr int kResultBase = 100;

}  // namespace

QVTMakroMsg::QVTMakroMsg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      text_(new QLabel(this)) {
  // The bar may appear while a macro types; taking the activation would pull the focus from the
  // field that gets the keys.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 4, 1);
  layout->addWidget(text_, 1);
  // Three small buttons of the bar; nothing is attached to them.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(this);
    button->setFixedSize(22, 22);
    button->setEnabled(i == 1);
    layout->addWidget(button);
  }
  resize(630, 26);
}

void QVTMakroMsg::SetText(const std::string& text) { text_->setText(qvtwin::ToQString(text)); }

std::string QVTMakroMsg::Text() const { return qvtwin::FromQString(text_->text()); }

CSSTDlg::CSSTDlg(const std::string& title, QWidget* parent)
    : QDialog(parent, Qt::Tool), kind_(new QLineEdit(this)), text_(new QLineEdit(this)) {
  setWindowTitle(qvtwin::ToQString(title));
  kind_->setEnabled(false);
  text_->setEnabled(false);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Aktion :"), this), 0, 0);
  grid->addWidget(kind_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Argum.:"), this), 1, 0);
  grid->addWidget(text_, 1, 1, 1, 3);
  const std::pair<const char*, Choice> buttons[] = {
      {"&Step", kStep}, {"Sk&ip", kSkip}, {"Sto&p", kStop}, {"&Go", kGo}};
  int column = 0;
  for (const auto& [label, choice] : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(label), this);
    button->setAutoDefault(false);
    // The choice is copied into the lambda because the click arrives after the loop variable is
    // gone; "&Step" ends the dialog with 101.
    connect(button, &QPushButton::clicked, this, [this, c = choice] { done(kResultBase + c); });
    grid->addWidget(button, 2, column++);
  }
}

std::string CSSTDlg::KindName(int kind) {
  switch (kind) {
    case kMakroKeyStroke: return "TASTE";
    case kMakroMenu: return "MENUE";
    case kMakroExec: return "AUSF\xDCHREN";
    case kMakroMessage: return "NACHRICHT";
    case kMakroInput: return "EINGABE";
    case kMakroComment: return "KOMMENTAR";
    // The empty step and unknown kinds show as an empty name.
    default: return {};
  }
}

CSSTDlg::Choice CSSTDlg::Ask(const MakroMessage& step, QWidget* mainWindow) {
  kind_->setText(qvtwin::ToQString(KindName(step.kind)));
  text_->setText(qvtwin::ToQString(step.text));
  // Must come before the position is worked out, which needs the width for the new texts.
  adjustSize();
  if (mainWindow != nullptr) {
    const QPoint topRight = mainWindow->mapToGlobal(QPoint(mainWindow->width(), 0));
    move(topRight.x() - frameGeometry().width(), topRight.y());
  }
  const int result = exec();
  // Closing the dialog gives 0, below the base, and so counts as stop; 103 becomes kSkip.
  if (result < kResultBase) return kStop;
  return static_cast<Choice>(result - kResultBase);
}
