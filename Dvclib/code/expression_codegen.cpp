// Expression code generation and folding; see expression_codegen.h.
#include "Dvclib/code/expression_codegen.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/message_table.h"
#include "Qvtcom/base/sstring.h"

namespace dvclib {
namespace {

using dvcommon::Opcode;

// Rows by type (CHAR, INT, LONGINT, REAL, STRING, word, DBFIELD), columns by addressing
// mode 1 to 5.
using ExprAccessTable = std::array<std::array<Opcode, 5>, 7>;

// Columns 1 and 2 take an address operand, column 3 no operand and columns 4 and 5 a frame index;
// Load relies on this split. A CHAR held directly in the frame (column 4) is loaded with the INT
// instruction, while through a reference (column 5) it is loaded as a byte.
constexpr ExprAccessTable kExprLoadTable = {{
    {Opcode::kLOADBYTE, Opcode::kLOADBYTEIDX, Opcode::kLOADBYTEIND, Opcode::kLOADINTBP, Opcode::kLOADBYTEREFBP},
    {Opcode::kLOADINT, Opcode::kLOADINTIDX, Opcode::kLOADINTIND, Opcode::kLOADINTBP, Opcode::kLOADINTREFBP},
    {Opcode::kLOADLONG, Opcode::kLOADLONGIDX, Opcode::kLOADLONGIND, Opcode::kLOADLONGBP, Opcode::kLOADLONGREFBP},
    {Opcode::kLOADREAL, Opcode::kLOADREALIDX, Opcode::kLOADREALIND, Opcode::kLOADREALBP, Opcode::kLOADREALREFBP},
    {Opcode::kLOADSTRING, Opcode::kLOADSTRINGIDX, Opcode::kLOADSTRINGIND, Opcode::kLOADSTRINGBP,
     Opcode::kLOADSTRINGREFBP},
    {Opcode::kLOADWORD, Opcode::kLOADWORDIDX, Opcode::kLOADWORDIND, Opcode::kLOADWORDBP, Opcode::kLOADWORDREFBP},
    {Opcode::kLOADDBFIELD, Opcode::kLOADDBFIELDIDX, Opcode::kLOADDBFIELDIND, Opcode::kLOADDBFIELDBP,
     Opcode::kLOADDBFIELDREFBP},
}};

// Rows and columns must stay in step with the load table, since both are indexed by ExprAccessRow
// and the addressing mode. A frame CHAR is stored with the INT instruction too, which matches how
// it is loaded.
constexpr ExprAccessTable kExprStoreTable = {{
    {Opcode::kSTOREBYTE, Opcode::kSTOREBYTEIDX, Opcode::kSTOREBYTEIND, Opcode::kSTOREINTBP, Opcode::kSTOREBYTEREFBP},
    {Opcode::kSTOREINT, Opcode::kSTOREINTIDX, Opcode::kSTOREINTIND, Opcode::kSTOREINTBP, Opcode::kSTOREINTREFBP},
    {Opcode::kSTORELONG, Opcode::kSTORELONGIDX, Opcode::kSTORELONGIND, Opcode::kSTORELONGBP, Opcode::kSTORELONGREFBP},
    {Opcode::kSTOREREAL, Opcode::kSTOREREALIDX, Opcode::kSTOREREALIND, Opcode::kSTOREREALBP, Opcode::kSTOREREALREFBP},
    {Opcode::kSTORESTRING, Opcode::kSTORESTRINGIDX, Opcode::kSTORESTRINGIND, Opcode::kSTORESTRINGBP,
     Opcode::kSTORESTRINGREFBP},
    {Opcode::kSTOREWORD, Opcode::kSTOREWORDIDX, Opcode::kSTOREWORDIND, Opcode::kSTOREWORDBP, Opcode::kSTOREWORDREFBP},
    {Opcode::kSTOREDBFIELD, Opcode::kSTOREDBFIELDIDX, Opcode::kSTOREDBFIELDIND, Opcode::kSTOREDBFIELDBP,
     Opcode::kSTOREDBFIELDREFBP},
}};

// The row of a type in the access tables, or -1.
int ExprAccessRow(TypeCode type, bool store) {
  switch (type) {
    case TypeCode::kChar:
      return 0;
    case TypeCode::kInt:
      return 1;
    case TypeCode::kLongInt:
      return 2;
    case TypeCode::kReal:
      return 3;
    case TypeCode::kString:
      return 4;
    case TypeCode::kRecord:
      return 5;
    // An array is loaded through the word row like a record but has no row for storing, so Store
    // ends in its fatal error for it.
    case TypeCode::kArray:
      return store ? -1 : 5;
    case TypeCode::kDbField:
      return 6;
    default:
      return -1;
  }
}

// DBFIELD does not count as a number here; MathPrepare treats it in branches of its own, where it
// becomes REAL or STRING.
bool ExprIsNumeric(TypeCode type) {
  return type == TypeCode::kChar || type == TypeCode::kInt || type == TypeCode::kLongInt || type == TypeCode::kReal;
}

// Reads a folded number of any numeric type as each wider type.
std::int64_t ExprFoldedLong(const MacValue& value) {
  switch (value.type) {
    case TypeCode::kLongInt:
      return value.GetLongInt();
    case TypeCode::kReal:
      // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<std::int64_t>(value.GetReal());
    default:
      return value.GetInt();
  }
}

double ExprFoldedReal(const MacValue& value) {
  switch (value.type) {
    case TypeCode::kLongInt:
      return static_cast<double>(value.GetLongInt());
    case TypeCode::kReal:
      return value.GetReal();
    default:
      return value.GetInt();
  }
}

// A fresh entry for a value of `type`.
void ExprResetEntry(MacValue& entry, TypeCode type) {
  entry.Clear();
  entry.type = type;
}

}  // namespace

void ExpressionCodegen::EmitAt(Opcode op, MacObject& object) {
  // An object without a place goes out with -1, which the emitter turns into a pending reference;
  // a defined one gets its place and a relocation.
  unit_.emitter.EmitSymbol(op, object, static_cast<Segment>(object.segment_number), object.defined ? object.place : -1);
}

MacConstant& ExpressionCodegen::NumberConstant(std::string_view name, TypeCode type) {
  SymbolTable& table = unit_.symbols.Table(Segment::kConst);
  // The type must match as well as the name, because text constants live in the same table under
  // their own text: the string "5L" must not be handed out as the LONGINT 5.
  if (MacObject* found = table.Find(name); found != nullptr && found->type_code == type) {
    return static_cast<MacConstant&>(*found);
  }
  auto* constant = unit_.symbols.Create<MacConstant>(name, Segment::kConst, unit_.types.Plain(type));
  unit_.symbols.Place(*constant);
  // Eight bytes serve a LONGINT and a REAL alike. The caller sets the value after this returns,
  // both for a new constant and for one found again.
  unit_.segments[Segment::kConst].Grow(8);
  constant->value.constant_flag = 1;
  return *constant;
}

void ExpressionCodegen::LoadInt(std::int32_t value) {
  MacValue& entry = Current();
  ExprResetEntry(entry, TypeCode::kInt);
  entry.SetInt(value);
  // An INT travels inside the instruction and takes no room in the CONST segment; the shared
  // scratch constant is set just so that the listing has an object to show. With generation off
  // the emitter drops the instruction and the entry alone carries the value.
  MacConstant* scratch = unit_.symbols.IntConst();
  scratch->value.SetInt(value);
  unit_.emitter.EmitImmediate(Opcode::kLOAD, scratch, value);
}

void ExpressionCodegen::LoadLongInt(std::int64_t value) {
  MacValue& entry = Current();
  ExprResetEntry(entry, TypeCode::kLongInt);
  entry.SetLongInt(value);
  // The entry already holds the value, which is all that folding needs, so with generation off no
  // constant is created.
  if (!Generating()) return;
  char name[32];
  // The value 5 is named "5L". The longest LONGINT text has 20 characters, so with the suffix and
  // the closing zero it fits the buffer.
  std::snprintf(name, sizeof name, "%" PRId64 "L", value);
  MacConstant& constant = NumberConstant(name, TypeCode::kLongInt);
  constant.value.SetLongInt(value);
  EmitAt(Opcode::kLOADLONG, constant);
}

void ExpressionCodegen::LoadReal(double value) {
  MacValue& entry = Current();
  ExprResetEntry(entry, TypeCode::kReal);
  entry.SetReal(value);
  if (!Generating()) return;
  // Named by a text that reads back as the same double: six decimals would make
  // 0.0000001 and 0.0000002 one constant.
  const SString name = sformat("%.17g", value);
  MacConstant& constant = NumberConstant(name.GetData(), TypeCode::kReal);
  constant.value.SetReal(value);
  EmitAt(Opcode::kLOADREAL, constant);
}

MacConstant& ExpressionCodegen::TextConstant(std::string_view text) {
  SymbolTable& table = unit_.symbols.Table(Segment::kConst);
  // Texts of up to 63 bytes are shared: a second use finds the first constant. Longer ones are not
  // looked up and are taken out of the table again after Create, so two equal long texts occupy
  // two places in the segment.
  const bool pooled = text.size() < 64;
  if (pooled) {
    // A number such as "5L" or a record descriptor can own the name in this table, so a match
    // counts just when it is a string.
    if (MacObject* found = table.Find(text); found != nullptr && found->type_code == TypeCode::kString) {
      return static_cast<MacConstant&>(*found);
    }
  }
  auto* constant = unit_.symbols.Create<MacConstant>(text, Segment::kConst, unit_.types.Plain(TypeCode::kString));
  if (!pooled) table.Remove(constant->name);
  MacSegment& segment = unit_.segments[Segment::kConst];
  // One byte more for the closing zero: "ABC" takes 4 bytes, and the zero goes to place + 3.
  const auto size = static_cast<std::int32_t>(text.size()) + 1;
  if (!segment.Fits(size)) MacError(msg::kSegmentOverflow, segment.Name());
  unit_.symbols.Place(*constant);
  std::memcpy(segment.Bytes() + constant->place, text.data(), text.size());
  segment.Bytes()[constant->place + size - 1] = 0;
  segment.Grow(size);
  constant->value.constant_flag = 1;
  constant->value.text = std::string(text);
  return *constant;
}

// Builds the run-time description of a record type once and finds it by name afterwards. It starts
// with the member count and the record size, 4 bytes each, followed by 80 bytes per member: type
// at 0, total size at 4, element count at 8, name at 12 and the place of a nested descriptor at
// 76. Two members take 8 + 2 * 80 = 168 bytes.
MacConstant& ExpressionCodegen::RecordDescriptor(MacType& type) {
  const std::string name = "@RECINFO@" + type.name;
  SymbolTable& table = unit_.symbols.Table(Segment::kConst);
  if (MacObject* found = table.Find(name); found != nullptr) return static_cast<MacConstant&>(*found);
  auto* descriptor = unit_.symbols.Create<MacConstant>(name, Segment::kConst, unit_.types.Invalid());
  MacSegment& segment = unit_.segments[Segment::kConst];
  const auto size = static_cast<std::int32_t>(8 + 80 * type.members.size());
  if (!segment.Fits(size)) MacError(msg::kSegmentOverflow, segment.Name());
  unit_.symbols.Place(*descriptor);
  // The room for the whole descriptor is taken before the members are walked. A nested record
  // places its own descriptor during the loop, and without this step it would land inside this
  // one.
  segment.Grow(size);
  descriptor->value.constant_flag = 1;
  const std::int32_t base = descriptor->place;
  // Writes the four bytes lowest first, whatever the byte order of the machine that compiles: 300
  // becomes 2C 01 00 00.
  auto put = [&segment](std::int32_t at, std::int32_t value) {
    for (int b = 0; b < 4; ++b) {
      segment.Bytes()[at + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b));
    }
  };
  put(base, static_cast<std::int32_t>(type.members.size()));
  put(base + 4, type.record_size);
  std::int32_t at = base + 8;
  for (const auto& member : type.members) {
    put(at, static_cast<std::int32_t>(member->type_code));
    put(at + 4, member->total_size);
    // The element count follows from the sizes: 20 bytes of 4-byte elements give 5. An element
    // size of 0 gives 0 instead of a division by zero.
    put(at + 8, member->element_size > 0 ? member->total_size / member->element_size : 0);
    // The name is cut to 63 bytes, so it ends at offset 75 at the latest and cannot run into the
    // nested place at 76.
    std::memcpy(segment.Bytes() + at + 12, member->name.data(), std::min<std::size_t>(member->name.size(), 63));
    // A member of the very type being described gets no nested place, so the descriptor does not
    // refer to itself through this word.
    if (member->type_code == TypeCode::kRecord && member->type != nullptr && member->type != &type) {
      const std::int32_t nested = RecordDescriptor(*member->type).place;
      put(at + 76, nested);
      // The nested place is an address within CONST, so the word that holds it needs a relocation
      // of its own.
      segment.AddRelocation(at + 76, Segment::kConst, nested);
    }
    at += 80;
  }
  return *descriptor;
}

