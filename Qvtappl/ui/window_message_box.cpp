// The box is a QMessageBox; the style's low four bits choose the buttons, the next four
// the icon, and 0x100 makes the second button the default, as message-box styles have it.
#include "Qvtappl/ui/window_message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "Qvtappl/program/main_window.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/message_target.h"
#include "platform/window/text.h"

namespace {

struct BoxButton {
  QMessageBox::StandardButton qt;
  int id;
  const char* text;  // as the system's boxes label it
};

const BoxButton kBoxButtons[] = {
    {QMessageBox::Ok, 1, "OK"},
    {QMessageBox::Cancel, 2, "Abbrechen"},
    {QMessageBox::Abort, 3, "Abbrechen"},
    {QMessageBox::Retry, 4, "Wiederholen"},
    {QMessageBox::Ignore, 5, "Ignorieren"},
    {QMessageBox::Yes, 6, "Ja"},
    {QMessageBox::No, 7, "Nein"},
};

QMessageBox::StandardButtons BoxButtonsOf(int style) {
  switch (style & 0x0F) {
    case 1: return QMessageBox::Ok | QMessageBox::Cancel;
    case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4: return QMessageBox::Yes | QMessageBox::No;
    case 5: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon BoxIconOf(int style) {
  switch (style & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowBoxOnGuiThread(const std::string& text, int style, CallMeBack* owner) {
  QWidget* parent = nullptr;
  if (auto* target = dynamic_cast<qvtwin::MessageTarget*>(owner != nullptr ? owner : GetQVTMainWnd()))
    parent = target->Widget();
  // The boxes of the system carry no title of their own (a caller never gives one).
  QMessageBox box(BoxIconOf(style), QString(), qvtwin::ToQString(text), BoxButtonsOf(style), parent);
  std::vector<QAbstractButton*> order;
  for (const BoxButton& button : kBoxButtons) {
    if (QAbstractButton* shown = box.button(button.qt)) {
      qvtwin::SetControlId(shown, button.id);
      shown->setText(QString::fromUtf8(button.text));
      order.push_back(shown);
    }
  }
  if ((style & 0x300) == 0x100 && order.size() > 1)
    box.setDefaultButton(static_cast<QPushButton*>(order[1]));
  int answer = qvtwin::RunModal(box);
  for (const BoxButton& button : kBoxButtons) {
    if (answer == button.qt) return button.id;
  }
  return (style & 0x0F) == 4 ? 7 : 2;  // closed without a button
}

}  // namespace

WindowMessageBoxes::WindowMessageBoxes() : previous_(SetMessageBoxHandler(this)) {}

WindowMessageBoxes::~WindowMessageBoxes() { SetMessageBoxHandler(previous_); }

int WindowMessageBoxes::Show(const std::string& text, int style, CallMeBack* owner) {
  if (!qvtwin::HasGuiThread()) {
    if (previous_ != nullptr) return previous_->Show(text, style, owner);
    return (style & 0x0F) == 4 ? kIdNo : kIdOk;
  }
  return static_cast<int>(
      qvtwin::RunOnGuiThread([&]() -> std::intptr_t { return ShowBoxOnGuiThread(text, style, owner); }));
}
