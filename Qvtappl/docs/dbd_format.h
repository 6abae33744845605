// The layout of the previous product generation's table descriptor (".DBD"): a sequence
// of blocks, each with a 16-byte header of four 32-bit little-endian integers; the next
// block starts at the block's start plus its length rounded up to an even number. The
// first block is a file header with tag 0; tag 9999 ends the descriptor. Texts are
// zero-terminated and follow each other directly.
//
//   header offset  size  meaning
//   0              4     tag
//   4              4     (not read)
//   8              4     block length in bytes, header included
//   12             4     entry count (tag 20)
//
// Payloads (offsets from the end of the header):
//   tag 1   head: 0 flags (bit 0x10 descriptor flag, bits 0-2 file type, 0x20 returned),
//           8 title text, 48 file count, 52 key count, 56 field count of record type 0,
//           60 record length, 64 group count
//   tag 2   file-count texts: the table's file names
//   tag 5   key-count entries of 12 bytes, the first 4 bytes a field index
//   tag 6   one 32-byte entry per field: length, type code, flags, row, column,
//           reference index, referenced field index, (not read)
//   tag 7, 8, 9, 16, 19   one text per field: label, formula, plausibility text,
//           symbol, definition type
//   tag 10  group-count entries of 8 bytes: first field index, group value
//   tag 11  extras: 0, 4, 8 user levels to change, delete and enter; 12 key number;
//           16 main keys; 24, 28 main-mask values; 48, 52 descriptor values
//   tag 17  record type, field count
//   tag 20  entry-count texts: names of DBFIELD declarations
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbd {

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kHeaderTag = 0;
inline constexpr std::size_t kHeaderLength = 8;
inline constexpr std::size_t kHeaderEntryCount = 12;

inline constexpr std::int32_t kTagFileHeader = 0;
inline constexpr std::int32_t kTagHead = 1;
inline constexpr std::int32_t kTagFileNames = 2;
inline constexpr std::int32_t kTagKeys = 5;
inline constexpr std::int32_t kTagFieldNumbers = 6;
inline constexpr std::int32_t kTagLabels = 7;
inline constexpr std::int32_t kTagFormulas = 8;
inline constexpr std::int32_t kTagPlausibility = 9;
inline constexpr std::int32_t kTagGroups = 10;
inline constexpr std::int32_t kTagExtras = 11;
inline constexpr std::int32_t kTagSymbols = 16;
inline constexpr std::int32_t kTagRecordType = 17;
inline constexpr std::int32_t kTagDefinitionTypes = 19;
inline constexpr std::int32_t kTagDeclarations = 20;
inline constexpr std::int32_t kTagEnd = 9999;

// Tag 1.
inline constexpr std::size_t kHeadFlags = 0;
inline constexpr std::size_t kHeadTitle = 8;
inline constexpr std::size_t kHeadFileCount = 48;
inline constexpr std::size_t kHeadKeyCount = 52;
inline constexpr std::size_t kHeadFieldCount = 56;
inline constexpr std::size_t kHeadRecordLength = 60;
inline constexpr std::size_t kHeadGroupCount = 64;
inline constexpr std::size_t kHeadSize = 68;
inline constexpr std::uint32_t kHeadFileTypeBits = 0x7;
inline constexpr std::uint32_t kHeadDescriptorFlag = 0x10;
inline constexpr std::uint32_t kHeadReturnedFlag = 0x20;

// Tag 5.
inline constexpr std::size_t kKeyEntrySize = 12;

// Tag 6.
inline constexpr std::size_t kFieldEntrySize = 32;
inline constexpr std::size_t kFieldLength = 0;
inline constexpr std::size_t kFieldType = 4;
inline constexpr std::size_t kFieldFlags = 8;
inline constexpr std::size_t kFieldRow = 12;
inline constexpr std::size_t kFieldColumn = 16;
inline constexpr std::size_t kFieldReference = 20;
inline constexpr std::size_t kFieldReferencedField = 24;

// Tag 10.
inline constexpr std::size_t kGroupEntrySize = 8;

// Tag 11.
inline constexpr std::size_t kExtrasChangeLevel = 0;
inline constexpr std::size_t kExtrasDeleteLevel = 4;
inline constexpr std::size_t kExtrasEnterLevel = 8;
inline constexpr std::size_t kExtrasKeyNumber = 12;
inline constexpr std::size_t kExtrasMainKeys = 16;
inline constexpr std::size_t kExtrasMainMaskA = 24;
inline constexpr std::size_t kExtrasMainMaskB = 28;
inline constexpr std::size_t kExtrasDescriptorA = 48;
inline constexpr std::size_t kExtrasDescriptorB = 52;
inline constexpr std::size_t kExtrasSize = 56;

// Tag 17.
inline constexpr std::size_t kRecordTypeSize = 8;

// Record types of a definition.
inline constexpr std::int32_t kRecordTypes = 3;

}  // namespace dbd