// Gives each function name one cell in CONST, made at the first request and found again later. The
// cell is four bytes followed by the name and one closing byte: "MAIN" takes 4 + 4 + 1 = 9.
MacConstant& ExpressionCodegen::CallCell(MacFunction& function) {
  if (MacObject* found = call_cells_by_name_.Find(function.name)) return static_cast<MacConstant&>(*found);
  // Not in the CONST table: a text of the same name must not find the cell.
  auto cell = std::make_unique<MacConstant>(function.name, unit_.types.Invalid());
  cell->segment_number = static_cast<std::int32_t>(Segment::kConst);
  MacSegment& segment = unit_.segments[Segment::kConst];
  const auto size = static_cast<std::int32_t>(4 + function.name.size() + 1);
  if (!segment.Fits(size)) MacError(msg::kSegmentOverflow, segment.Name());
  unit_.symbols.Place(*cell);
  std::memcpy(segment.Bytes() + cell->place + 4, function.name.data(), function.name.size());
  segment.Grow(size);
  // The name index holds a bare pointer while call_cells_ owns the object. Moving the unique_ptr
  // into the vector does not move the constant itself, so the pointer and the returned reference
  // stay valid when the vector grows.
  call_cells_by_name_.Insert(cell.get(), cell->name);
  call_cells_.push_back(std::move(cell));
  return *call_cells_.back();
}

