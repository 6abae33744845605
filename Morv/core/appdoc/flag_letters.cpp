// The key attribute letters in both directions, over the one alphabet of dfield.h.
#include "Morv/core/appdoc/flag_letters.h"

#include <string_view>

#include "Qvtappl/fields/dfield.h"
#include "platform/text/case_map.h"

namespace {

// A letter's place here is its bit number in both directions, so letters turned back into flags
// restore the bits that have a letter.
constexpr std::string_view kAlphabet = kFieldFlagLetters;

}  // namespace

CString FlagsToLetters(std::uint32_t flags) {
  CString letters;
  // Ends once no higher bit is set; 0x8001 gives "S", as place 15 is blank.
  for (std::size_t bit = 0; bit < kAlphabet.size() && (flags >> bit) != 0; ++bit) {
    if ((flags & (std::uint32_t{1} << bit)) != 0 && kAlphabet[bit] != ' ') letters += kAlphabet[bit];
  }
  return letters;
}

std::uint32_t LettersToFlags(const CString& letters) {
  std::uint32_t flags = 0;
  for (const char c : letters) {
    const char upper = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
    // Otherwise a blank would match place 15 and set 0x8000.
    if (upper == ' ') continue;
    const std::size_t bit = kAlphabet.find(upper);
    if (bit != std::string_view::npos) flags |= std::uint32_t{1} << bit;
  }
  return flags;
}
