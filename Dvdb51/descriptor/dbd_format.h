// The previous generation's binary descriptor (".DBD") as this engine reads it: a chain of
// records, each a 6-byte head and its data; the next record starts at the record's start
// plus its length rounded up to an even number; type 9999 ends the chain. All integers are
// 16-bit little-endian.
//
//   head offset  size  meaning
//   0            2     record type
//   2            2     record length in bytes, head included
//   4            2     (one more value, not used)
//
// Data of the record types read (offsets from the end of the head):
//   1   0 flags, 2 storage kind, 4 descriptor name (30 bytes, zero-terminated), 34 file
//       name (10 bytes), 44 names, 46 keys, 48 fields, 50 record size, 52 pairs
//   2   one zero-terminated name per name
//   5   per key 6 bytes: first field, key length, flags
//   6   per field 12 bytes: type word, further value, linked file, link value, flags,
//       type mark
//   7, 8, 9, 16   one zero-terminated text per field (16: the symbol names)
//   10  per pair 4 bytes (not used)
//   11  fourteen values: [5] file type, [8] bit 0 exclusive, [10] page slot size
//       (page size = value - 6, 0: 506), [11] inverted texts
#pragma once

#include <cstddef>

namespace dvdb51::dbd_format {

inline constexpr std::size_t kHeadSize = 6;
inline constexpr std::size_t kHeadType = 0;
inline constexpr std::size_t kHeadLength = 2;

inline constexpr int kTypeHeader = 1;
inline constexpr int kTypeNames = 2;
inline constexpr int kTypeKeys = 5;
inline constexpr int kTypeFields = 6;
inline constexpr int kTypeTexts1 = 7;
inline constexpr int kTypeTexts3 = 9;
inline constexpr int kTypePairs = 10;
inline constexpr int kTypeFileType = 11;
inline constexpr int kTypeSymbols = 16;
inline constexpr int kTypeEnd = 9999;

// Type 1.
inline constexpr std::size_t kHeaderFlags = 0;
inline constexpr std::size_t kHeaderStorageKind = 2;
inline constexpr std::size_t kHeaderDescriptorName = 4;
inline constexpr std::size_t kHeaderDescriptorNameSize = 30;
inline constexpr std::size_t kHeaderFileName = 34;
inline constexpr std::size_t kHeaderFileNameSize = 10;
inline constexpr std::size_t kHeaderNames = 44;
inline constexpr std::size_t kHeaderKeys = 46;
inline constexpr std::size_t kHeaderFields = 48;
inline constexpr std::size_t kHeaderRecordSize = 50;
inline constexpr std::size_t kHeaderPairs = 52;
inline constexpr std::size_t kHeaderSize = 54;

// Type 5.
inline constexpr std::size_t kKeySize = 6;
// Type 6.
inline constexpr std::size_t kFieldSize = 12;
// Type 10.
inline constexpr std::size_t kPairSize = 4;
// Type 11.
inline constexpr std::size_t kFileTypeValues = 14;
inline constexpr std::size_t kFileTypeNumber = 5;
inline constexpr std::size_t kFileTypeExclusive = 8;
inline constexpr std::size_t kFileTypePageSlot = 10;
inline constexpr std::size_t kFileTypeInverted = 11;
inline constexpr int kPageSlotHead = 6;

}  // namespace dvdb51::dbd_format
