// The script command arguments that designer and workbench hand a program they start
// (the run time's 20 arguments, GETCMDARG): the designer's script list splits its command
// text with the quotes taken off and "%DATUM" turned into today's date; the workbench
// takes the words of its own command line, quotes kept, after its program path. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvscript {

inline constexpr std::size_t kScriptArgumentCount = 20;

// The words of a script list command text: a word in double quotes is the text between
// them (without a closing quote the rest, opening quote included); "%DATUM" (exact case)
// becomes `today`; at most 20 words.
std::vector<std::string> SplitScriptArguments(std::string_view text, std::string_view today);
// Sets all 20 run-time arguments: the words of the text from index 0, the rest empty.
// "%DATUM" becomes today's date as "%d.%m.%Y".
void SetScriptArguments(std::string_view text);

// The workbench's reading of its command line (program path first).
struct WorkbenchArguments {
  std::vector<std::string> arguments;  // at most 20; quoted words keep their quotes
  bool startedWithArguments = false;   // a word after the program path that is no switch
};
WorkbenchArguments SplitWorkbenchCommandLine(std::string_view commandLine);
// A switch of the command line: a word beginning with "/" that names no existing file (an
// absolute Linux path is a file, as the console programs take it). Quotes around the
// word are not part of the path.
bool IsSwitchWord(std::string_view word);
// The command line the process's words stand for: words with a blank are put in quotes
// (the shell took them off), so the words reach SplitWorkbenchCommandLine as typed.
std::string JoinCommandLine(const std::vector<std::string>& words);

}  // namespace morvscript
