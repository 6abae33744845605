// A client window for the key tests: a line edit as its focus control, a function-key
// bar, the window's keys, and a record of the key commands (message 4098) it receives.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "Qvt/keys/client_keys.h"
#include "Qvt/keys/fkey_bar.h"
#include "platform/window/message_target.h"

namespace keystest {

// Counts the key presses that reach it.
class CountingEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  int presses = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++presses;
    QLineEdit::keyPressEvent(event);
  }
};

class TestWindow : public QWidget, public qvtwin::MessageTarget {
 public:
  TestWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new CountingEdit(this);
    bar = new FKeyBar(this);
    layout->addWidget(edit);
    layout->addStretch();
    layout->addWidget(bar);
    keys = std::make_unique<ClientKeys>(*this, Id(), [this] { return busy; }, bar);
    keys->SetFocusControlWidget(edit);
    resize(640, 120);
  }

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
    if (message == 4098) commands.emplace_back(static_cast<int>(wparam), static_cast<int>(lparam));
    return 1;
  }
  QWidget* Widget() override { return this; }

  CountingEdit* edit;
  FKeyBar* bar;
  std::unique_ptr<ClientKeys> keys;
  bool busy = false;
  std::vector<std::pair<int, int>> commands;  // (virtual key, command)
};

}  // namespace keystest