void ExpressionCodegen::LoadString(std::string_view text) {
  MacValue& entry = Current();
  ExprResetEntry(entry, TypeCode::kString);
  entry.SetString(text);
  // With generation off the text in the entry is the whole result, and nothing is added to the
  // CONST segment.
  if (!Generating()) return;
  EmitAt(Opcode::kLOADSTRINGCONST, TextConstant(text));
}

// With generation off this copies the object's compile-time value into the current entry, so that
// the expression can be folded. With it on, the type and the addressing mode select a load
// instruction, and the entry records just the type.
void ExpressionCodegen::Load(MacObject& object) {
  MacValue& entry = Current();
  if (!Generating()) {
    if (!object.defined) MacError(msg::kInvalidDirectOperation, object.name);
    ExprResetEntry(entry, object.type_code);
    switch (object.type_code) {
      case TypeCode::kChar:
        entry.SetChar(object.value.GetChar());
        break;
      case TypeCode::kInt:
        entry.SetInt(object.value.GetInt());
        break;
      case TypeCode::kLongInt:
        entry.SetLongInt(object.value.GetLongInt());
        break;
      case TypeCode::kReal:
        entry.SetReal(object.value.GetReal());
        break;
      case TypeCode::kString:
        entry.SetString(object.value.text);
        break;
      // A DBFIELD, an array or a record has no compile-time value to copy, so the expression is
      // given up through SkipError.
      case TypeCode::kDbField:
        MacError(msg::kInvalidDirectOperation, "LOAD on DBFIELD");
        throw SkipError{};
      default:
        MacError(msg::kInvalidDirectOperation, "LOAD on array or record");
        throw SkipError{};
    }
    return;
  }
  const int row = ExprAccessRow(object.type_code, false);
  if (row < 0) MacFatalError("Parser Internal Error %s", "Invalid Data Type in LoadStack");
  const auto mode = static_cast<int>(object.value.addressing_mode);
  if (mode < 1 || mode > 5) MacFatalError("Parser Internal Error %s", "LOAD-Invalid Addressing Mode");
  // An INT in mode 4 picks row 1, column 3, which is LOADINTBP, and goes out with its frame index
  // as the operand.
  const Opcode op = kExprLoadTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(mode - 1)];
  // The value of a defined INT constant is known now, so it is put into the instruction as an
  // immediate instead of being read from its place. An undefined one takes the ordinary path and
  // may become a pending reference.
  if (object.type_code == TypeCode::kInt && object.kind == ObjectKind::kConstant && object.defined) {
    unit_.emitter.EmitImmediate(Opcode::kLOAD, &object, object.value.GetInt());
  } else if (mode <= 2) {
    EmitAt(op, object);
  } else if (mode == 3) {
    // This form is a single word without an operand, so the object's location has to come from
    // code emitted earlier.
    Emit(op);
  } else {
    unit_.emitter.EmitImmediate(op, &object, object.value.frame_index);
  }
  // The value is not known while generating. The type is what Convert, Arithmetic and Store go by
  // from here on.
  ExprResetEntry(entry, object.type_code);
}

