// Named objects and their value descriptors. Values are read and written through the
// little-endian helpers, so a segment image holds the bytes the compiled program stores.
#include "Dvclib/code/mac_object.h"

#include <cstring>
#include <utility>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/code/mac_type.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {

// Stores typed values as bytes and sizes the objects that own them. The numeric accessors of a
// value go through Element, which picks the inline bytes or, after PlaceAt, the segment's bytes
// and checks the bounds; text bypasses both. An object takes its type code and size from its type
// when constructed, and AddDimension then multiplies the size.
std::string CutName(std::string_view name) { return std::string(name.substr(0, kMaxNameLength)); }

// Sets every member: a member added to MacValue is set here too.
void MacValue::Clear() {
  element_index = 0;
  array_flag = 0;
  held_flag = 1;
  constant_flag = 0;
  frame_index = 0;
  offset = 0;
  segment = 0;
  addressing_mode = AddressingMode::kDirect;
  type = TypeCode::kUnknown;
  inline_value.fill(0);
  text.clear();
  // Only the link is dropped: the segment's bytes stay as they are, and the accessors return to
  // inline_value.
  placed_ = nullptr;
  placed_limit_ = 0;
}

// The inline bytes are not copied, so from here on the getters read what the segment already holds
// at this place.
void MacValue::PlaceAt(std::uint8_t* bytes, std::size_t limit) {
  placed_ = bytes;
  placed_limit_ = limit;
  held_flag = 0;
}

std::uint8_t* MacValue::Element(std::int32_t size) {
  return const_cast<std::uint8_t*>(static_cast<const MacValue*>(this)->Element(size));
}

const std::uint8_t* MacValue::Element(std::int32_t size) const {
  const std::uint8_t* base = placed_ != nullptr ? placed_ : inline_value.data();
  std::size_t limit = placed_ != nullptr ? placed_limit_ : inline_value.size();
  // Computed in 64 bits so that a large index cannot wrap past the check. With the 16 inline bytes
  // and size 8, index 1 ends at 16 and passes, while index 2 would end at 24 and is refused.
  std::int64_t start = std::int64_t{element_index} * size;
  if (start < 0 || start + size > static_cast<std::int64_t>(limit)) {
    MacError(msg::kInternalError, "value element outside its storage");
  }
  return base + start;
}

// The byte is sign-extended: a stored 200 reads back as -56.
std::int32_t MacValue::GetChar() const { return static_cast<std::int8_t>(*Element(1)); }
void MacValue::SetChar(std::int32_t v) {
  *Element(1) = static_cast<std::uint8_t>(v);
  type = TypeCode::kChar;
}
std::int32_t MacValue::GetInt() const { return qvtcom::GetI32(Element(4)); }
void MacValue::SetInt(std::int32_t v) {
  qvtcom::PutI32(Element(4), v);
  type = TypeCode::kInt;
}
std::int64_t MacValue::GetLongInt() const { return qvtcom::GetI64(Element(8)); }
void MacValue::SetLongInt(std::int64_t v) {
  qvtcom::PutI64(Element(8), v);
  type = TypeCode::kLongInt;
}
double MacValue::GetReal() const { return qvtcom::GetF64(Element(8)); }
void MacValue::SetReal(double v) {
  qvtcom::PutF64(Element(8), v);
  type = TypeCode::kReal;
}
std::int32_t MacValue::GetRecordPointer() const { return qvtcom::GetI32(Element(4)); }
void MacValue::SetRecordPointer(std::int32_t v) {
  qvtcom::PutI32(Element(4), v);
  type = TypeCode::kRecord;
}
// Touches neither the inline nor the placed bytes, so element_index plays no part here.
void MacValue::SetString(std::string_view v) {
  text = v;
  type = TypeCode::kString;
}
void MacValue::SetDbField() { type = TypeCode::kDbField; }

MacObject::MacObject(std::string_view object_name, ObjectKind object_kind, MacType* object_type)
    : MacObject(WholeName{CutName(object_name)}, object_kind, object_type) {}

// element_size is computed from type_code and total_size from element_size, so the class must keep
// declaring them in that order. A null type gives kUnknown and an empty type name.
MacObject::MacObject(WholeName object_name, ObjectKind object_kind, MacType* object_type)
    : name(std::move(object_name.text)),
      kind(object_kind),
      type_code(object_type != nullptr ? object_type->code : TypeCode::kUnknown),
      element_size(dvcommon::TypeSize(type_code)),
      total_size(element_size),
      type_name(object_type != nullptr ? object_type->name : std::string()),
      type(object_type) {
  value.type = type_code;
}

MacObject::~MacObject() = default;

int MacObject::AddParameter(std::string_view, MacType*, PassingKind) {
  MacError(msg::kInternalError, "Invalid Object");
  return 0;
}

std::int32_t MacObject::LocalCount() const {
  MacError(msg::kInternalError, "Invalid Object");
  return 0;
}

int MacObject::AddDimension(std::int32_t upper_bound) {
  if (dimension_count >= kMaxDimensions) return msg::kTooManyIndices;
  int row = -1;
  if (value.addressing_mode == AddressingMode::kFrame || value.addressing_mode == AddressingMode::kFrameReference) {
    row = msg::kNoLocalArrays;
  } else if (upper_bound <= 0) {
    row = msg::kIllegalIndexValue;
  } else {
    // The declared bound is itself a valid index, counted from 0. With 4-byte elements, a bound of
    // 9 gives 10 elements and 40 bytes; a second bound of 4 multiplies that by 5, to 200.
    std::int64_t elements = std::int64_t{upper_bound} + 1;
    std::int64_t total = std::int64_t{total_size} * elements;
    // Beyond any segment: the size saturates, so the segment's growth check refuses it.
    if (total > INT32_MAX) total = INT32_MAX;
    dimensions[static_cast<std::size_t>(dimension_count)] = static_cast<std::int32_t>(elements);
    total_size = static_cast<std::int32_t>(total);
    value.array_flag = 1;
    value.addressing_mode = AddressingMode::kIndexed;
  }
  // Also reached after a refused local or bound, whose slot in dimensions stays 0 and whose
  // total_size is unchanged.
  ++dimension_count;
  return row;
}

MacFunction::MacFunction(std::string_view function_name, MacType* result_type)
    : MacObject(function_name, ObjectKind::kFunction, result_type) {}

MacFunction::~MacFunction() = default;

// Returns the new parameter count, which is the 1-based position of the one just added. Names are
// neither cut nor checked for duplicates.
int MacFunction::AddParameter(std::string_view parameter_name, MacType* parameter_type, PassingKind passing) {
  parameters.push_back({std::string(parameter_name),
                        parameter_type != nullptr ? parameter_type->code : TypeCode::kUnknown, passing,
                        parameter_type});
  return static_cast<int>(parameters.size());
}

void MacFunction::AddAlternative(std::unique_ptr<MacFunction> alternative) {
  alternatives_.insert(alternatives_.begin(), std::move(alternative));
}

}  // namespace dvclib
