// Splitting and reading of the converter's command line.
#include "accounting_converter/command_line.h"

#include "accounting_converter/text_rules.h"

namespace zorb {

std::vector<std::string> SplitZorbCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      word.assign(line.substr(i + 1, stop - i - 1));
      i = stop == line.size() ? stop : stop + 1;
    } else {
      const std::size_t end = line.find(' ', i);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      word.assign(line.substr(i, stop - i));
      i = stop;
    }
    words.push_back(std::move(word));
  }
  return words;
}

ZorbOptions ParseZorbOptions(std::vector<std::string> words) {
  ZorbOptions options;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string word = Upper1252(words[i]);
    if (word.empty() || word[0] != '/') break;
    if (word.starts_with("/CONFIG:")) {
      options.config_path = word.substr(8);
      const std::size_t slash = options.config_path.rfind('\\');
      options.config_folder = slash == std::string::npos ? std::string() : options.config_path.substr(0, slash + 1);
    } else if (word.starts_with("/TEMP:")) {
      options.temp_name = word.substr(6);
    } else if (word == "/ND") {
      options.no_delete = true;
    }
  }
  return options;
}

std::string BookingFileName(const std::string& temp_name, const std::string& temp_folder) {
  const std::string name = Upper1252(temp_name);
  const std::string folder = Upper1252(temp_folder);
  std::string full = name.find(folder) == std::string::npos ? folder + name : name;
  return full + ".$TM";
}

}  // namespace zorb
