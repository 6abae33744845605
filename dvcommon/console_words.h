// The words of the two console tools' command lines, dvc (compiles) and dvr (runs): which
// word is an option of which tool and which is a file name. Both tools read options while
// a word begins with "/"; on Linux an absolute path begins with "/" as well, so a word
// that holds a second "/" names a file, and a word neither tool knows as an option is
// still an option, passed over without a message. "-h" and "--help" ask for the usage as
// "/?" does.
#pragma once

#include <string_view>

namespace dvcommon {

enum class ConsoleWord {
  kOption,           // an option of this tool
  kOtherToolOption,  // an option only the other tool knows: ignored without a message
  kUnknownOption,    // begins with "/" and no tool knows it: ignored without a message
  kHelp,             // "-h" or "--help"
  kFileName,         // the first word that is not an option
};

// The options of dvc; `upper` is the word upper-cased. "/L:", "/E:" and "/O:" carry a
// name, which may be a path.
constexpr bool IsCompilerOptionWord(std::string_view upper) {
  for (std::string_view named : {"/L:", "/E:", "/O:"}) {
    if (upper.starts_with(named)) return true;
  }
  for (std::string_view whole : {"/L", "/E", "/LS", "/LP", "/D", "/R", "/P", "/NS", "/NC", "/?", "/H"}) {
    if (upper == whole) return true;
  }
  return false;
}

// The options of dvr: "/P", "/?", "/H", and every word beginning with "/R" or "/D" (a
// function name follows the third character; "/R" and "/R:" alone are taken and ignored).
constexpr bool IsRunnerOptionWord(std::string_view upper) {
  return upper == "/P" || upper == "/?" || upper == "/H" || upper.starts_with("/R") || upper.starts_with("/D");
}

// What `upper` (the word upper-cased) is on the command line of dvc (`compiler`) or dvr.
constexpr ConsoleWord ClassifyConsoleWord(std::string_view upper, bool compiler) {
  if (upper == "-H" || upper == "--HELP") return ConsoleWord::kHelp;
  if (!upper.starts_with("/")) return ConsoleWord::kFileName;
  // The options that carry a path come before the path test.
  if (compiler && (upper.starts_with("/L:") || upper.starts_with("/E:") || upper.starts_with("/O:"))) {
    return ConsoleWord::kOption;
  }
  if (upper.find('/', 1) != std::string_view::npos) return ConsoleWord::kFileName;
  if (compiler ? IsCompilerOptionWord(upper) : IsRunnerOptionWord(upper)) return ConsoleWord::kOption;
  if (compiler ? IsRunnerOptionWord(upper) : IsCompilerOptionWord(upper)) return ConsoleWord::kOtherToolOption;
  return ConsoleWord::kUnknownOption;
}

}  // namespace dvcommon
