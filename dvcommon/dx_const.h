// Constants that a program keeps in its segments and the run time reads: zero-terminated
// texts, call cells and record descriptors (layouts in dx_layout.h). Appenders for the
// compiler (and the test assembler); checked readers for the loader and the image check.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dvcommon/dx_layout.h"
#include "dvcommon/dx_status.h"
#include "dvcommon/script_types.h"

namespace dvcommon {

// The zero-terminated text at `offset` of a segment image. False when the offset lies
// outside the segment or no zero byte follows before its end.
bool ReadText(std::span<const std::uint8_t> segment, std::int64_t offset, std::string_view* text);

struct RecordMember {
  TypeCode type = TypeCode::kInt;
  std::int32_t total_size = 0;  // element size times count
  std::int32_t count = 1;
  std::string name;
  std::int32_t nested_descriptor = 0;  // RECORD members: CONST offset of their descriptor
};

struct RecordDescriptor {
  std::int32_t record_size = 0;
  std::vector<RecordMember> members;  // declaration order
};

// Reads the descriptor at `offset` of the CONST image. Refused (kCorrupt, offset = the
// CONST offset at fault): a descriptor or member row outside CONST, an offset that is not
// word-aligned, negative counts or sizes, an unknown member type, a name without its zero,
// a member whose elements exceed its total size, members that exceed the record size.
// The nested descriptor words are returned as stored (the loader relocates them).
DxStatus ReadRecordDescriptor(std::span<const std::uint8_t> const_segment, std::int64_t offset,
                              RecordDescriptor* descriptor);

// Offset in CONST of the nested-descriptor word of member `index` of the descriptor at
// `descriptor_offset`: the word that carries a relocation for RECORD members.
constexpr std::int64_t NestedDescriptorSite(std::int64_t descriptor_offset, std::int64_t index) {
  return descriptor_offset + kDescriptorMembersOffset + index * kMemberSize + kMemberNestedOffset;
}

// Appenders: each writes at the segment's current end, grows it by whole words with zero
// padding, and returns the offset of what it wrote.
// A zero-terminated text. REQUIRES: text holds no zero byte.
std::int32_t AppendText(std::vector<std::uint8_t>* segment, std::string_view text);
// A call cell: a zero word, then the name, zero-terminated. REQUIRES: name holds no zero.
std::int32_t AppendCallCell(std::vector<std::uint8_t>* segment, std::string_view name);
// A record descriptor; member names are cut to 63 bytes, as the compiler keeps them. The
// caller adds a CONST relocation on NestedDescriptorSite of every RECORD member.
std::int32_t AppendRecordDescriptor(std::vector<std::uint8_t>* segment, const RecordDescriptor& descriptor);

}  // namespace dvcommon
