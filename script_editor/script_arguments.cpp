/*
 * Cuts command lines into words for the script's argument slots. Both splitters trim the rest
 * after each word, which lets them read its first character without a further check.
 * SplitScriptArguments strips the quotes and fills in the date, while SplitWorkbenchCommandLine
 * keeps the quotes, and JoinCommandLine leaves words that already start with one as they are.
 */
#include "script_editor/script_arguments.h"

#include <filesystem>
#include <system_error>

#include "Dvrun/host/command_arguments.h"
#include "Qvtcom/text/trim_split.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"

namespace morvscript {
namespace {

}  // namespace

std::vector<std::string> SplitScriptArguments(std::string_view text, std::string_view today) {
  std::vector<std::string> words;
  text = qvttext::TrimLeft(text);
  while (!text.empty()) {
    text = qvttext::TrimLeft(text);
    std::string_view word;
    if (text.front() == '"') {
      const std::size_t close = text.find('"', 1);
      // Without a closing quote the whole rest, opening quote included, is one word.
      if (close == std::string_view::npos) {
        word = text;
        text = {};
      } else {
        word = text.substr(1, close - 1);
        // Steps over the quote and the blank behind it: in "a b" c the closing quote is at 4 and
        // the rest starts at 6.
        text = close + 2 <= text.size() ? text.substr(close + 2) : std::string_view();
      }
    } else {
      const std::size_t blank = text.find(' ');
      word = text.substr(0, blank);
      text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    text = qvttext::Trim(text);
    if (word.empty()) continue;
    if (words.size() == kScriptArgumentCount) continue;
    // Only a word that is exactly %DATUM is replaced, quoted or not; one that merely contains it
    // stays.
    words.emplace_back(word == "%DATUM" ? today : word);
  }
  return words;
}

void SetScriptArguments(std::string_view text) {
  const SString today = StringTime(GetSysTime(), "%d.%m.%Y");
  const std::vector<std::string> words = SplitScriptArguments(text, today.GetData());
  // Slots without a word are set empty, so arguments of an earlier call do not linger.
  for (std::size_t i = 0; i < kScriptArgumentCount; ++i) {
    dvrun::SetCmdArg(static_cast<std::int32_t>(i), i < words.size() ? words[i].c_str() : "");
  }
}

bool IsSwitchWord(std::string_view word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  if (word.empty() || word.front() != '/') return false;
  std::error_code error;
  // An absolute path also begins with a slash, so an existing regular file counts as an argument.
  // A folder, or a path that cannot be examined, counts as a switch.
  return !std::filesystem::is_regular_file(std::filesystem::path(std::string(word)), error);
}

WorkbenchArguments SplitWorkbenchCommandLine(std::string_view commandLine) {
  WorkbenchArguments result;
  std::string_view text = qvttext::TrimLeft(commandLine);
  int index = 0;
  while (!text.empty()) {
    text = qvttext::TrimLeft(text);
    std::string_view word;
    if (text.front() == '"') {
      const std::size_t close = text.find('"', 1);
      word = close == std::string_view::npos ? text : text.substr(0, close + 1);
    } else {
      word = text.substr(0, text.find(' '));
    }
    text = word.size() < text.size() ? text.substr(word.size() + 1) : std::string_view();
    text = qvttext::Trim(text);
    if (word.empty()) continue;
    // The first word is the program itself. The index is raised before the switch test, so a
    // skipped switch still counts as a position.
    if (index++ == 0 || IsSwitchWord(word)) continue;
    // Set before the limit is checked and independent of it.
    result.startedWithArguments = true;
    if (result.arguments.size() < kScriptArgumentCount) result.arguments.emplace_back(word);
  }
  return result;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    // A blank inside a word would split it again later, so a b becomes "a b". Quotes within a word
    // are not escaped.
    const bool quote = !word.empty() && word.find(' ') != std::string::npos && word.front() != '"';
    if (quote) line += '"';
    line += word;
    if (quote) line += '"';
  }
  return line;
}

}  // namespace morvscript
