// The desktop's "execute" of a file, in place of the Windows shell's: an executable
// program is started with the given arguments; any other file, a folder or an address
// is opened with the desktop's program for it through xdg-open. Everything goes as
// argument vectors; no shell takes part.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace platform {

enum class ShellExecuteResult {
  kStarted,         // the program, or xdg-open for the document, has started
  kFileNotFound,    // the file (or program) does not exist
  kFolderNotFound,  // the folder given does not exist
  kAccessDenied,    // the system refused the start
  kNoProgram,       // nothing to open the file with (xdg-open missing or failing to start)
};

// Executes or opens file (native). A relative file is taken from folder when one is given,
// else from the current folder; a name without a slash found in neither is looked up on
// PATH as a program. A name that contains "://" or starts with "mailto:" is an address
// and goes to xdg-open. A started program runs in folder (when given) with arguments
// after its name. LastError tells the system's reason for any result but kStarted.
[[nodiscard]] PLATFORM_API ShellExecuteResult ShellExecute(const std::string& file,
                                                           const std::vector<std::string>& arguments,
                                                           const std::string& folder);

}  // namespace platform
