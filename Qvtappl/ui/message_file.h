// The message file "QVTERRS" of the installation: line n (from 1) is message n and reads
//   <kind>,"<printf format>"
// kind: a decimal integer (leading blanks allowed) read up to the first non-digit; -1
// shows the message in the status bar, 0 as a modal message, anything else in a window
// that closes itself after 3 seconds. After the first comma one character (normally a
// quote) is skipped and the line's last character (normally the closing quote) dropped;
// a line without a comma gives the line without its first and last character.
// Qt-free, thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "Qvtappl/ui/export.h"

struct MessageLine {
  int kind = 0;
  std::string format;
};

QVTAPPL_UI_API MessageLine ParseMessageLine(std::string_view line);

struct MessageLookup {
  bool found = false;  // false: the file is missing or has fewer lines
  MessageLine message;  // kind read so far when not found
};

// Message n (n >= 1) of the message file at `path` (a system path, see NativePath).
QVTAPPL_UI_API MessageLookup ReadNumberedMessage(const std::string& path, int n);

// The message file's path: "QVTERRS" in the installation's main folder (QVTMainPath), so
// that a change of the process's current folder never changes which file is read; the
// program's own folder while the main folder is not set.
QVTAPPL_UI_API std::string MessageFilePath();
