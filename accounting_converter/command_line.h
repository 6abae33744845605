// The converter's command line: "ZORB /CONFIG:path "/TEMP:name" [/ND]". Words are split at
// blanks, a word beginning with a double quote runs to the next quote; every word after the
// program name is upper-cased; options are read while words begin with "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorb {

struct ZorbOptions {
  std::string config_path;    // empty: "FIBCONF" in the current folder
  std::string config_folder;  // up to and including the last "\" of config_path
  std::string temp_name;      // the /TEMP: name as given (upper-cased)
  bool no_delete = false;     // "/ND": the booking file stays
};

// Splits at blanks; a word that begins with a double quote runs up to and including the
// next quote (or to the end of the line), the quotes removed.
std::vector<std::string> SplitZorbCommandLine(std::string_view line);

// Reads the options of the words (the program name first).
ZorbOptions ParseZorbOptions(std::vector<std::string> words);

// The booking file: the upper-cased name, the temporary folder (upper-cased, ending in "\")
// put in front unless the name already contains it, and ".$TM" appended.
std::string BookingFileName(const std::string& temp_name, const std::string& temp_folder);

}  // namespace zorb
