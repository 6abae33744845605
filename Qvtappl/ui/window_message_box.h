// QVTMessageBox as a window: installed by a program with windows, it shows each box
// modally on the GUI thread, from whatever thread asks, owned by the owner's window (or
// the main window). The buttons carry their standard ids (1 OK, 2 Cancel, 6 Yes, 7 No),
// so a test answers a box as it answers any dialog. Qt-free header.
#pragma once

#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API WindowMessageBoxes final : public MessageBoxHandler {
 public:
  // Installs itself for its lifetime and puts the previous handler back afterwards.
  WindowMessageBoxes();
  ~WindowMessageBoxes() override;
  WindowMessageBoxes(const WindowMessageBoxes&) = delete;
  WindowMessageBoxes& operator=(const WindowMessageBoxes&) = delete;

  // Without a GUI thread the previous handler shows the box.
  int Show(const std::string& text, int style, CallMeBack* owner) override;

 private:
  MessageBoxHandler* previous_;
};
