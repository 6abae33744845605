// The scripted message boxes: replies taken in order under one lock.
#include "testsupport/scripted_message_boxes.h"

namespace {

// The mask drops the bits above the low four, so a yes/no box with higher flags set is still
// recognized.
int ClosedBoxAnswer(int style) { return (style & 0x0F) == kMbYesNo ? kIdNo : kIdOk; }

}  // namespace

// previous_ is declared last, so the mutex and the lists exist before this handler is installed
// and can be called.
ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> replies)
    : replies_(replies.begin(), replies.end()), previous_(SetMessageBoxHandler(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHandler(previous_); }

int ScriptedMessageBoxes::Show(const std::string& text, int style, CallMeBack* /*owner*/) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the script is consulted, so shown() holds unexpected boxes too.
  shown_.push_back({text, style});
  if (replies_.empty()) {
    ++unexpected_;
    return ClosedBoxAnswer(style);
  }
  const int reply = replies_.front();
  replies_.pop_front();
  return reply;
}

std::vector<ScriptedMessageBoxes::Shown> ScriptedMessageBoxes::shown() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

int ScriptedMessageBoxes::unexpected() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return unexpected_;
}
