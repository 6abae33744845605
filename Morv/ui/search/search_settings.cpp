/*
 * Reads the last search from the profile and writes it back, changing only the flag bits the
 * calling dialog shows.
 */
#include "Morv/ui/search/search_settings.h"

#include "platform/files/profile.h"

namespace morvui {

CSearchDoc LoadSearchSettings(const platform::Profile& profile, const char* section) {
  const auto flags = static_cast<std::uint32_t>(profile.GetInt(section, kSearchFlagsValue, kDefaultSearchFlags));
  return CSearchDoc(flags, profile.GetString(section, kLastSearchValue, ""));
}

void SaveSearchSettings(const platform::Profile& profile, const char* section, const CSearchDoc& settings,
                        std::uint32_t shownBits) {
  const auto stored = static_cast<std::uint32_t>(profile.GetInt(section, kSearchFlagsValue, kDefaultSearchFlags));
  // With 0x310 stored, 0xFF shown and 0x05 set in the dialog, 0x300 is kept and 0x05 added, giving
  // 0x305. Unshown bits in settings are ignored.
  const std::uint32_t flags = (stored & ~shownBits) | (settings.GetFlags() & shownBits);
  // A profile that cannot be written only loses the remembered settings.
  (void)profile.WriteString(section, kLastSearchValue, settings.GetText());
  (void)profile.WriteInt(section, kSearchFlagsValue, static_cast<std::int32_t>(flags));
}

}  // namespace morvui
