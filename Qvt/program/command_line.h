// The runtime program's command line: the words of the whole line (the program's name
// first) and the options read from them. A desktop hands the program an argument vector;
// JoinArguments puts it back into one line, quoting words with blanks, so the program
// reads what a person typed.
//
// Threads: any (pure functions).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/program/export.h"

// Splits a command line into words: blanks separate words, a word that begins with a
// quotation mark reaches up to and including the next one (quotes kept; without a closing
// one it takes the rest of the line). Every word is kept: an option behind many others
// ("/D:" naming the installation) is read, never dropped unseen.
QVT_PROGRAM_API std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument vector as one line; an argument with a blank (or an empty one) is quoted.
QVT_PROGRAM_API std::string JoinArguments(int argc, const char* const* argv);

// What the options ask for.
struct StartOptions {
  std::optional<std::string> folder;   // "/D:": the work folder, upper case
  std::optional<std::string> mandant;  // "/M:": the client firm id, upper case (a path as given)
};

// Reads the options from the words after the program's name, in upper case: "/D:" folder,
// "/M:" client firm, "/NL" (nothing), other "/" words ignored; the first word that does
// not begin with "/" ends the options. A later option replaces an earlier one.
QVT_PROGRAM_API StartOptions ProcessOptions(const std::vector<std::string>& words);
