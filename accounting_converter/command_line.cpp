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

namespace {

// Where the folder part of a path ends (just past its last "\" or "/"); 0 without one.
std::size_t FolderEnd(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

// A path that names its folder in full: from a root or a drive.
bool FolderGivenInFull(const std::string& path) {
  return !path.empty() && (path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':'));
}

}  // namespace

ZorbOptions ParseZorbOptions(std::vector<std::string> words) {
  ZorbOptions options;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::string upper = Upper1252(word);
    if (upper.empty() || upper[0] != '/') break;
    // The options are read in capitals; a folder keeps its letters as given, since a
    // folder outside an installation is found by them.
    if (upper.starts_with("/CONFIG:")) {
      options.config_path = word.substr(8);
      options.config_folder = options.config_path.substr(0, FolderEnd(options.config_path));
    } else if (upper.starts_with("/TEMP:")) {
      const std::string value = word.substr(6);
      const std::size_t name_at = FolderEnd(value);
      options.temp_name = value.substr(0, name_at) + Upper1252(value.substr(name_at));
    } else if (upper == "/ND") {
      options.no_delete = true;
    }
  }
  return options;
}

std::string BookingFileName(const std::string& temp_name, const std::string& temp_folder) {
  const bool inside = Upper1252(temp_name).find(Upper1252(temp_folder)) != std::string::npos;
  const std::string full = inside || FolderGivenInFull(temp_name) ? temp_name : temp_folder + temp_name;
  return full + ".$TM";
}

}  // namespace zorb
