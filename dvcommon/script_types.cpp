// Tables behind script_types.h: names and sizes by type code, names by segment number.
#include "dvcommon/script_types.h"

#include <array>

namespace dvcommon {
namespace {

struct TypeRow {
  std::string_view name;
  std::int32_t size;
};

constexpr std::array<TypeRow, kTypeCodeCount> kTypes = {{
    {"UNKNOWN", 0},
    {"VOID", 0},
    {"CHAR", 1},
    {"INT", 4},
    {"LONGINT", 8},
    {"REAL", 8},
    {"STRING", 8},
    {"POINTER", 4},
    {"RECORD", 4},
    {"ARRAY", 4},
    {"DBFIELD", 16},
}};

constexpr std::array<std::string_view, kSegmentCount> kSegmentNames = {
    "STACK", "GLOBAL", "EXTERN", "CODE", "DATA", "CONST"};

}  // namespace

bool IsValidTypeCode(std::int32_t code) { return code >= 0 && code < kTypeCodeCount; }

std::int32_t TypeSize(TypeCode type) {
  auto code = static_cast<std::int32_t>(type);
  return IsValidTypeCode(code) ? kTypes[static_cast<std::size_t>(code)].size : 0;
}

std::string_view TypeName(TypeCode type) {
  auto code = static_cast<std::int32_t>(type);
  return IsValidTypeCode(code) ? kTypes[static_cast<std::size_t>(code)].name : std::string_view();
}

std::optional<TypeCode> TypeCodeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (kTypes[i].name == name) return static_cast<TypeCode>(i);
  }
  return std::nullopt;
}

bool IsValidSegment(std::int32_t number) { return number >= kFirstSegment && number <= kLastSegment; }

bool SegmentHasImage(Segment segment) {
  return IsValidSegment(static_cast<std::int32_t>(segment)) && segment != Segment::kGlobal &&
         segment != Segment::kExtern;
}

std::string_view SegmentName(Segment segment) {
  auto number = static_cast<std::int32_t>(segment);
  return IsValidSegment(number) ? kSegmentNames[static_cast<std::size_t>(number - kFirstSegment)]
                                : std::string_view();
}

std::optional<Segment> SegmentFromName(std::string_view name) {
  for (std::size_t i = 0; i < kSegmentNames.size(); ++i) {
    if (kSegmentNames[i] == name) return static_cast<Segment>(static_cast<int>(i) + kFirstSegment);
  }
  return std::nullopt;
}

}  // namespace dvcommon
