// The update file copier's command line: "QVTCp.EXE", optionally followed by "/RL:" and
// the reload value that the copier hands on to the Service program. Tokens and options
// follow the copier's own rules (not those of the C run time).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtcp {

// Splits a command line: white space before a token is skipped; a token ends before the
// next blank; one that begins with a double quote runs up to and including the next
// double quote (the quotes stay in it); a token without an end takes the rest of the
// line.
std::vector<std::string> SplitCopierCommandLine(std::string_view line);

// The reload value of the tokens (the program's name first): every token after the first
// is upper-cased; the options are the tokens after the first while they begin with "/";
// a token of at least five characters beginning "/RL:" gives the value after the four.
std::optional<std::string> ReloadValueOf(std::vector<std::string> tokens);

// The Service program's arguments after its name: "/RL:" and the value when there is
// one, then "/U2". The value is one argument, whatever it holds.
std::vector<std::string> ServiceArguments(const std::optional<std::string>& reload);

}  // namespace qvtcp
