// Byte layout of a compiled program image (DX): record framing, every record's payload,
// and the constants in CONST that the run time reads. All numbers are 32-bit little-endian
// two's complement; offsets are byte offsets; a name is a 64-byte field holding at most 63
// characters, zero-terminated and zero-filled.
//
// Record header, 16 bytes:
//   0 int32 type (kinds below)   4 int32 index   8 int32 length   12 int32 count   16 payload
// length is 16 plus the payload length rounded up to a multiple of 4; the payload's padding
// is zero. The next record starts at this one's start plus its length (rounded up to 4 by
// readers); nothing lies between records. The image is, in order:
//   type  index        count     payload               occurs
//   9001  0            1         76 bytes              once, first
//   9007  1            1         name                  per used module, the one named last first
//   9008  1            1         name                  per library, the one named last first
//   9002  segment 1-6  1         the segment's bytes   six times, in segment order
//   9003  segment      entries   12 bytes per entry    per segment with relocations
//   9004  segment      entries   28 bytes per entry    per segment with variable entries
//   9006  4            params    84 + 8 per parameter  per function the program offers
//   9005  kind 4,2,3   places    84 + 8 per place      per imported symbol, kinds in that order
//   9009  segment      1         168 bytes             per debug record (debug builds only)
//   9099  0            0         none                  once, last
#pragma once

#include <cstdint>

