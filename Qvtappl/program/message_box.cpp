// The message-box seam: one handler installed in the program's hook registry; the default
// writes the text as UTF-8 to the standard error stream (the terminal is an edge of the
// system's 1252 texts) and answers as a closed box.
#include "Qvtappl/program/message_box.h"

#include <cstdio>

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
