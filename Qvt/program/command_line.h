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

// Words the command line holds at most; the program's name is word 1.
inline constexpr std::size_t kMaxCommandWords = 20;

// Splits a command line into at most kMaxCommandWords words: blanks separate words, a word
// that begins with a quotation mark reaches up to and including the next one (quotes
// kept; without a closing one it takes the rest of the line). Words after the twentieth
// are dropped.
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
