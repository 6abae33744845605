#include "Qvt/program/command_line.h"

#include <cctype>

#include "Qvtcom/text/trim_split.h"

namespace {

std::string UpperCase(std::string text) {
  // ASCII only: the options and the firm ids the program knows are plain names, and a
  // folder is found without regard to case by the path layer.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string_view rest = qvttext::Trim(line);
  while (!rest.empty()) {
    std::size_t end;
    if (rest.front() == '"') {
      const std::size_t close = rest.find('"', 1);
      end = close == std::string_view::npos ? rest.size() : close + 1;
    } else {
      end = rest.find(' ');
      if (end == std::string_view::npos) end = rest.size();
    }
    words.emplace_back(rest.substr(0, end));
    rest = qvttext::Trim(rest.substr(end));
  }
  return words;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string_view word(argv[i]);
    if (i > 0) line += ' ';
    if (word.empty() || word.find(' ') != std::string_view::npos) {
      line += '"';
      line += word;
      line += '"';
    } else {
      line += word;
    }
  }
  return line;
}

StartOptions ProcessOptions(const std::vector<std::string>& words) {
  StartOptions options;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string word = UpperCase(words[i]);
    if (word.empty() || word.front() != '/') break;
    if (word.rfind("/D:", 0) == 0) {
      options.folder = word.substr(3);
    } else if (word.rfind("/M:", 0) == 0) {
      // A firm named by its folder's path keeps the letters of the path as given.
      const std::string id = word.substr(3);
      options.mandant = id.find_first_of("\\/:") == std::string::npos ? id : words[i].substr(3);
    }
    // "/NL" and every other option: read and without effect.
  }
  return options;
}