namespace dvcommon {

enum class DxRecordType : std::int32_t {
  kHeader = 9001,
  kSegment = 9002,
  kRelocations = 9003,
  kVariables = 9004,
  kImport = 9005,
  kEntry = 9006,
  kModule = 9007,
  kLibrary = 9008,
  kDebug = 9009,
  kEnd = 9099,
};

inline constexpr std::int32_t kRecordHeaderSize = 16;
inline constexpr std::int32_t kRecordTypeOffset = 0;
inline constexpr std::int32_t kRecordIndexOffset = 4;
inline constexpr std::int32_t kRecordLengthOffset = 8;
inline constexpr std::int32_t kRecordCountOffset = 12;

inline constexpr std::int32_t kNameSize = 64;
inline constexpr std::int32_t kMaxNameLength = kNameSize - 1;

// Every growth of a segment and every payload is rounded up to whole words: 0 stays 0.
constexpr std::int64_t RoundUp4(std::int64_t n) { return (n + 3) & ~std::int64_t{3}; }

// 9001 header payload.
inline constexpr std::int32_t kHeaderNameOffset = 0;
inline constexpr std::int32_t kHeaderMajorOffset = 64;
inline constexpr std::int32_t kHeaderMinorOffset = 68;
inline constexpr std::int32_t kHeaderReservedOffset = 72;  // 0; the loader keeps it
inline constexpr std::int32_t kHeaderPayloadSize = 76;
inline constexpr std::int32_t kCurrentMajorVersion = 1;
inline constexpr std::int32_t kCurrentMinorVersion = 3;

// 9007 used module and 9008 library payload: one name field.
inline constexpr std::int32_t kNamePayloadSize = kNameSize;

// 9003 relocation entry: the word at `site` in this record's segment must hold the address
// of the target segment's start plus the target offset. Entries are newest first.
inline constexpr std::int32_t kRelocationSiteOffset = 0;
inline constexpr std::int32_t kRelocationTargetSegmentOffset = 4;
inline constexpr std::int32_t kRelocationTargetOffsetOffset = 8;
inline constexpr std::int32_t kRelocationSize = 12;

// 9004 variable-table entry, seven words, in declaration order.
inline constexpr std::int32_t kVariableModeOffset = 0;        // 0 empty values, 1 string from text
inline constexpr std::int32_t kVariableOffsetOffset = 4;      // first value in this segment
inline constexpr std::int32_t kVariableTypeOffset = 8;        // STRING, RECORD, ARRAY or DBFIELD
inline constexpr std::int32_t kVariableCountOffset = 12;      // values (mode 1: 1)
inline constexpr std::int32_t kVariableSourceSegmentOffset = 16;  // mode 1: segment of the text
inline constexpr std::int32_t kVariableSourceOffsetOffset = 20;   // mode 1: offset of the text
inline constexpr std::int32_t kVariableDescriptorOffset = 24;     // mode 0 RECORD/ARRAY: in CONST
inline constexpr std::int32_t kVariableSize = 28;

// 9006 named entry payload: a script function the program offers.
inline constexpr std::int32_t kEntryNameOffset = 0;
inline constexpr std::int32_t kEntryResultTypeOffset = 64;
inline constexpr std::int32_t kEntrySegmentOffset = 68;  // always 4, CODE
inline constexpr std::int32_t kEntryCodeOffset = 72;
inline constexpr std::int32_t kEntryZeroOffset = 76;  // 8 zero bytes
inline constexpr std::int32_t kEntryParametersOffset = 84;
inline constexpr std::int32_t kParameterTypeOffset = 0;
inline constexpr std::int32_t kParameterPassingOffset = 4;  // 1 by value, 2 by reference
inline constexpr std::int32_t kParameterSize = 8;

// 9005 imported symbol payload; the kind equals the record index.
inline constexpr std::int32_t kImportNameOffset = 0;
inline constexpr std::int32_t kImportTypeOffset = 64;  // a function's result type
inline constexpr std::int32_t kImportKindOffset = 68;  // 2 GLOBAL, 3 EXTERN, 4 function
inline constexpr std::int32_t kImportZeroOffset = 72;
inline constexpr std::int32_t kImportSizeOffset = 76;   // kinds 2, 3: total bytes; kind 4: 0
inline constexpr std::int32_t kImportCountOffset = 80;  // kinds 2, 3: elements; kind 4: 0
inline constexpr std::int32_t kImportPlacesOffset = 84;
inline constexpr std::int32_t kPlaceSegmentOffset = 0;  // 4, CODE
inline constexpr std::int32_t kPlaceOffsetOffset = 4;   // operand word to receive the address
inline constexpr std::int32_t kPlaceSize = 8;

// 9009 debug record payload (PAKDebug).
inline constexpr std::int32_t kDebugQualifiedNameOffset = 0;  // "STACK:MAIN:I"
inline constexpr std::int32_t kDebugNameOffset = 64;
inline constexpr std::int32_t kDebugKindOffset = 128;  // 2 variable, 3 function, 4 label
inline constexpr std::int32_t kDebugTypeOffset = 132;
inline constexpr std::int32_t kDebugModeOffset = 136;  // addressing mode
inline constexpr std::int32_t kDebugSegmentOffset = 140;
inline constexpr std::int32_t kDebugOffsetOffset = 144;
inline constexpr std::int32_t kDebugFrameIndexOffset = 148;
inline constexpr std::int32_t kDebugSizeOffset = 152;
inline constexpr std::int32_t kDebugCountOffset = 156;
inline constexpr std::int32_t kDebugAddressOffset = 160;  // 0; bound by the loader
inline constexpr std::int32_t kDebugLineOffset = 164;     // a label's source line
inline constexpr std::int32_t kDebugPayloadSize = 168;

// In CONST: a call cell (external function slot) is a word, 0 until the run time binds it,
// then the callee's zero-terminated name; the whole rounded up to 4.
inline constexpr std::int32_t kCallCellWordOffset = 0;
inline constexpr std::int32_t kCallCellNameOffset = 4;

// In CONST: a record descriptor "@RECINFO@<type>": member count, record size, then one
// 80-byte row per member. A RECORD member's last word holds the CONST offset of its own
// descriptor, with a relocation on that word; other members hold 0 there.
inline constexpr std::int32_t kDescriptorMemberCountOffset = 0;
inline constexpr std::int32_t kDescriptorRecordSizeOffset = 4;
inline constexpr std::int32_t kDescriptorMembersOffset = 8;
inline constexpr std::int32_t kMemberTypeOffset = 0;
inline constexpr std::int32_t kMemberTotalSizeOffset = 4;
inline constexpr std::int32_t kMemberCountOffset = 8;
inline constexpr std::int32_t kMemberNameOffset = 12;
inline constexpr std::int32_t kMemberNestedOffset = 76;
inline constexpr std::int32_t kMemberSize = 80;

}  // namespace dvcommon
