// The head of a dBase III/IV table (".DBF"), and the one check of it that every reader of
// such tables in the system makes before it trusts a stored length: the scripts' dBase
// tables and the maintenance's import of them. Every number is little-endian; offsets are
// in bytes.
//
// Table header (32 bytes), then one 32-byte descriptor per field, then 0x0D:
//   OFFSET SIZE DESCRIPTION
//    0      1   version: 0x03 plain table, 0x83 table with memo file
//    1      3   date of the last change: year - 1900, month, day
//    4      4   number of records
//    8      2   header length: 32 + 32 * fields + 1 (and any bytes a writer added)
//   10      2   record length: 1 (the deletion mark) + the sum of the field lengths
//   12     20   reserved, zero
// Field descriptor:
//    0     11   name, zero-filled
//   11      1   type letter (C, D, F, L, M, N)
//   12      4   reserved (an address in memory for some writers), zero
//   16      1   length
//   17      1   decimals
//   18     14   reserved, zero
// Records follow the header; the file ends with 0x1A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Qvtdb/export.h"

namespace qvtdb {

inline constexpr std::size_t kDbfHeaderSize = 32;
inline constexpr std::size_t kDbfVersion = 0;
inline constexpr std::size_t kDbfDate = 1;
inline constexpr std::size_t kDbfRecordCount = 4;
inline constexpr std::size_t kDbfHeaderLength = 8;
inline constexpr std::size_t kDbfRecordLength = 10;
inline constexpr std::size_t kDbfDescriptorSize = 32;
inline constexpr std::size_t kDbfFieldName = 0;
inline constexpr std::size_t kDbfFieldNameSize = 11;
inline constexpr std::size_t kDbfFieldType = 11;
inline constexpr std::size_t kDbfFieldLength = 16;
inline constexpr std::size_t kDbfFieldDecimals = 17;
inline constexpr std::uint8_t kDbfHeaderEnd = 0x0D;
inline constexpr std::uint8_t kDbfFileEnd = 0x1A;
// dBase III keeps up to 128 fields; other writers go further, readers count in a short.
inline constexpr std::size_t kMaxDbfFields = 1024;

// Whether a field of this type letter, length and decimals is one the readers take: a
// known letter, a length above 0, dates of 8, flags of 1 and memo references of 10
// characters, no decimals in a text.
QVTDB_API bool DbfFieldFits(unsigned char type, unsigned length, unsigned decimals);

// Checks a table's head (`head`: its first bytes, at least the header when the file has
// one; the version is the caller's to check) of a file of `file_size` bytes: a complete
// header, descriptors inside the header that end with 0x0D, fields that fit (above), a
// header length that matches them, their lengths adding up to the record length, and the
// records inside the file. Empty when sound, else what is wrong and where, in German.
// A header without fields gives kDbfNoFields.
inline constexpr std::string_view kDbfNoFields = "Tabelle ohne Felder";
QVTDB_API std::string CheckDbfHead(std::string_view head, std::int64_t file_size);

}  // namespace qvtdb
