// ErrorMessage: dialog 604, a text of 255 x 20 dialog units above an OK button.
#include "Qvtappl/ui/error_message.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/window/ids.h"

// Builds a label and an OK button; OnInitDialog fills the label, and the modeless_ flag set by
// Create decides whether OK hides the window or ends the modal run.
ErrorMessage::ErrorMessage(const std::string& text, QWidget* parent)
    : qvtwin::Dialog(604, parent), text_(text) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(this);
  qvtwin::SetControlId(label, 1000);
  label->setWordWrap(true);
  label->setMinimumSize(380, 32);
  layout->addWidget(label);
  layout->addWidget(MakeButton(qvtwin::kIdOk, "OK", true), 0, Qt::AlignHCenter);
}

void ErrorMessage::Create() {
  modeless_ = true;
  setAttribute(Qt::WA_DeleteOnClose);
  ShowModeless();
}

void ErrorMessage::OnInitDialog() {
  SetItemText(1000, text_);
  if (modeless_) SetTimer(1, kCloseAfterMs);
}

void ErrorMessage::OnOK() {
  if (modeless_) {
    // Hidden, not closed: the timer keeps running and its close() still frees the object.
    hide();
  } else {
    EndDialog(qvtwin::kIdOk);
  }
}

void ErrorMessage::OnCancel() { OnOK(); }

void ErrorMessage::OnTimer(int id) {
  // Stopped first, so that the timer fires only once.
  KillTimer(id);
  close();  // WA_DeleteOnClose frees the object
}
