// Field flags that the application base reads (the designer sets them per field).
#pragma once

#include <cstdint>

namespace baseapp {
inline constexpr std::uint32_t kFlagTotal = 0x1;           // a total of the position lines
inline constexpr std::uint32_t kFlagMainKey = 0x2;         // the document's main key field
inline constexpr std::uint32_t kFlagTotalCopy = 0x2;       // with kFlagTotalAfter: copied after totals
inline constexpr std::uint32_t kFlagTotalAfter = 0x4;
inline constexpr std::uint32_t kFlagKeyContinues = 0x10;   // the key goes on with the next field
inline constexpr std::uint32_t kFlagExternalNet = 0x80;    // handled in documents with positions
inline constexpr std::uint32_t kFlagExternalRead = 0x100;  // read even for the same key
inline constexpr std::uint32_t kFlagFirstPosition = 0x200; // taken from the first position
inline constexpr std::uint32_t kFlagLinkPart = 0x1000;     // part of a multi-field reference
inline constexpr std::uint32_t kFlagExternal = 0x4000;     // the field fetches a referenced record
}  // namespace baseapp
