// Fuzz target for texts that users type: the input's first byte picks the reader, the
// rest is the text. 0: a configuration line read against a keyword list (then its value
// unquoted, and the user prefix patched into a file name); 1: the expression evaluator;
// 2: ScanTime, the format up to a zero byte, then the text; 3: scandate. Each must end in
// a result or an error result, never in a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/expression.h"
#include "Qvtcom/time/time_scan.h"

namespace {

void ReadConfigLine(const std::string& text) {
  static const char* const kKeywords[] = {"TBLSERVER", "TBLPORT", "PFAD", "NAME", "N", nullptr};
  std::vector<char> line(text.begin(), text.end());
  line.push_back(0);
  int index = -1;
  char* value = scanconline(kKeywords, line.data(), index);
  std::vector<char> unquoted(value, value + std::strlen(value) + 1);
  (void)hkpad(unquoted.data());
  // A file name of the user's: patched in place when it starts with "QVT".
  std::strncpy(UserID, text.size() % 2 == 0 ? "AB" : "", sizeof UserID - 1);
  std::vector<char> name(line.begin(), line.end());
  (void)UserPatch(name.data());
  UserID[0] = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      ReadConfigLine(text);
      break;
    case 1: {
      double result = 0;
      (void)get_exp(text.c_str(), &result);
      break;
    }
    case 2: {
      const std::size_t split = text.find('\0');
      const std::string format = text.substr(0, split);
      const std::string typed = split == std::string::npos ? std::string() : text.substr(split + 1);
      (void)ScanTime(SString(typed.c_str()), format.c_str());
      break;
    }
    default:
      (void)scandate(text.c_str());
      break;
  }
  return 0;
}
