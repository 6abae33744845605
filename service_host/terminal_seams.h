// What the Service program puts in place of its windows while it runs in a terminal: a
// message box that writes its text to the standard error and takes the answer to a
// yes/no question from a person at the terminal ("j" is yes; anything else and the end
// of the input are no), a progress display that prints what a progress window would
// show on the standard output, and the main window that the library may ask to close.
// Texts arrive in 1252 and are printed as UTF-8.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/callmeback.h"
#include "maintenance/progress.h"
#include "maintenance/serv_state.h"

namespace service {

class TerminalMessageBoxes final : public MessageBoxHandler {
 public:
  // `personAtInput` false: nobody answers on the standard input (its input is no
  // terminal, as when another program or a scheduled job starts the run), so a question
  // is answered no at once instead of waiting for input that may never come.
  explicit TerminalMessageBoxes(bool personAtInput) : person_at_input_(personAtInput) {}
  int Show(const std::string& text, int style, CallMeBack* owner) override;
  // A question went unanswered: the run did not do what was asked.
  bool Unanswered() const { return unanswered_; }

 private:
  const bool person_at_input_;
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
class TerminalMainWindow final : public CallMeBack, public qvtserv::HostWindowClose {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  void CloseForError() override { close_requested_ = true; }
  void CloseForUpdate() override { close_requested_ = true; }
  bool CloseRequested() const { return close_requested_; }

 private:
  std::atomic<bool> close_requested_{false};
};

}  // namespace service
