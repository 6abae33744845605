// The size box's texts: a size in twips (1/20 point) shown as whole points or with one
// decimal, and a typed size read back as twips. Numbers are read in the C locale, so a
// decimal comma is not a number. Qt-free.
#pragma once

#include <string>

namespace morvui {

// Sizes outside 1 to 1638 points are refused.
inline constexpr int kMinSizeTwips = 20;
inline constexpr int kMaxSizeTwips = 32760;
inline constexpr int kSizeEmpty = -1;    // nothing typed
inline constexpr int kSizeNotNumber = -2;

// Negative: "". An even number of half points shows whole points ("10"), else one
// decimal ("10.5").
std::string TwipsToText(int twips);
// Blanks and tabs around a number; empty gives kSizeEmpty, anything else after the
// number kSizeNotNumber, a negative number 0, else the number × 20 truncated.
int TextToTwips(const std::string& text);
// False for a size the bar refuses to apply (0 to 19, above 32760).
bool IsValidSize(int twips);

}  // namespace morvui
