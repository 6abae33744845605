// The search settings the designer keeps in its profile between searches: "LastSearch"
// (the text) and "SearchFlags" (the flag bits, 16 "Symbolen" when absent), shared by the
// document search and the search in files. Qt-free; texts are 1252 bytes.
#pragma once

#include <cstdint>

#include "Qvtappl/fields/search_doc.h"

namespace platform {
class Profile;
}

namespace morvui {

inline constexpr char kLastSearchValue[] = "LastSearch";
inline constexpr char kSearchFlagsValue[] = "SearchFlags";
inline constexpr std::uint32_t kDefaultSearchFlags = kSearchSymbols;
// The bits each dialog shows.
inline constexpr std::uint32_t kDocumentSearchBits = 0xFF;
inline constexpr std::uint32_t kFileSearchBits = 0x3FF;

CSearchDoc LoadSearchSettings(const platform::Profile& profile, const char* section);
// Stores the text and the bits of shownBits; the stored bits outside them stay, so the
// document search does not forget the search in files' own switches.
void SaveSearchSettings(const platform::Profile& profile, const char* section, const CSearchDoc& settings,
                        std::uint32_t shownBits);

}  // namespace morvui
