// The message-box seam: one handler installed in the program's hook registry; the default
// writes the text as UTF-8 to the standard error stream (the terminal is an edge of the
// system's 1252 texts) and answers as a closed box.
#include "Qvtappl/program/message_box.h"

#include <cstdio>
#include <utility>

#include "platform/base/hook_registry.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/codepage.h"

namespace {

struct MessageBoxHook {
  using Value = MessageBoxHandler*;
  static constexpr char kName[] = "qvtappl.message_box";
};

int ClosedBoxAnswer(int style) { return (style & 0x0F) == kMbYesNo ? kIdNo : kIdOk; }

int ShowOnStandardError(const std::string& text, int style) {
  const std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text);
  std::fprintf(stderr, "%s\n", utf8.c_str());
  return ClosedBoxAnswer(style);
}

}  // namespace

MessageBoxHandler::~MessageBoxHandler() = default;

int QVTMessageBox(const char* text, int style, CallMeBack* owner) {
  MessageBoxHandler* handler = platform::ProgramHooks().Get<MessageBoxHook>();
  const std::string shown = platform::TextOrEmpty(text);
  if (handler == nullptr) return ShowOnStandardError(shown, style);
  return handler->Show(shown, style, owner);
}

MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler) {
  return platform::ProgramHooks().Install<MessageBoxHook>(handler);
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> replies)
    : replies_(replies.begin(), replies.end()), previous_(SetMessageBoxHandler(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHandler(previous_); }

int ScriptedMessageBoxes::Show(const std::string& text, int style, CallMeBack* /*owner*/) {
  const std::lock_guard<std::mutex> lock(mutex_);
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
