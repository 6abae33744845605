// The two file formats DVXDB checks and writes before the xbase library touches them:
// a dBase III table (".DBF") and its single-key index (".NDX"). Every number is
// little-endian; offsets are in bytes.
//
// The table's header and descriptors are laid out in Qvtdb/files/dbase_table_head.h.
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

#include "Qvtdb/files/dbase_table_head.h"

namespace dvxdb {

using qvtdb::kDbfDate;
using qvtdb::kDbfDescriptorSize;
using qvtdb::kDbfFieldDecimals;
using qvtdb::kDbfFieldLength;
using qvtdb::kDbfFieldName;
using qvtdb::kDbfFieldNameSize;
using qvtdb::kDbfFieldType;
using qvtdb::kDbfFileEnd;
using qvtdb::kDbfHeaderEnd;
using qvtdb::kDbfHeaderLength;
using qvtdb::kDbfHeaderSize;
using qvtdb::kDbfRecordCount;
using qvtdb::kDbfRecordLength;
using qvtdb::kDbfVersion;
using qvtdb::kMaxDbfFields;

inline constexpr std::uint8_t kDbfVersionPlain = 0x03;
inline constexpr std::uint8_t kDbfVersionMemo = 0x83;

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
