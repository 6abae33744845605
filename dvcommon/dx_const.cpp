// Texts, call cells and record descriptors inside segment images.
#include "dvcommon/dx_const.h"

#include <cstring>

#include "Qvtcom/base/byte_order.h"

namespace dvcommon {
namespace {

// Grows `segment` by `n` bytes rounded up to whole words, zero-filled; returns the old end.
std::size_t Grow(std::vector<std::uint8_t>* segment, std::size_t n) {
  std::size_t at = segment->size();
  segment->resize(at + static_cast<std::size_t>(RoundUp4(static_cast<std::int64_t>(n))), 0);
  return at;
}

}  // namespace

bool ReadText(std::span<const std::uint8_t> segment, std::int64_t offset, std::string_view* text) {
  if (offset < 0 || offset >= static_cast<std::int64_t>(segment.size())) return false;
  auto at = static_cast<std::size_t>(offset);
  return qvtcom::GetFixedText(segment.data() + at, segment.size() - at, text);
}

DxStatus ReadRecordDescriptor(std::span<const std::uint8_t> const_segment, std::int64_t offset,
                              RecordDescriptor* descriptor) {
  auto size = static_cast<std::int64_t>(const_segment.size());
  auto fault = [](std::int64_t at, std::string text) {
    return DxStatus::Corrupt(at, MessageText() << "record descriptor at CONST offset " << at << ": " << text);
  };
  if (offset < 0 || offset % 4 != 0 || offset + kDescriptorMembersOffset > size) {
    return fault(offset, "outside CONST or not word-aligned");
  }
  const std::uint8_t* p = const_segment.data() + offset;
  std::int32_t member_count = qvtcom::GetI32(p + kDescriptorMemberCountOffset);
  std::int32_t record_size = qvtcom::GetI32(p + kDescriptorRecordSizeOffset);
  if (member_count < 0 || record_size < 0) return fault(offset, "negative member count or size");
  if (offset + kDescriptorMembersOffset + std::int64_t{member_count} * kMemberSize > size) {
    return fault(offset, MessageText() << member_count << " members run past the end of CONST");
  }

  RecordDescriptor result;
  result.record_size = record_size;
  result.members.reserve(static_cast<std::size_t>(member_count));
  std::int64_t used = 0;
  for (std::int32_t i = 0; i < member_count; ++i) {
    std::int64_t row = offset + kDescriptorMembersOffset + std::int64_t{i} * kMemberSize;
    const std::uint8_t* m = const_segment.data() + row;
    RecordMember member;
    std::int32_t type = qvtcom::GetI32(m + kMemberTypeOffset);
    member.type = static_cast<TypeCode>(type);
    member.total_size = qvtcom::GetI32(m + kMemberTotalSizeOffset);
    member.count = qvtcom::GetI32(m + kMemberCountOffset);
    member.nested_descriptor = qvtcom::GetI32(m + kMemberNestedOffset);
    std::string_view name;
    if (!IsValidTypeCode(type)) return fault(row, MessageText() << "member type " << type << " is unknown");
    if (member.total_size < 0 || member.count < 0) return fault(row, "negative member size or count");
    if (std::int64_t{member.count} * TypeSize(member.type) > member.total_size) {
      return fault(row, "member elements exceed the member's size");
    }
    if (!qvtcom::GetFixedText(m + kMemberNameOffset, kNameSize, &name)) {
      return fault(row, "member name without terminating zero");
    }
    member.name = std::string(name);
    used += RoundUp4(member.total_size);
    result.members.push_back(std::move(member));
  }
  if (used > record_size) {
    return fault(offset, MessageText() << "members take " << used << " bytes of a record of " << record_size);
  }
  *descriptor = std::move(result);
  return DxStatus();
}

std::int32_t AppendText(std::vector<std::uint8_t>* segment, std::string_view text) {
  std::size_t at = Grow(segment, text.size() + 1);
  std::memcpy(segment->data() + at, text.data(), text.size());
  return static_cast<std::int32_t>(at);
}

std::int32_t AppendCallCell(std::vector<std::uint8_t>* segment, std::string_view name) {
  std::size_t at = Grow(segment, kCallCellNameOffset + name.size() + 1);
  std::memcpy(segment->data() + at + kCallCellNameOffset, name.data(), name.size());
  return static_cast<std::int32_t>(at);
}

std::int32_t AppendRecordDescriptor(std::vector<std::uint8_t>* segment, const RecordDescriptor& descriptor) {
  const auto& members = descriptor.members;
  std::size_t at = Grow(segment, kDescriptorMembersOffset + members.size() * kMemberSize);
  std::uint8_t* p = segment->data() + at;
  qvtcom::PutI32(p + kDescriptorMemberCountOffset, static_cast<std::int32_t>(members.size()));
  qvtcom::PutI32(p + kDescriptorRecordSizeOffset, descriptor.record_size);
  std::uint8_t* m = p + kDescriptorMembersOffset;
  for (const RecordMember& member : members) {
    std::string_view name = member.name;
    name = name.substr(0, static_cast<std::size_t>(kMaxNameLength));
    qvtcom::PutI32(m + kMemberTypeOffset, static_cast<std::int32_t>(member.type));
    qvtcom::PutI32(m + kMemberTotalSizeOffset, member.total_size);
    qvtcom::PutI32(m + kMemberCountOffset, member.count);
    qvtcom::PutFixedText(m + kMemberNameOffset, kNameSize, name);
    qvtcom::PutI32(m + kMemberNestedOffset, member.nested_descriptor);
    m += kMemberSize;
  }
  return static_cast<std::int32_t>(at);
}

}  // namespace dvcommon
