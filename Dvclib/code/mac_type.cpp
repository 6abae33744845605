// Types and the type table.
#include "Dvclib/code/mac_type.h"

#include <algorithm>

#include "Dvclib/code/mac_object.h"
#include "Dvclib/code/mac_segment.h"

namespace dvclib {

using dvcommon::TypeCode;

namespace {

// Lays out record members and keeps the index through which types are found by name and kind. The
// table's constructor enters the built-in types through Add, the single way in, which keeps the
// owning list, the hash index and the length filter in step. No method removes a type, so the
// pointers handed out stay good as long as the table.
std::size_t KindSlot(TypeKind kind) { return kind == TypeKind::kPlain ? 0 : 1; }

// Length 3 gives 0x8; 63 and above share the top bit, since a shift by 64 or more is undefined.
std::uint64_t LengthBit(std::size_t length) { return std::uint64_t{1} << std::min<std::size_t>(length, 63); }

}  // namespace

MacType::MacType(std::string_view type_name, TypeCode type_code, TypeKind type_kind)
    : name(CutName(type_name)), code(type_code), kind(type_kind) {}

MacType::~MacType() = default;

MacObject* MacType::AddMember(std::unique_ptr<MacObject> member) {
  // Must be read before the record grows: members of 4 and 6 bytes get offsets 0 and 4 and leave
  // record_size at 12.
  member->value.frame_index = record_size;
  member->value.addressing_mode = AddressingMode::kIndirect;
  member->member = true;
  std::int64_t grown = std::int64_t{record_size} + RoundToWord(member->total_size);
  // The sum is made in 64 bits and stops at INT32_MAX, so an oversized record cannot get a
  // negative size.
  record_size = grown > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(grown);
  members.push_back(std::move(member));
  return members.back().get();
}

MacObject* MacType::FindMember(std::string_view member_name) const {
  for (const auto& member : members) {
    if (member->name == member_name) return member.get();
  }
  return nullptr;
}

TypeTable::TypeTable() {
  for (int code = static_cast<int>(TypeCode::kVoid); code < dvcommon::kTypeCodeCount; ++code) {
    auto type_code = static_cast<TypeCode>(code);
    plain_[static_cast<std::size_t>(code)] = Add(dvcommon::TypeName(type_code), type_code, TypeKind::kPlain);
    Add(dvcommon::TypeName(type_code), type_code, TypeKind::kReference);
  }
  invalid_ = Add(kInvalidTypeName, TypeCode::kUnknown, TypeKind::kPlain);
}

TypeTable::~TypeTable() = default;

bool TypeTable::IsTypeName(std::string_view name) const {
  // A clear bit proves that no such name was added; a set bit proves nothing, so the index
  // decides.
  if (!name.empty() && (name_shapes_[static_cast<unsigned char>(name.front())] & LengthBit(name.size())) == 0) {
    return false;
  }
  return by_name_.contains(name);
}

MacType* TypeTable::Find(std::string_view name, TypeKind kind) {
  const auto found = by_name_.find(name);
  return found != by_name_.end() ? found->second[KindSlot(kind)] : nullptr;
}

MacType* TypeTable::Lookup(std::string_view name, bool reference_marked) {
  if (MacType* type = Find(name, reference_marked ? TypeKind::kReference : TypeKind::kPlain)) return type;
  return Find(name, TypeKind::kReference);
}

MacType* TypeTable::Plain(TypeCode code) const { return plain_[static_cast<std::size_t>(code)]; }

MacType* TypeTable::Reference(TypeCode code) { return Find(dvcommon::TypeName(code), TypeKind::kReference); }

MacType* TypeTable::Add(std::string_view name, TypeCode code, TypeKind kind) {
  owned_.push_back(std::make_unique<MacType>(name, code, kind));
  MacType* type = owned_.back().get();
  // Of two types of one name and kind the first is found.
  MacType*& slot = by_name_.try_emplace(type->name, std::array<MacType*, 2>{})
                       .first->second[KindSlot(kind)];
  // The key views the type's own string, which stays put when owned_ grows because only the
  // pointers move.
  if (slot == nullptr) slot = type;
  if (!type->name.empty()) name_shapes_[static_cast<unsigned char>(type->name.front())] |= LengthBit(type->name.size());
  return type;
}

}  // namespace dvclib
