// The user's profile in place of the registry: one INI file per registry key in the
// folder "$XDG_CONFIG_HOME/qvt/" (default "~/.config/qvt/"); the key "Q.V.T.-Software"
// is the file "Q.V.T.-Software.ini", its sections and value names those of the
// registry. Texts are stored as the bytes given. Writes replace the file atomically
// and are serialised between processes, so a reader never sees half a file and two
// writers never lose each other's values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// The native folder of the profile files, without a trailing slash; empty when neither
// XDG_CONFIG_HOME (absolute) nor a home folder is known.
PLATFORM_API std::string ProfileFolder();

class PLATFORM_API Profile {
 public:
  // REQUIRES nothing: a key that cannot name a file (empty, with '/' or '\') reads only
  // defaults and refuses writes.
  explicit Profile(std::string key) : key_(std::move(key)) {}

  const std::string& Key() const { return key_; }
  // The file that holds this key; empty for an unusable key.
  std::string FilePath() const;

  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view default_value) const;
  // The value read as a decimal number (leading blanks, a sign and digits; anything
  // after the digits is ignored); default_value when absent or not a 32-bit number.
  std::int32_t GetInt(std::string_view section, std::string_view name,
                      std::int32_t default_value) const;

  // False (LastError) when the key, section, name or value cannot be stored (line
  // breaks, '=' in a name; see IniCanStore) or the file cannot be written.
  [[nodiscard]] bool WriteString(std::string_view section, std::string_view name,
                                 std::string_view value) const;
  [[nodiscard]] bool WriteInt(std::string_view section, std::string_view name,
                              std::int32_t value) const;

 private:
  std::string key_;
};

// A profile's values as one read of its file found them, for a start that looks up
// several values: Profile reads the file again for each. Writes made after the read, by
// this process or another, are not seen.
class PLATFORM_API ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const Profile& profile);

  // As Profile::GetString, from the text read.
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view default_value) const;

 private:
  std::optional<std::string> text_;  // nullopt: an unusable key or an unreadable file
};

}  // namespace platform
