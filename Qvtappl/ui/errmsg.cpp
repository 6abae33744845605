// errmsg: look the message up, fill it, hand it to the main window.
#include "Qvtappl/ui/errmsg.h"

#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/message_file.h"
#include "platform/window/gui_thread.h"

// Looks a numbered message up, fills it with typed arguments and passes kind and text to the main
// window after a beep. AppMessage goes through errmsg to ErrMsgArgs, which does the building and
// the showing.
NumberedMessage BuildNumberedMessage(int n, std::span<const FormatArg> args) {
  NumberedMessage message;
  // Zero and negative numbers skip the file: the first argument is the text and the kind stays 0.
  if (n <= 0) {
    message.text = FormatChecked("%s", args, kMessageMaxLength);
    return message;
  }
  MessageLookup lookup = ReadNumberedMessage(MessageFilePath(), n);
  message.kind = lookup.message.kind;
  if (!lookup.found) {
    message.text = "QVTERRS nicht gefunden";
    return message;
  }
  message.text = FormatChecked(lookup.message.format, args, kMessageMaxLength);
  return message;
}

void ErrMsgArgs(int n, std::span<const FormatArg> args) {
  NumberedMessage message = BuildNumberedMessage(n, args);
  qvtwin::Beep();
  if (CallBackFrame* main = MainCallBackFrame()) main->ShowMessageNow(message.kind, message.text);
}

void AppMessage(int n, DVStrArg text) {
  SString adopted = SString::Adopt(text);
  errmsg(n, adopted);
}
