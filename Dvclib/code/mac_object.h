// The compiler's named objects: constants, variables, functions and labels, each with its
// type, its segment and place once it has one, and the value descriptor through which the
// code generator loads and stores it. References made before an object has a place are
// kept as pending references and become relocations when it is placed (symbol_space.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/code/symbol_table.h"
#include "Dvclib/export.h"
#include "Dvclib/input/keyword_table.h"
#include "dvcommon/script_types.h"

namespace dvclib {

class MacObject;
class MacLabel;
class MacSegment;
struct MacType;

using dvcommon::AddressingMode;
using dvcommon::ObjectKind;
using dvcommon::PassingKind;
using dvcommon::Segment;
using dvcommon::TypeCode;

// Names of objects and types keep at most kMaxNameLength characters (keyword_table.h).
DVCLIB_API std::string CutName(std::string_view name);

// Value descriptor of an object or of an entry of the expression stack. Until the object
// is placed the value is held inline; afterwards it lives in the segment image. A STRING's
// compile-time text is kept apart: its 8 bytes in a segment have no meaning.
struct DVCLIB_API MacValue {
  std::int32_t element_index = 0;
  std::int32_t array_flag = 0;
  std::int32_t held_flag = 1;
  std::int32_t constant_flag = 0;
  std::int32_t frame_index = 0;  // locals: cell index to BP; record members: byte offset
  std::int32_t offset = 0;       // offset in the segment
  std::int32_t segment = 0;
  AddressingMode addressing_mode = AddressingMode::kDirect;
  TypeCode type = TypeCode::kUnknown;
  std::array<std::uint8_t, 16> inline_value{};
  std::string text;

  // Back to the state of a new descriptor (MacValue{}), keeping the text's storage.
  void Clear();

  // Points the value at its bytes in a segment image (`limit` bytes from there).
  void PlaceAt(std::uint8_t* bytes, std::size_t limit);
  bool IsPlaced() const { return placed_ != nullptr; }

  // Typed access to the element at element_index; each setter also sets the type code.
  // An element outside the storage is the fatal 1007.
  std::int32_t GetChar() const;
  void SetChar(std::int32_t value);
  std::int32_t GetInt() const;
  void SetInt(std::int32_t value);
  std::int64_t GetLongInt() const;
  void SetLongInt(std::int64_t value);
  double GetReal() const;
  void SetReal(double value);
  std::int32_t GetRecordPointer() const;
  void SetRecordPointer(std::int32_t value);
  const std::string& GetString() const { return text; }
  void SetString(std::string_view value);
  void SetDbField();

 private:
  // The bytes of the element at element_index of `size` bytes.
  std::uint8_t* Element(std::int32_t size);
  const std::uint8_t* Element(std::int32_t size) const;

  std::uint8_t* placed_ = nullptr;
  std::size_t placed_limit_ = 0;
};

// A place that must receive an object's address: an operand word in a segment.
struct PendingReference {
  Segment segment;
  std::int32_t offset;
};

class DVCLIB_API MacObject {
 public:
  static constexpr int kMaxDimensions = 4;

  MacObject(std::string_view name, ObjectKind kind, MacType* type);
  virtual ~MacObject();
  MacObject(const MacObject&) = delete;
  MacObject& operator=(const MacObject&) = delete;

  // Functions only; any other object is the fatal 1007 "Invalid Object".
  virtual int AddParameter(std::string_view name, MacType* type, PassingKind passing);
  virtual std::int32_t LocalCount() const;

  // Adds a dimension with the declared upper bound; returns the message row the parser
  // reports, or -1. Too many indices (1008) leaves the object as it was; a local (1027)
  // and a bound below 1 (1010) count the dimension without a size.
  int AddDimension(std::int32_t upper_bound);

  bool IsFunction() const { return kind == ObjectKind::kFunction; }

  std::string name;
  MacValue value;
  std::int32_t segment_number = 0;  // 0: in no segment (record members)
  MacSegment* segment = nullptr;
  std::uint8_t* segment_bytes = nullptr;
  std::int32_t place = -1;
  ObjectKind kind;
  TypeCode type_code;
  std::int32_t element_size;
  std::int32_t total_size;
  bool defined = false;
  std::vector<PendingReference> pending;  // oldest first
  std::int32_t dimension_count = 0;
  std::array<std::int32_t, kMaxDimensions> dimensions{};
  std::string type_name;
  MacType* type;
  std::int32_t record_descriptor = 0;
  bool member = false;

 protected:
  // For objects whose name is kept whole, however long.
  struct WholeName {
    std::string text;
  };
  MacObject(WholeName object_name, ObjectKind kind, MacType* type);
};

class DVCLIB_API MacConstant : public MacObject {
 public:
  MacConstant(std::string_view name, MacType* type) : MacObject(name, ObjectKind::kConstant, type) {}
};

class DVCLIB_API MacVar : public MacObject {
 public:
  MacVar(std::string_view name, MacType* type) : MacObject(name, ObjectKind::kVariable, type) {}
};

class DVCLIB_API MacLabel : public MacObject {
 public:
  // A label keeps its whole name ("<function>@<label>"): it is only known to the compile,
  // and cutting it would make the labels of a function with a long name one label.
  MacLabel(std::string_view label_name, MacType* type)
      : MacObject(WholeName{std::string(label_name)}, ObjectKind::kLabel, type) {}
  std::int32_t line = 0;  // the source line of a line label
};

// How a function is reached (set by the declaration words CPPCALL, CCALL, FCCALL, SCCALL).
enum class CallKind : std::int32_t { kScript = 0, kCpp = 1, kC = 2, kFastC = 3, kSynchronousC = 4 };

class DVCLIB_API MacFunction : public MacObject {
 public:
  struct Parameter {
    std::string name;
    TypeCode type;
    PassingKind passing;
    MacType* type_ref;
  };

  MacFunction(std::string_view name, MacType* result_type);
  ~MacFunction() override;

  int AddParameter(std::string_view name, MacType* type, PassingKind passing) override;
  std::int32_t LocalCount() const override { return local_count; }

  // Further built-in functions of the same name, newest first; never chosen by a call.
  void AddAlternative(std::unique_ptr<MacFunction> alternative);
  const std::vector<std::unique_ptr<MacFunction>>& Alternatives() const { return alternatives_; }

  bool IsBuiltin() const { return instruction != kScriptFunction; }

  static constexpr std::int32_t kScriptFunction = 357;

  std::vector<Parameter> parameters;
  std::int32_t local_count = 0;
  bool prolog_emitted = false;
  std::int32_t instruction = kScriptFunction;
  bool has_result = false;
  bool external = false;
  MacLabel* exit_label = nullptr;
  CallKind call_kind = CallKind::kScript;
  std::unique_ptr<SymbolTable> local_table;  // the locals, kept after the function's end

 private:
  std::vector<std::unique_ptr<MacFunction>> alternatives_;
};

}  // namespace dvclib
