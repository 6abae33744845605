// The two file formats DVXDB checks and writes before the xbase library touches them:
// a dBase III table (".DBF") and its single-key index (".NDX"). Every number is
// little-endian; offsets are in bytes.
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
//
// Index header node (the first 512-byte node):
//    0      4   number of the root node
//    4      4   number of nodes, the header node included
//    8      4   reserved
//   12      2   key length
//   14      2   keys per node
//   16      2   key type: 0 text, 1 number (an 8-byte double)
//   18      2   size of one key entry: key length + 8, rounded up to 4
//   20      2   reserved
//   22      1   unique flag
//   24    488   key expression, ended by a zero
// Other nodes: 4 bytes key count, then entries of the entry size: 4 bytes child node
// (0 in a leaf), 4 bytes record number, the key. An inner node has one child more than
// keys; the last child sits in an entry of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dvxdb {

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
inline constexpr std::uint8_t kDbfVersionPlain = 0x03;
inline constexpr std::uint8_t kDbfVersionMemo = 0x83;
inline constexpr std::uint8_t kDbfHeaderEnd = 0x0D;
inline constexpr std::uint8_t kDbfFileEnd = 0x1A;

inline constexpr std::size_t kNdxNodeSize = 512;
inline constexpr std::size_t kNdxRootNode = 0;
inline constexpr std::size_t kNdxNodeCount = 4;
inline constexpr std::size_t kNdxKeyLength = 12;
inline constexpr std::size_t kNdxKeysPerNode = 14;
inline constexpr std::size_t kNdxKeyType = 16;
inline constexpr std::size_t kNdxEntrySize = 18;
inline constexpr std::size_t kNdxExpression = 24;
inline constexpr std::size_t kNdxNodeKeyCount = 0;
inline constexpr std::size_t kNdxNodeEntries = 4;
inline constexpr std::size_t kNdxEntryChild = 0;
inline constexpr std::size_t kNdxEntryRecord = 4;
inline constexpr std::size_t kNdxEntryKey = 8;
inline constexpr std::uint16_t kNdxNumericKeyLength = 8;

}  // namespace dvxdb
