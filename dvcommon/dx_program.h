// A compiled program in memory: the records of a DX image as values. The compiler builds
// one and writes it (dx_writer.h); the loader and the compiler's module reader get one from
// an image (dx_reader.h). Fields keep the stored numbers as they are: enums may hold
// numbers outside their names when a program says so. Names are 1252 bytes, at most 63.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dvcommon/dx_layout.h"
#include "dvcommon/script_types.h"

namespace dvcommon {

struct DxHeader {
  std::string name;  // the program's path or title without extension
  std::int32_t major = kCurrentMajorVersion;
  std::int32_t minor = kCurrentMinorVersion;
  std::int32_t reserved = 0;

  bool operator==(const DxHeader&) const = default;
};

struct DxRelocation {
  std::int32_t site = 0;  // offset of a 32-bit word in the owning segment
  Segment target_segment = Segment::kCode;
  std::int32_t target_offset = 0;

  bool operator==(const DxRelocation&) const = default;
};

enum class VariableMode : std::int32_t { kConstructEmpty = 0, kStringFromText = 1 };

// Values that the loader constructs in a segment: empty STRING/DBFIELD values, RECORD
// instances from a descriptor, or one STRING set from a text.
struct DxVariable {
  VariableMode mode = VariableMode::kConstructEmpty;
  std::int32_t offset = 0;
  TypeCode type = TypeCode::kString;
  std::int32_t count = 1;
  Segment source_segment = Segment{0};  // kStringFromText: where the text lies, else 0
  std::int32_t source_offset = 0;
  std::int32_t descriptor_offset = 0;  // kConstructEmpty RECORD/ARRAY: in CONST, else 0

  bool operator==(const DxVariable&) const = default;
};

struct DxSegment {
  std::vector<std::uint8_t> bytes;
  std::vector<DxRelocation> relocations;  // newest first, as stored
  std::vector<DxVariable> variables;      // declaration order

  bool operator==(const DxSegment&) const = default;
};

struct DxParameter {
  TypeCode type = TypeCode::kInt;
  PassingKind passing = PassingKind::kByValue;

  bool operator==(const DxParameter&) const = default;
};

// A script function the program offers by name; it lies in CODE.
struct DxEntry {
  std::string name;
  TypeCode result_type = TypeCode::kVoid;
  std::int32_t code_offset = 0;
  std::vector<DxParameter> parameters;  // declaration order

  bool operator==(const DxEntry&) const = default;
};

// An operand word that receives an imported symbol's address at load time.
struct DxPatchPlace {
  Segment segment = Segment::kCode;
  std::int32_t offset = 0;

  bool operator==(const DxPatchPlace&) const = default;
};

struct DxImport {
  std::string name;
  TypeCode type = TypeCode::kInt;  // a function's result type
  ImportKind kind = ImportKind::kGlobal;
  std::int32_t size = 0;   // kinds 2 and 3: total bytes
  std::int32_t count = 0;  // kinds 2 and 3: elements
  std::vector<DxPatchPlace> places;  // the most recent reference first

  bool operator==(const DxImport&) const = default;
};

// The debug record of one object (168 bytes stored).
struct PAKDebug {
  std::string qualified_name;  // "STACK:MAIN:I"
  std::string name;
  ObjectKind kind = ObjectKind::kVariable;
  TypeCode type = TypeCode::kUnknown;
  AddressingMode mode = AddressingMode::kDirect;
  Segment segment = Segment::kData;
  std::int32_t offset = 0;
  std::int32_t frame_index = 0;
  std::int32_t size = 0;
  std::int32_t count = 0;
  std::uint32_t address = 0;  // 0 in an image; the loader binds it
  std::int32_t line = 0;      // a label's source line

  bool operator==(const PAKDebug&) const = default;
};

struct DxProgram {
  DxHeader header;
  std::vector<std::string> modules;    // used modules, in image order
  std::vector<std::string> libraries;  // libraries, in image order
  std::array<DxSegment, kSegmentCount> segments;
  std::vector<DxEntry> entries;
  std::vector<DxImport> imports;  // written in this order: the compiler puts kind 4, 2, 3
  std::vector<PAKDebug> debug_records;

  // REQUIRES: IsValidSegment(number).
  DxSegment& segment(Segment number) { return segments[SegmentIndex(number)]; }
  const DxSegment& segment(Segment number) const { return segments[SegmentIndex(number)]; }

  bool operator==(const DxProgram&) const = default;

 private:
  static std::size_t SegmentIndex(Segment number) {
    return static_cast<std::size_t>(static_cast<std::int32_t>(number) - kFirstSegment);
  }
};

}  // namespace dvcommon