void ExpressionCodegen::Store(MacObject& object) {
  MacValue& entry = Current();
  // The value is converted before the store instruction is chosen, because that instruction
  // follows the object's type and not the entry's. Convert returns 1 for the changes worth a
  // message: INT into REAL is reported, INT into LONGINT is not.
  if (Convert(entry, object.type_code) == 1) MacError(msg::kAutomaticConversion);
  if (!Generating()) {
    if (!object.defined) {
      MacError(msg::kInvalidDirectOperation, object.name);
      return;
    }
    switch (object.type_code) {
      case TypeCode::kChar:
        object.value.SetChar(entry.GetInt());
        break;
      case TypeCode::kInt:
        object.value.SetInt(entry.GetInt());
        break;
      case TypeCode::kLongInt:
        object.value.SetLongInt(entry.GetLongInt());
        break;
      case TypeCode::kReal:
        object.value.SetReal(entry.GetReal());
        break;
      case TypeCode::kString:
        object.value.SetString(entry.text);
        break;
      default:
        MacError(msg::kInvalidDirectOperation, object.name);
        throw SkipError{};
    }
    return;
  }
  if (object.kind == ObjectKind::kConstant) MacFatalError("Parser Internal Error %s", "STORE Constant Data");
  const int row = ExprAccessRow(object.type_code, true);
  if (row < 0) MacFatalError("Parser Internal Error %s", "Invalid Data Type in StoreStack");
  const auto mode = static_cast<int>(object.value.addressing_mode);
  if (mode < 1 || mode > 5) MacFatalError("Parser Internal Error %s", "STORE-Invalid Addressing Mode");
  const Opcode op = kExprStoreTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(mode - 1)];
  if (mode <= 2) {
    EmitAt(op, object);
  } else if (mode == 3) {
    Emit(op);
  } else {
    unit_.emitter.EmitImmediate(op, &object, object.value.frame_index);
  }
  // The stored string or field no longer belongs to the entry. With the type set to unknown, a
  // following Discard emits no DELSTRING or DELDBFIELD for it. Entries of other types keep their
  // type.
  if (object.type_code == TypeCode::kString || object.type_code == TypeCode::kDbField) {
    ExprResetEntry(entry, TypeCode::kUnknown);
  }
}

// Emits code that yields an address rather than a value and marks the entry as a pointer. Arrays
// get an instruction by element type, frame objects one with a frame index, and the rest a symbol
// operand. It needs generation on, since an address has no folded form.
void ExpressionCodegen::LoadAddress(MacObject& object) {
  if (!Generating()) MacFatalError("Parser Internal Error %s", "Reference in direct mode not allowed");
  if (object.dimension_count > 0) {
    // The word form is the starting choice and stays in force for arrays of records, whose case
    // below just breaks.
    Opcode op = Opcode::kLOADAIWORD;
    switch (object.type_code) {
      case TypeCode::kChar:
        op = Opcode::kLOADAICHAR;
        break;
      case TypeCode::kInt:
        op = Opcode::kLOADAIINT;
        break;
      case TypeCode::kLongInt:
        op = Opcode::kLOADAILONG;
        break;
      case TypeCode::kReal:
        op = Opcode::kLOADAIREAL;
        break;
      case TypeCode::kString:
        op = Opcode::kLOADAISTRING;
        break;
      case TypeCode::kDbField:
        op = Opcode::kLOADAIDBFIELD;
        break;
      case TypeCode::kRecord:
      case TypeCode::kArray:
        break;
      default:
        MacFatalError("Parser Internal Error %s", "LOADADRESSINDIRECT - Invalid Data Type");
    }
    EmitAt(op, object);
  } else if (object.value.frame_index != 0) {
    // A frame cell that is a reference already contains the address, so its content is loaded. For
    // a plain frame object the address of the cell itself is taken.
    const Opcode op =
        object.value.addressing_mode == AddressingMode::kFrameReference ? Opcode::kLOADINTBP : Opcode::kLOADADRBP;
    unit_.emitter.EmitImmediate(op, &object, object.value.frame_index);
  } else {
    EmitAt(Opcode::kLOADADR, object);
  }
  ExprResetEntry(Current(), TypeCode::kPointer);
}

