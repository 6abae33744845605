// Reading and changing the text of an INI file in memory: "[section]" lines and
// "name=value" lines, as the profile files hold them. Section and value names compare
// without regard to letter case (code page 1252), as registry names do; other lines
// (comments, blank lines, unknown lines) are kept as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// The value of name in section: the text after the first '=', without surrounding
// blanks and, when it is enclosed in double quotes, without them. nullopt when absent.
PLATFORM_API std::optional<std::string> IniLookup(std::string_view text, std::string_view section,
                                                  std::string_view name);

// Whether a section, name and value can be stored: no line breaks or NULs anywhere, a
// name without '=' that does not start with '[' or ';', a section without ']', and
// neither name nor section empty or with surrounding blanks.
PLATFORM_API bool IniCanStore(std::string_view section, std::string_view name,
                              std::string_view value);

// text with name set to value in section: the first entry of that name is replaced,
// else the entry is added after the section's last entry, else the section is added at
// the end. A value with surrounding blanks or quotes is written in double quotes, so
// that IniLookup gives it back exactly. REQUIRES: IniCanStore(section, name, value).
PLATFORM_API std::string IniAssign(std::string_view text, std::string_view section,
                                   std::string_view name, std::string_view value);

}  // namespace platform
