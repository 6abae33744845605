// The converter's command line: "ZORB /CONFIG:path "/TEMP:name" [/ND]". Words are split at
// blanks, a word beginning with a double quote runs to the next quote; options are read,
// in capitals, while words begin with "/". The booking name is upper-cased; the folders
// of the paths keep their letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorb {

struct ZorbOptions {
  std::string config_path;    // as given; empty: "FIBCONF" in the current folder
  std::string config_folder;  // up to and including the last "\" (or "/") of config_path
  std::string temp_name;      // the /TEMP: value: its folder as given, its name upper-cased
  bool no_delete = false;     // "/ND": the booking file stays
};

// Splits at blanks; a word that begins with a double quote runs up to and including the
// next quote (or to the end of the line), the quotes removed.
std::vector<std::string> SplitZorbCommandLine(std::string_view line);

// Reads the options of the words (the program name first).
ZorbOptions ParseZorbOptions(std::vector<std::string> words);

// The booking file: the temporary folder (ending in "\") put in front of the name unless
// the name already contains it (compared in capitals) or names its folder in full, and
// ".$TM" appended.
std::string BookingFileName(const std::string& temp_name, const std::string& temp_folder);

}  // namespace zorb