// Brings an entry to the target type, by emitting an instruction or by converting the folded
// value, and returns 1 when Store should report the change. Equal types return 0 at once. A pair
// without a rule, such as STRING to INT, is an error and leaves through SkipError.
int ExpressionCodegen::Convert(MacValue& entry, TypeCode target) {
  const TypeCode from = entry.type;
  if (from == target) return 0;
  struct Rule {
    TypeCode target;
    TypeCode from;
    Opcode op;
    bool emits;
    int result;
  };
  // Rules with emits false change nothing but the entry's type: LONGINT to INT produces no
  // instruction. A new pair needs a row here and, if it can be folded, a case in the switch below.
  static constexpr Rule kRules[] = {
      {TypeCode::kChar, TypeCode::kInt, Opcode::kNOP, false, 0},
      {TypeCode::kChar, TypeCode::kLongInt, Opcode::kNOP, false, 0},
      {TypeCode::kChar, TypeCode::kReal, Opcode::kCVTRTOI, true, 1},
      {TypeCode::kChar, TypeCode::kDbField, Opcode::kCVTDTOI, true, 1},
      {TypeCode::kInt, TypeCode::kChar, Opcode::kNOP, false, 0},
      {TypeCode::kInt, TypeCode::kLongInt, Opcode::kNOP, false, 0},
      {TypeCode::kInt, TypeCode::kReal, Opcode::kCVTRTOI, true, 1},
      {TypeCode::kInt, TypeCode::kDbField, Opcode::kCVTDTOI, true, 1},
      {TypeCode::kLongInt, TypeCode::kChar, Opcode::kCVTITOL, true, 0},
      {TypeCode::kLongInt, TypeCode::kInt, Opcode::kCVTITOL, true, 0},
      {TypeCode::kLongInt, TypeCode::kReal, Opcode::kCVTRTOL, true, 1},
      {TypeCode::kLongInt, TypeCode::kDbField, Opcode::kCVTDTOL, true, 1},
      {TypeCode::kReal, TypeCode::kChar, Opcode::kCVTITOR, true, 1},
      {TypeCode::kReal, TypeCode::kInt, Opcode::kCVTITOR, true, 1},
      {TypeCode::kReal, TypeCode::kLongInt, Opcode::kCVTLTOR, true, 1},
      {TypeCode::kReal, TypeCode::kDbField, Opcode::kCVTDTOR, true, 0},
      {TypeCode::kString, TypeCode::kDbField, Opcode::kCVTDTOS, true, 0},
      {TypeCode::kDbField, TypeCode::kInt, Opcode::kCVTITOD, true, 0},
      {TypeCode::kDbField, TypeCode::kLongInt, Opcode::kCVTLTOD, true, 0},
      {TypeCode::kDbField, TypeCode::kReal, Opcode::kCVTRTOD, true, 0},
      {TypeCode::kDbField, TypeCode::kString, Opcode::kCVTSTOD, true, 0},
  };
  for (const Rule& rule : kRules) {
    if (rule.target != target || rule.from != from) continue;
    if (!Generating()) {
      // Fields exist at run time only, so no conversion to or from DBFIELD can be folded.
      if (target == TypeCode::kDbField || from == TypeCode::kDbField) {
        MacError(msg::kInvalidDirectOperation, "");
        throw SkipError{};
      }
      switch (target) {
        case TypeCode::kChar:
        case TypeCode::kInt: {
          const std::int64_t v = ExprFoldedLong(entry);
          entry.type = target;
          // The low 32 bits are kept by way of unsigned: the LONGINT 4294967297 folds to 1. The
          // type is set again afterwards so that a CHAR target does not depend on what the setter
          // leaves there.
          entry.SetInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
          entry.type = target;
          break;
        }
        case TypeCode::kLongInt:
          // The argument is read under the entry's old type before the setter writes the new
          // value, so source and destination can be the same entry.
          entry.SetLongInt(ExprFoldedLong(entry));
          break;
        case TypeCode::kReal:
          entry.SetReal(ExprFoldedReal(entry));
          break;
        default:
          break;
      }
    } else if (rule.emits) {
      Emit(rule.op);
    }
    entry.type = target;
    return rule.result;
  }
  MacError(msg::kInvalidDataType);
  throw SkipError{};
}

// Called between the two operands: the left value is pushed at run time, and the compile-time
// stack moves on in step, which keeps the left entry intact below. FinishBinary undoes the move,
// so the calls must come in pairs. With generation off just the entries move.
void ExpressionCodegen::BeginRightOperand() {
  Emit(Opcode::kPUSH);
  stack_.Advance();
  ExprResetEntry(Current(), TypeCode::kUnknown);
}

// The left operand was pushed by BeginRightOperand, so its conversion instruction has to stand
// between a POP and a PUSH. The right operand needs neither and goes straight to Convert.
void ExpressionCodegen::ConvertLeft(MacValue& left, TypeCode target) {
  Emit(Opcode::kPOP);
  Convert(left, target);
  Emit(Opcode::kPUSH);
}

