// Dialog and the modal runner. The stack of running modal dialogs and the queue of test
// answers belong to the GUI thread.
#include "platform/window/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <deque>
#include <vector>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtwin {

namespace {

// Entries turn null when their dialog is destroyed, so readers must test them. The vector is never
// freed, so it stays usable while the process shuts down.
std::vector<QPointer<QDialog>>& ModalStack() {
  static auto* stack = new std::vector<QPointer<QDialog>>;
  return *stack;
}

std::deque<std::function<void(QDialog&)>>& ModalAnswers() {
  static auto* answers = new std::deque<std::function<void(QDialog&)>>;
  return *answers;
}

}  // namespace

Dialog::Dialog(int template_id, QWidget* parent) : QDialog(parent), template_id_(template_id) {}

Dialog::~Dialog() = default;

int Dialog::DoModal() { return RunModal(*this); }

void Dialog::ShowModeless() {
  setModal(false);
  show();
}

// Calls done() directly: accept() and reject() lead to OnOK and OnCancel, whose defaults call
// EndDialog, so using them here would recurse without end.
void Dialog::EndDialog(int result) { done(result); }

QWidget* Dialog::Item(int id) const { return FindControl(this, id); }

void Dialog::SetItemText(int id, std::string_view text) {
  QWidget* item = Item(id);
  QString value = ToQString(text);
  if (auto* label = dynamic_cast<QLabel*>(item)) {
    label->setText(value);
  } else if (auto* line = dynamic_cast<QLineEdit*>(item)) {
    line->setText(value);
  } else if (auto* edit = dynamic_cast<QPlainTextEdit*>(item)) {
    edit->setPlainText(value);
  } else if (auto* button = dynamic_cast<QAbstractButton*>(item)) {
    button->setText(value);
  }
}

std::string Dialog::ItemText(int id) const {
  QWidget* item = Item(id);
  if (auto* label = dynamic_cast<QLabel*>(item)) return FromQString(label->text());
  if (auto* line = dynamic_cast<QLineEdit*>(item)) return FromQString(line->text());
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(item)) return FromQString(edit->toPlainText());
  if (auto* button = dynamic_cast<QAbstractButton*>(item)) return FromQString(button->text());
  return {};
}

void Dialog::EnableItem(int id, bool enable) {
  if (QWidget* item = Item(id)) item->setEnabled(enable);
}

QPushButton* Dialog::MakeButton(int id, const QString& text, bool is_default) {
  auto* button = new QPushButton(text, this);
  SetControlId(button, id);
  // Qt makes buttons in a dialog auto-default unless told otherwise; a focused Cancel would then
  // take Enter from the default button.
  button->setAutoDefault(is_default);
  button->setDefault(is_default);
  connect(button, &QPushButton::clicked, this, [this, id] { Dispatch(id); });
  return button;
}

void Dialog::Dispatch(int id) {
  if (id == kIdOk) {
    OnOK();
  } else if (id == kIdCancel) {
    OnCancel();
  } else {
    OnCommand(id);
  }
}

void Dialog::SetTimer(int id, int milliseconds) {
  // Without this, setting a running timer again would lose its Qt id and leave it firing with no
  // way to stop it.
  KillTimer(id);
  timers_[id] = startTimer(milliseconds);
}

void Dialog::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  killTimer(it->second);
  timers_.erase(it);
}

void Dialog::showEvent(QShowEvent* event) {
  if (!initialized_) {
    // Set before the call, so a show event arriving inside OnInitDialog does not run it twice.
    initialized_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void Dialog::timerEvent(QTimerEvent* event) {
  for (const auto& [id, qt_id] : timers_) {
    if (qt_id == event->timerId()) {
      OnTimer(id);
      // Leaves at once because OnTimer may set or kill timers, which changes the map being walked.
      return;
    }
  }
  QDialog::timerEvent(event);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
  if (OnKeyPress(event)) return;
  QDialog::keyPressEvent(event);
}

// Qt calls accept() and reject() for its own closing paths, the window's close button included. An
// override of OnOK or OnCancel that does not call EndDialog therefore keeps the dialog open.
void Dialog::accept() { OnOK(); }

void Dialog::reject() { OnCancel(); }

int RunModal(QDialog& dialog) {
  ModalStack().push_back(&dialog);
  if (!ModalAnswers().empty()) {
    auto answer = std::move(ModalAnswers().front());
    // Taken off before the loop starts, so each answer serves one dialog: with answers A and B
    // queued, a dialog opened while A runs gets B.
    ModalAnswers().pop_front();
    QPointer<QDialog> target(&dialog);
    // The zero timer fires only once exec() below processes events, when the dialog is already
    // running.
    QTimer::singleShot(0, &dialog, [answer = std::move(answer), target] {
      if (target) answer(*target);
    });
  }
  int result = dialog.exec();
  // Nested loops end innermost first, so the last entry is this call's own.
  ModalStack().pop_back();
  return result;
}

QDialog* ActiveModalDialog() {
  auto& stack = ModalStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // Skips dialogs destroyed before their RunModal returned: with the stack holding X and then a
    // null entry, the answer is X.
    if (*it) return it->data();
  }
  return nullptr;
}

void AnswerNextModal(std::function<void(QDialog&)> answer) {
  ModalAnswers().push_back(std::move(answer));
}

Dialog* FindDialog(int template_id) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = dynamic_cast<Dialog*>(widget);
    if (dialog != nullptr && dialog->isVisible() && dialog->TemplateId() == template_id)
      return dialog;
  }
  return nullptr;
}

bool ClickControl(const QWidget* root, int id) {
  auto* button = FindControlAs<QAbstractButton>(root, id);
  if (button == nullptr) return false;
  // Runs the button's handlers before returning, so a click that opens a modal dialog returns only
  // after that dialog closes. Qt ignores the click on a disabled button, and the result is still
  // true.
  button->click();
  return true;
}

}  // namespace qvtwin
