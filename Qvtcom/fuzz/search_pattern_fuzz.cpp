// Fuzz target for the search pattern and the wildcard match, which take patterns that
// users type: the input's first byte holds the ignore-case (bit 0) and lower-case (bit 1)
// flags, then comes the pattern up to a zero byte, then the text. Compiling must end in
// a program or a QVTError, and matching must not read outside the program or the text.
// Built by -DQVT_FUZZ=ON: with clang as a libFuzzer target, otherwise with fuzz_driver.cpp.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/match_pattern.h"
#include "Qvtcom/text/search_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int flags = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\0');
  const std::string pattern = rest.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : rest.substr(split + 1);
  (void)MatchPattern(text.c_str(), pattern.c_str());
  try {
    regex_compile(pattern.c_str(), flags & 1);
  } catch (const QVTError&) {
    return 0;
  }
  (void)regex_match(text.c_str(), flags & 2);
  return 0;
}