// Gives both operands one common type, which Arithmetic then reads from the left entry. INT with
// REAL becomes REAL, a DBFIELD with a number or another DBFIELD becomes REAL, and a DBFIELD with a
// STRING becomes STRING.
void ExpressionCodegen::MathPrepare(MacValue& left, MacValue& right) {
  if (left.type == TypeCode::kUnknown || right.type == TypeCode::kUnknown) {
    MacFatalError("Parser Internal Error %s", "Invalid MathPrepare Data Types");
  }
  // A CHAR counts as an INT without any instruction, in line with the rule in Convert that emits
  // nothing for this pair.
  if (left.type == TypeCode::kChar) left.type = TypeCode::kInt;
  if (right.type == TypeCode::kChar) right.type = TypeCode::kInt;
  if (left.type == TypeCode::kDbField && right.type == TypeCode::kDbField) {
    ConvertLeft(left, TypeCode::kReal);
    Convert(right, TypeCode::kReal);
    return;
  }
  // Two records or two arrays also pass here unchanged; Arithmetic reports them with the
  // operator's name.
  if (left.type == right.type) return;
  const bool left_number = ExprIsNumeric(left.type);
  const bool right_number = ExprIsNumeric(right.type);
  if (left_number && right_number) {
    // The wider of INT < LONGINT < REAL.
    if (static_cast<int>(left.type) < static_cast<int>(right.type)) {
      ConvertLeft(left, right.type);
    } else {
      Convert(right, left.type);
    }
    return;
  }
  if (left_number && right.type == TypeCode::kDbField) {
    if (left.type != TypeCode::kReal) ConvertLeft(left, TypeCode::kReal);
    Convert(right, TypeCode::kReal);
    return;
  }
  if (left.type == TypeCode::kDbField && right_number) {
    ConvertLeft(left, TypeCode::kReal);
    if (right.type != TypeCode::kReal) Convert(right, TypeCode::kReal);
    return;
  }
  if (left.type == TypeCode::kString && right.type == TypeCode::kDbField) {
    Convert(right, TypeCode::kString);
    return;
  }
  if (left.type == TypeCode::kDbField && right.type == TypeCode::kString) {
    ConvertLeft(left, TypeCode::kString);
    return;
  }
  const bool left_known = left_number || left.type == TypeCode::kString || left.type == TypeCode::kDbField;
  if (!left_known) MacFatalError("Parser Internal Error %s", "Invalid Data Conversion");
  // Reached by pairs such as STRING with INT: both types are known, but no common one exists, so
  // the message names the two.
  MacError(msg::kDifferentTypes,
           TypePairText(static_cast<std::int32_t>(left.type), static_cast<std::int32_t>(right.type)));
  throw SkipError{};
}

void ExpressionCodegen::LogicPrepare(MacValue& left, MacValue& right) {
  if (left.type == TypeCode::kUnknown || right.type == TypeCode::kUnknown) {
    MacFatalError("Parser Internal Error %s", "Invalid LogicPrepare Data Types");
  }
  if (left.type == TypeCode::kChar) left.type = TypeCode::kInt;
  if (right.type == TypeCode::kChar) right.type = TypeCode::kInt;
  if (left.type != TypeCode::kInt) ConvertLeft(left, TypeCode::kInt);
  if (right.type != TypeCode::kInt) Convert(right, TypeCode::kInt);
}

// Computes the result at compile time into the left entry. Both entries must already have the same
// type, since the left one's type decides how the two are read.
void ExpressionCodegen::Fold(tok::Code op, MacValue& left, const MacValue& right) {
  const TypeCode type = left.type;
  // Turns a three-way order into an INT of 1 or 0: for 2 <= 3 the order is -1, so the result is 1.
  // The order is passed by value, worked out before the left entry is reset.
  auto compare = [&](int order) {
    const bool result = op == tok::kEqual       ? order == 0
                        : op == tok::kNotEqual  ? order != 0
                        : op == tok::kLess      ? order < 0
                        : op == tok::kLessEqual ? order <= 0
                        : op == tok::kGreater   ? order > 0
                                                : order >= 0;
    ExprResetEntry(left, TypeCode::kInt);
    left.SetInt(result ? 1 : 0);
  };
  // The six comparison tokens must stay next to each other in the token numbering, with kLess
  // first and kNotEqual last; Arithmetic makes the same test.
  const bool comparison = op >= tok::kLess && op <= tok::kNotEqual;
  if (type == TypeCode::kString) {
    if (comparison) {
      compare(left.text.compare(right.text));
    } else {
      // Arithmetic has already turned away minus, multiply, divide and mod on strings, which
      // leaves joining.
      left.text += right.text;
    }
    return;
  }
  // Reading the divisor as REAL covers all numeric types in one test; a LONGINT other than 0
  // cannot round to 0.0. On a zero divisor the left entry keeps its value.
  if ((op == tok::kDivide || op == tok::kMod) && ExprFoldedReal(right) == 0.0) {
    MacError(msg::kDivisionByZero);
    return;
  }
  if (type == TypeCode::kReal) {
    const double a = left.GetReal();
    const double b = right.GetReal();
    if (comparison) return compare(a < b ? -1 : (a > b ? 1 : 0));
    switch (op) {
      case tok::kPlus:
        left.SetReal(a + b);
        break;
      case tok::kMinus:
        left.SetReal(a - b);
        break;
      case tok::kMultiply:
        left.SetReal(a * b);
        break;
      case tok::kDivide:
        left.SetReal(a / b);
        break;
      default:
        break;
    }
    return;
  }
  // INT and LONGINT wrap around as the run time does: through unsigned arithmetic.
  const bool wide = type == TypeCode::kLongInt;
  // An INT is widened to 64 bits here, so one set of operations serves both types; the end of the
  // method cuts the result back.
  const std::int64_t a = wide ? left.GetLongInt() : left.GetInt();
  const std::int64_t b = wide ? right.GetLongInt() : right.GetInt();
  if (comparison) return compare(a < b ? -1 : (a > b ? 1 : 0));
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  std::uint64_t r = 0;
  switch (op) {
    case tok::kPlus:
      r = ua + ub;
      break;
    case tok::kMinus:
      r = ua - ub;
      break;
    case tok::kMultiply:
      r = ua * ub;
      break;
    case tok::kDivide:
      // Dividing the lowest value by -1 overflows, which is undefined in C++, so this divisor is
      // handled as a negation in unsigned arithmetic. The INT -2147483648 / -1 thus gives
      // -2147483648 again.
      r = (b == -1)
              ? 0 - ua
              : static_cast<std::uint64_t>(wide ? a / b : static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b));
      break;
    case tok::kMod:
      // The remainder for -1 is 0 for every dividend, and computing it could overflow like the
      // division. Otherwise the sign follows the dividend: -7 mod 3 is -1.
      r = (b == -1) ? 0 : static_cast<std::uint64_t>(a % b);
      break;
    case tok::kAnd:
      r = ua & ub;
      break;
    case tok::kOr:
      r = ua | ub;
      break;
    case tok::kXor:
      r = ua ^ ub;
      break;
    case tok::kLogAnd:
      // Unlike the bitwise form above, this tests each side for zero: 2 and 1 give 1 here, while
      // their bitwise AND is 0.
      r = (a != 0 && b != 0) ? 1 : 0;
      break;
    case tok::kLogOr:
      r = (a != 0 || b != 0) ? 1 : 0;
      break;
    default:
      break;
  }
  if (wide) {
    left.SetLongInt(static_cast<std::int64_t>(r));
  } else {
    // Keeping the low 32 bits gives the wrap-around: 2147483647 + 1 is 2147483648 in 64 bits and
    // becomes -2147483648.
    left.SetInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(r)));
  }
}

