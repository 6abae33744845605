/*
 * Reads the slots once when the dialog is made, shows each as a button and ends at the first
 * click. That click copies a text between current_ and one entry of texts_, in the direction save_
 * gives. The caller fetches the result with Current() afterwards.
 */
#include "Qvt/dialogs/load_save_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// Line ends become blanks in a copy, so "A\nB" in slot 3 shows as "&3 - A B" and the slot keeps
// its text.
QString SlotLabel(int slot, const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return QStringLiteral("&%1 - ").arg(slot) + qvtwin::ToQString(shown);
}

}  // namespace

// ReadSlotFile gets the member fileName_, declared before texts_, because the parameter has been
// moved from by then.
QVTLoadSaveDlg::QVTLoadSaveDlg(std::string fileName, std::string current, bool save,
                               QWidget* parent)
    : QDialog(parent), fileName_(std::move(fileName)), current_(std::move(current)), save_(save),
      texts_(ReadSlotFile(fileName_)) {
  setWindowTitle(QStringLiteral("Laden/Speichern"));
  auto* layout = new QVBoxLayout(this);
  auto* currentLabel = new QLabel(qvtwin::ToQString(current_), this);
  currentLabel->setObjectName("current");
  qvtwin::SetControlId(currentLabel, 1019);
  layout->addWidget(currentLabel);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto* button = new QPushButton(SlotLabel(slot, texts_[static_cast<std::size_t>(slot)]), this);
    button->setObjectName(QStringLiteral("slot%1").arg(slot));
    qvtwin::SetControlId(button, 1020 + slot);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, slot] { OnSlot(slot); });
  }
}

void QVTLoadSaveDlg::OnSlot(int slot) {
  std::string& text = texts_[static_cast<std::size_t>(slot)];
  if (save_) {
    text = current_;
    // A slot file that cannot be written is not reported; the slots stay as they were.
    (void)WriteSlotFile(fileName_, texts_);
  } else {
    current_ = text;
  }
  accept();
}
