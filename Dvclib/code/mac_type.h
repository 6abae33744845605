// Types of a compile: the plain and reference types of the ten type codes, record types
// with their members, and the names of TYPEDEFs. The type table finds a type by name and
// kind (plain or reference) through a hash index, since the scanner asks it about every
// word that is not a keyword.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Dvclib/export.h"
#include "Dvclib/input/scanner.h"
#include "dvcommon/script_types.h"

namespace dvclib {

class MacObject;

enum class TypeKind : std::int32_t { kPlain = 1, kReference = 2 };

struct DVCLIB_API MacType {
  MacType(std::string_view type_name, dvcommon::TypeCode type_code, TypeKind type_kind);
  ~MacType();

  // Appends a member: its offset is the record size so far, it is addressed indirectly,
  // and the record grows by its total size rounded up to words.
  MacObject* AddMember(std::unique_ptr<MacObject> member);
  // The member of exactly this name, or null.
  MacObject* FindMember(std::string_view member_name) const;

  std::string name;
  dvcommon::TypeCode code;
  TypeKind kind;
  std::vector<std::unique_ptr<MacObject>> members;  // declaration order
  std::int32_t record_size = 0;
};

class DVCLIB_API TypeTable : public TypeNameSet {
 public:
  static constexpr std::string_view kInvalidTypeName = "@@INVALIDTYPE@@";

  // The plain and reference types of codes 1 to 10 and the invalid type.
  TypeTable();
  ~TypeTable() override;
  TypeTable(const TypeTable&) = delete;
  TypeTable& operator=(const TypeTable&) = delete;

  bool IsTypeName(std::string_view name) const override;

  // The type of this name and kind, or null.
  MacType* Find(std::string_view name, TypeKind kind);
  // A type as a declaration names it: the plain type, or the reference type when "&"
  // followed the name or no plain type has the name; null when neither exists.
  MacType* Lookup(std::string_view name, bool reference_marked);
  // The plain type of a code 1-10; REQUIRES: a valid code.
  MacType* Plain(dvcommon::TypeCode code) const;
  MacType* Reference(dvcommon::TypeCode code);
  MacType* Invalid() const { return invalid_; }

  // Adds a type (a RECORD or a TYPEDEF) and its name; the caller checks for an existing
  // type first (1063).
  MacType* Add(std::string_view name, dvcommon::TypeCode code, TypeKind kind);

 private:
  // The plain and the reference type of each name (null where none), keyed by the first
  // type's own name.
  std::unordered_map<std::string_view, std::array<MacType*, 2>> by_name_;
  // For each first byte the lengths of the type names (bit 63: 63 or more) that begin
  // with it: most words the scanner asks about are no type name and end here.
  std::array<std::uint64_t, 256> name_shapes_{};
  std::vector<std::unique_ptr<MacType>> owned_;
  std::array<MacType*, dvcommon::kTypeCodeCount> plain_{};
  MacType* invalid_ = nullptr;
};

}  // namespace dvclib
