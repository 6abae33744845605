// Calls DvApp's exports by name as the run time does: the library loaded with dlopen, the
// export found with dlsym, and the call made through libffi with the argument kinds of
// the export's table row (numbers and ids 32 bits, a text its two words by value,
// addresses as pointers). The words are given as 64-bit values and cut to their kind.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "Qvtcom/base/sstring.h"

namespace dvapp_test {

using Words = std::array<std::uint64_t, 6>;

// The path of libDvApp.so beside the test program.
std::string LibraryPath();
// Calls the export with its argument words; its result register.
std::int64_t CallExport(const std::string& name, const Words& words);
// A text as its argument word: a new reference that the export adopts.
inline std::uint64_t Text(const char* text) {
  const DVStrArg arg = SString(text).Release();
  std::uint64_t word;
  std::memcpy(&word, &arg, sizeof word);
  return word;
}
// An object id as its argument word.
inline std::uint64_t Id(std::int32_t id) { return static_cast<std::uint32_t>(id); }

// The 32-bit result of an export as a script reads its INT.
inline std::int32_t Result32(std::int64_t result) { return static_cast<std::int32_t>(result); }

}  // namespace dvapp_test
