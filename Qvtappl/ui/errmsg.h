// Numbered messages: message n of the message file "QVTERRS" (message_file.h) is filled
// with the caller's arguments and shown by the main window (message 4100) in the way its
// kind says; n = 0 shows the first argument as it stands, modally. The arguments are
// typed (checked_format.h), so a message text whose conversions do not fit them shows
// those conversions unfilled instead of reading the wrong data. Any thread; the call
// returns when the message has been shown (for kind 0, after the user closed it). Without
// a main window the message is not shown.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "Qvtappl/ui/checked_format.h"
#include "Qvtappl/ui/export.h"
#include "Qvtcom/base/sstring.h"

// Longest message shown, in bytes.
inline constexpr std::size_t kMessageMaxLength = 79;

struct NumberedMessage {
  int kind = 0;
  std::string text;
};

// The message that errmsg shows: "QVTERRS nicht gefunden" (with the kind read so far)
// when the file is missing or shorter than n lines.
QVTAPPL_UI_API NumberedMessage BuildNumberedMessage(int n, std::span<const FormatArg> args);

QVTAPPL_UI_API void ErrMsgArgs(int n, std::span<const FormatArg> args);

template <typename... Args>
void errmsg(int n, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  ErrMsgArgs(n, std::span<const FormatArg>(list, sizeof...(Args)));
}

// errmsg with n and the text, for scripts; takes over the text's reference.
extern "C" QVTAPPL_UI_API void AppMessage(int n, DVStrArg text);