// Checks the operator against the common type set by MathPrepare, then folds or emits. The checks
// stand before that split, so both ways reject the same operand types. The left entry ends up
// describing the result.
void ExpressionCodegen::Arithmetic(tok::Code op, MacValue& left, MacValue& right) {
  const TypeCode type = left.type;
  const char* op_text = op == tok::kPlus ? "+" : op == tok::kMinus ? "-" : op == tok::kMultiply ? "*" : "Compare";
  if (op == tok::kDivide || op == tok::kMod) {
    // MOD takes INT alone, while division also takes LONGINT and REAL. The refusal returns without
    // SkipError, so parsing of the expression goes on with the left entry as it was.
    const bool ok = op == tok::kMod ? type == TypeCode::kInt
                                    : (type == TypeCode::kInt || type == TypeCode::kLongInt || type == TypeCode::kReal);
    if (!ok) {
      MacError(msg::kModOnNonInteger);
      return;
    }
  }
  if (type == TypeCode::kRecord) {
    MacError(msg::kInvalidRecordOperation, op_text);
    throw SkipError{};
  }
  if (type == TypeCode::kArray) {
    MacError(msg::kInvalidArrayOperation, op_text);
    throw SkipError{};
  }
  if (type == TypeCode::kString && (op == tok::kMinus || op == tok::kMultiply)) {
    MacError(msg::kInvalidStringOperation, op_text);
    throw SkipError{};
  }
  const bool comparison = op >= tok::kLess && op <= tok::kNotEqual;
  if (!Generating()) {
    Fold(op, left, right);
    return;
  }
  // Columns: INT, LONGINT, REAL, STRING (kNOP: none).
  auto pick = [type](Opcode i, Opcode l, Opcode r, Opcode s) {
    switch (type) {
      case TypeCode::kInt:
        return i;
      case TypeCode::kLongInt:
        return l;
      case TypeCode::kReal:
        return r;
      case TypeCode::kString:
        return s;
      default:
        MacFatalError("Parser Internal Error %s", "Invalid Data Type");
    }
  };
  // Three compare instructions serve six operators: not equal is equal plus NOT, >= is less plus
  // NOT, and <= is greater plus NOT.
  bool negate = false;
  Opcode instruction = Opcode::kNOP;
  switch (op) {
    case tok::kPlus:
      instruction = pick(Opcode::kADDINT, Opcode::kADDLONG, Opcode::kADDREAL, Opcode::kADDSTRING);
      break;
    case tok::kMinus:
      instruction = pick(Opcode::kSUBINT, Opcode::kSUBLONG, Opcode::kSUBREAL, Opcode::kNOP);
      break;
    case tok::kMultiply:
      instruction = pick(Opcode::kMULINT, Opcode::kMULLONG, Opcode::kMULREAL, Opcode::kNOP);
      break;
    case tok::kDivide:
      instruction = pick(Opcode::kDIVINT, Opcode::kDIVLONG, Opcode::kDIVREAL, Opcode::kNOP);
      break;
    case tok::kMod:
      instruction = Opcode::kMODINT;
      break;
    case tok::kNotEqual:
      negate = true;
      [[fallthrough]];
    case tok::kEqual:
      instruction = pick(Opcode::kCMPABSINT, Opcode::kCMPABSLONG, Opcode::kCMPABSREAL, Opcode::kCMPABSSTRING);
      break;
    case tok::kGreaterEqual:
      negate = true;
      [[fallthrough]];
    case tok::kLess:
      instruction = pick(Opcode::kCMPLESSINT, Opcode::kCMPLESSLONG, Opcode::kCMPLESSREAL, Opcode::kCMPLESSSTRING);
      break;
    case tok::kLessEqual:
      negate = true;
      [[fallthrough]];
    case tok::kGreater:
      instruction =
          pick(Opcode::kCMPGREATERINT, Opcode::kCMPGREATERLONG, Opcode::kCMPGREATERREAL, Opcode::kCMPGREATERSTRING);
      break;
    default:
      break;
  }
  Emit(instruction);
  if (negate) Emit(Opcode::kNOT);
  // The string operation has used up the right operand, so its entry must not go on claiming a
  // string.
  if (type == TypeCode::kString) ExprResetEntry(right, TypeCode::kUnknown);
  // A comparison leaves an INT whatever was compared; the other operators keep the common type.
  if (comparison) ExprResetEntry(left, TypeCode::kInt);
}

