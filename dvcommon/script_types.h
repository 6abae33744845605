// Numbers shared by the script compiler and the run time: type codes with the size of a
// value in a segment or record, segment numbers of a compiled program, and the small
// enumerations that compiled programs store (object kinds, addressing modes, passing
// kinds, kinds of imported symbols). All are stored as 32-bit words; an enum may hold a
// value read from a damaged program, so every lookup here accepts any number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dvcommon {

enum class TypeCode : std::int32_t {
  kUnknown = 0,
  kVoid = 1,
  kChar = 2,
  kInt = 3,
  kLongInt = 4,
  kReal = 5,
  kString = 6,
  kPointer = 7,
  kRecord = 8,
  kArray = 9,
  kDbField = 10,
};
inline constexpr int kTypeCodeCount = 11;

// Bytes one value takes in a segment or inside a record: 0 0 1 4 8 8 8 4 4 4 16. A record
// or array held inside another is a 4-byte pointer to its own storage; a STRING is the two
// words of a value string; a DBFIELD a 16-byte field cell. Codes outside 0-10: 0.
std::int32_t TypeSize(TypeCode type);
// "UNKNOWN" .. "DBFIELD", the type keywords of the language; codes outside 0-10: "".
std::string_view TypeName(TypeCode type);
// The code whose name is exactly `name` (upper case, as the language spells it).
std::optional<TypeCode> TypeCodeFromName(std::string_view name);
bool IsValidTypeCode(std::int32_t code);

enum class Segment : std::int32_t {
  kStack = 1,
  kGlobal = 2,
  kExtern = 3,
  kCode = 4,
  kData = 5,
  kConst = 6,
};
inline constexpr int kFirstSegment = 1;
inline constexpr int kLastSegment = 6;
inline constexpr int kSegmentCount = 6;

bool IsValidSegment(std::int32_t number);
// GLOBAL and EXTERN variables live outside the program (shared, or supplied by the host):
// the loader keeps no copy of those two segments, so nothing in a program may point into
// them. Every other segment is copied and may be addressed.
bool SegmentHasImage(Segment segment);
// "STACK" .. "CONST"; numbers outside 1-6: "".
std::string_view SegmentName(Segment segment);
std::optional<Segment> SegmentFromName(std::string_view name);

// Kind of a named object (compiler symbols, debug records).
enum class ObjectKind : std::int32_t { kNone = 0, kConstant = 1, kVariable = 2, kFunction = 3, kLabel = 4 };

// How the code generator reaches a value.
enum class AddressingMode : std::int32_t {
  kDirect = 1,
  kIndexed = 2,
  kIndirect = 3,
  kFrame = 4,
  kFrameReference = 5,
};

// How a parameter is passed.
enum class PassingKind : std::int32_t { kByValue = 1, kByReference = 2 };

// Kind of a symbol that a program takes from elsewhere; equal to its record's index.
enum class ImportKind : std::int32_t { kGlobal = 2, kExtern = 3, kFunction = 4 };

}  // namespace dvcommon
