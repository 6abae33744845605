// What the Service program puts in place of its windows while it runs in a terminal: a
// message box that prints its text and takes the answer to a yes/no question from the
// standard input ("j" is yes; anything else and the end of the input are no), a progress
// display that prints what a progress window would show, and the main window that the
// library may ask to close. Texts arrive in 1252 and are printed as UTF-8.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/callmeback.h"
#include "maintenance/progress.h"

namespace service {

class TerminalMessageBoxes final : public MessageBoxHandler {
 public:
  // `askInput` false: nobody answers on the standard input (a run its caller started
  // with its input not a terminal), so a question is answered no without waiting and
  // the box's text also goes to the standard error.
  explicit TerminalMessageBoxes(bool askInput = true) : ask_input_(askInput) {}
  int Show(const std::string& text, int style, CallMeBack* owner) override;
  // A question went unanswered: the run did not do what was asked.
  bool Unanswered() const { return unanswered_; }

 private:
  const bool ask_input_;
  bool unanswered_ = false;
};

class TerminalProgress final : public qvtserv::ProgressSink {
 public:
  void Open(const qvtserv::ProgressLayout& layout, const std::vector<std::string>& texts,
            bool cancelAllowed, std::atomic<bool>* cancel) override;
  void ShowCounter(int control, int value) override;
  void ShowPercent(int percent) override;
  void Close() override;

 private:
  const qvtserv::ProgressLayout* layout_ = nullptr;
  std::vector<int> values_;
};

// The main window of a program without windows: a request to close is noted; the
// program ends by itself when its action is done. As the call-back of a script program
// (an update's after-update program) it prints the program's texts.
class TerminalMainWindow final : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  bool CloseRequested() const { return close_requested_; }

 private:
  std::atomic<bool> close_requested_{false};
};

}  // namespace service