// Ends what BeginRightOperand began. The left entry becomes current again and receives the result,
// so a chain such as A + B + C can use it as the next left operand.
void ExpressionCodegen::FinishBinary(tok::Code op) {
  stack_.Retreat();
  MacValue& left = Current();
  // Retreat leaves the right entry readable one step above the current one. It has to be used
  // before the next Advance, which takes that slot again.
  MacValue& right = stack_.Next();
  const bool logic = op == tok::kAnd || op == tok::kOr || op == tok::kXor || op == tok::kLogAnd || op == tok::kLogOr;
  if (!logic) {
    MathPrepare(left, right);
    Arithmetic(op, left, right);
    return;
  }
  LogicPrepare(left, right);
  if (!Generating()) {
    Fold(op, left, right);
    return;
  }
  // LogicPrepare has made the left entry an INT, which is also the type of the result, so no entry
  // needs changing after the instruction.
  switch (op) {
    case tok::kAnd:
      Emit(Opcode::kAND);
      break;
    case tok::kOr:
      Emit(Opcode::kOR);
      break;
    case tok::kXor:
      Emit(Opcode::kXOR);
      break;
    case tok::kLogAnd:
      Emit(Opcode::kLOGAND);
      break;
    default:
      Emit(Opcode::kLOGOR);
      break;
  }
}

// Changes the folded value with generation off and emits the instruction with it on. Emit does
// nothing while generation is off, so it needs no test of its own.
void ExpressionCodegen::Negate() {
  MacValue& entry = Current();
  if (entry.type == TypeCode::kChar) entry.type = TypeCode::kInt;
  switch (entry.type) {
    case TypeCode::kInt:
      // Unsigned subtraction avoids the overflow of negating the lowest INT: -2147483648 stays
      // -2147483648.
      if (!Generating()) entry.SetInt(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(entry.GetInt())));
      Emit(Opcode::kINVERTINT);
      return;
    case TypeCode::kLongInt:
      if (!Generating())
        entry.SetLongInt(static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(entry.GetLongInt())));
      Emit(Opcode::kINVERTLONG);
      return;
    case TypeCode::kReal:
      if (!Generating()) entry.SetReal(-entry.GetReal());
      Emit(Opcode::kINVERTREAL);
      return;
    case TypeCode::kString:
      MacError(msg::kInvalidStringOperation, "-");
      break;
    case TypeCode::kRecord:
      MacError(msg::kInvalidRecordOperation, "-");
      break;
    case TypeCode::kArray:
      MacError(msg::kInvalidArrayOperation, "-");
      break;
    default:
      MacFatalError("Parser Internal Error %s", "Invert - Invalid Data Type");
  }
  throw SkipError{};
}

void ExpressionCodegen::Not() {
  MacValue& entry = Current();
  // The result of Convert is not looked at, so a REAL operand gives no conversion message here,
  // unlike in Store. A folded 0.5 becomes 0 and its NOT is 1.
  Convert(entry, TypeCode::kInt);
  if (!Generating()) {
    entry.SetInt(entry.GetInt() == 0 ? 1 : 0);
    return;
  }
  Emit(Opcode::kNOT);
}

// Emits a pair of instructions chosen by the entry's type, the PRRQ one before the PRCP one.
// Printing has no folded form and is refused with generation off.
void ExpressionCodegen::Print() {
  MacValue& entry = Current();
  if (!Generating()) {
    MacError(msg::kInvalidDirectOperation, "");
    return;
  }
  switch (entry.type) {
    case TypeCode::kChar:
      Emit(Opcode::kPRRQCHAR);
      Emit(Opcode::kPRCPCHAR);
      break;
    case TypeCode::kInt:
      Emit(Opcode::kPRRQINT);
      Emit(Opcode::kPRCPINT);
      break;
    case TypeCode::kLongInt:
      Emit(Opcode::kPRRQLONG);
      Emit(Opcode::kPRCPLONG);
      break;
    case TypeCode::kReal:
      Emit(Opcode::kPRRQREAL);
      Emit(Opcode::kPRCPREAL);
      break;
    case TypeCode::kString:
      Emit(Opcode::kPRRQSTRING);
      Emit(Opcode::kPRCPSTRING);
      break;
    case TypeCode::kDbField:
      // A field is turned into a string first and then printed with the string pair.
      Emit(Opcode::kCVTDTOS);
      Emit(Opcode::kPRRQSTRING);
      Emit(Opcode::kPRCPSTRING);
      break;
    case TypeCode::kRecord:
      MacError(msg::kInvalidRecordOperation, "PRINT#");
      throw SkipError{};
    case TypeCode::kArray:
      MacError(msg::kInvalidArrayOperation, "PRINT#");
      throw SkipError{};
    default:
      MacFatalError("Parser Internal Error %s", "Invalid Data Type in Print");
  }
  // The value has been used up by printing; with the type unknown, Discard emits no second release
  // for a string.
  ExprResetEntry(entry, TypeCode::kUnknown);
}

// Drops a result nobody uses. Strings and fields need a delete instruction, other types none.
// Resetting the entry makes a repeated call emit nothing.
void ExpressionCodegen::Discard() {
  MacValue& entry = Current();
  if (entry.type == TypeCode::kString) Emit(Opcode::kDELSTRING);
  if (entry.type == TypeCode::kDbField) Emit(Opcode::kDELDBFIELD);
  ExprResetEntry(entry, TypeCode::kUnknown);
}

}  // namespace dvclib
