// Fuzz target for the converter's command line: the input's words (the program name
// first) are read as options and the booking file is named from them; the whole input is
// also split as one command line and read the same way. The configuration path is the
// end of a word and its folder a start of it; the booking file ends in ".$TM". A crash or
// a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtcom/fuzz/fuzz_words.h"
#include "accounting_converter/command_line.h"

namespace {

void ReadZorbWords(const std::vector<std::string>& words) {
  const zorb::ZorbOptions options = zorb::ParseZorbOptions(words);
  if (!options.config_path.empty() &&
      std::none_of(words.begin(), words.end(),
                   [&](const std::string& word) { return word.ends_with(options.config_path); }))
    std::abort();
  if (!options.config_path.starts_with(options.config_folder)) std::abort();
  for (const char* folder : {"C:\\TEMP\\", ""}) {
    const std::string booking = zorb::BookingFileName(options.temp_name, folder);
    if (!booking.ends_with(".$TM") || booking.size() < options.temp_name.size() + 4) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadZorbWords(qvtfuzz::SplitWords(data, size));
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> split = zorb::SplitZorbCommandLine(line);
  for (const std::string& word : split)
    if (line.find(word) == std::string_view::npos) std::abort();
  ReadZorbWords(split);
  return 0;
}
