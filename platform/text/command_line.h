// Windows command lines split into argument vectors, by the rules of the Windows C run
// time, so that a command line written for Windows starts a program here with exactly
// the arguments it would have got there, and never passes through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// Splits a whole command line: the program name first, then its arguments.
// The program name ends at the first space or tab outside double quotes; quotes in it
// are removed and backslashes are plain characters. For the arguments after it:
//  - spaces and tabs outside double quotes separate arguments;
//  - a double quote starts or ends a quoted part; "" inside a quoted part is one quote;
//  - 2n backslashes before a quote give n backslashes and the quote acts as above;
//  - 2n+1 backslashes before a quote give n backslashes and a literal quote;
//  - backslashes not before a quote are plain characters.
// Leading spaces and tabs are skipped; an empty line gives an empty vector.
PLATFORM_API std::vector<std::string> SplitCommandLine(std::string_view command_line);

// Splits an argument text without a program name (all words by the argument rules).
PLATFORM_API std::vector<std::string> SplitCommandArguments(std::string_view arguments);

}  // namespace platform
