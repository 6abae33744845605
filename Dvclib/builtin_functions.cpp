// The built-in function table and its registration in CODE at the start of a compile.
#include "Dvclib/builtin_functions.h"

#include <cassert>
#include <iterator>
#include <memory>

#include "Dvclib/code_emitter.h"
#include "Dvclib/symbol_space.h"

namespace dvclib {

namespace {

using dvcommon::Opcode;
using dvcommon::PassingKind;
using dvcommon::TypeCode;

// These short aliases keep each table row on one line. They cover the six type codes the rows use,
// and a row with another type needs a new alias here.
constexpr TypeCode kR = TypeCode::kReal;
constexpr TypeCode kI = TypeCode::kInt;
constexpr TypeCode kL = TypeCode::kLongInt;
constexpr TypeCode kS = TypeCode::kString;
constexpr TypeCode kD = TypeCode::kDbField;
constexpr TypeCode kV = TypeCode::kVoid;

// Builds a parameter passed by value. RegisterBuiltins gives such a parameter the plain type of
// its code.
constexpr BuiltinParameter P(std::string_view name, TypeCode type) { return {name, type, PassingKind::kByValue}; }
// Builds a parameter passed by reference, for which RegisterBuiltins takes the reference type
// instead of the plain one. DBOFFSET mixes both kinds: FIELD goes by reference, OFFSET by value.
constexpr BuiltinParameter Ref(std::string_view name, TypeCode type) {
  return {name, type, PassingKind::kByReference};
}

// F0 to F3 differ only in how many parameters they take, and each writes that number into
// parameter_count itself, so a row can't state a count that disagrees with its parameters. Slots
// left out of the braces keep the defaults of BuiltinParameter: an empty name, kUnknown and by
// value.
constexpr BuiltinFunction F0(std::string_view name, TypeCode result, Opcode op) { return {name, result, op, {}, 0}; }
constexpr BuiltinFunction F1(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a) {
  return {name, result, op, {a}, 1};
}
constexpr BuiltinFunction F2(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a,
                             BuiltinParameter b) {
  return {name, result, op, {a, b}, 2};
}
// Three parameters fill the array in BuiltinFunction completely. A function with four needs a
// wider array there as well as a new helper here.
constexpr BuiltinFunction F3(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a,
                             BuiltinParameter b, BuiltinParameter c) {
  return {name, result, op, {a, b, c}, 3};
}

// Row order has a meaning where a name occurs twice: the REAL row of ABS stands before the INT
// row, so it is the one entered under the name and the INT row becomes its alternative. Swapping
// them would change which version a lookup returns. Two names for one instruction, such as STOR
// and VAL on kSTOR, are independent rows and may stand in any order.
constexpr BuiltinFunction kBuiltins[] = {
    F1("SIN", kR, Opcode::kSIN, P("X", kR)),
    F1("ASIN", kR, Opcode::kASIN, P("X", kR)),
    F1("COS", kR, Opcode::kCOS, P("X", kR)),
    F1("ACOS", kR, Opcode::kACOS, P("X", kR)),
    F1("TAN", kR, Opcode::kTAN, P("X", kR)),
    F1("ATAN", kR, Opcode::kATAN, P("X", kR)),
    F1("DEGTORAD", kR, Opcode::kDEGTORAD, P("X", kR)),
    F1("RADTODEG", kR, Opcode::kRADTODEG, P("X", kR)),
    F1("ABS", kR, Opcode::kABSREAL, P("X", kR)),
    F1("ABS", kI, Opcode::kABSINT, P("X", kI)),
    F1("RTOI", kI, Opcode::kRTOI, P("X", kR)),
    F1("RTOL", kL, Opcode::kRTOL, P("X", kR)),
    F1("RTOS", kS, Opcode::kRTOS, P("X", kR)),
    F3("RTOSF", kS, Opcode::kRTOSF, P("X", kR), P("W", kI), P("P", kI)),
    F1("MKSTR", kS, Opcode::kITOS, P("I", kI)),
    F1("ITOS", kS, Opcode::kITOS, P("I", kI)),
    F1("STOR", kR, Opcode::kSTOR, P("S", kS)),
    F1("VAL", kR, Opcode::kSTOR, P("S", kS)),
    F1("STOI", kI, Opcode::kSTOI, P("S", kS)),
    F1("STOL", kL, Opcode::kSTOL, P("S", kS)),
    F1("LTOI", kI, Opcode::kLTOI, P("X", kL)),
    F1("LTOR", kR, Opcode::kLTOR, P("X", kL)),
    F1("LTOS", kS, Opcode::kLTOS, P("X", kL)),
    F1("CTOS", kS, Opcode::kCTOS, P("I", kI)),
    F1("CHR", kS, Opcode::kCTOS, P("I", kI)),
    F1("STOC", kI, Opcode::kSTOC, P("S", kS)),
    F1("ASC", kI, Opcode::kSTOC, P("S", kS)),
    F2("LEFT", kS, Opcode::kSTRLEFT, P("S", kS), P("I", kI)),
    F2("RIGHT", kS, Opcode::kSTRRIGHT, P("S", kS), P("I", kI)),
    F3("MID", kS, Opcode::kSTRMID, P("S", kS), P("I", kI), P("L", kI)),
    F1("LEN", kI, Opcode::kSTRLEN, P("S", kS)),
    F1("UCASE", kS, Opcode::kSTRUCASE, P("S", kS)),
    F1("LCASE", kS, Opcode::kSTRLCASE, P("S", kS)),
    F1("SPACE", kS, Opcode::kSTRSPACE, P("I", kI)),
    F1("LTRIM", kS, Opcode::kSTRLTRIM, P("S", kS)),
    F1("RTRIM", kS, Opcode::kSTRRTRIM, P("S", kS)),
    F2("INSTRING", kI, Opcode::kINSTRING, P("S", kS), P("F", kS)),
    F1("HEX", kS, Opcode::kSTRHEX, P("I", kI)),
    F0("GETCHAR", kI, Opcode::kGETCHAR),
    F2("NEWSTR", kS, Opcode::kNEWSTR, P("N", kI), P("C", kI)),
    F0("INKEY", kS, Opcode::kINKEY),
    F1("FILESIZE", kL, Opcode::kFILESIZE, P("HANDLE", kI)),
    F1("EOF", kI, Opcode::kEOF, P("HANDLE", kI)),
    F1("FILEPOS", kL, Opcode::kFILEPOS, P("HANDLE", kI)),
    F1("LOCK", kI, Opcode::kLOCK, P("HANDLE", kI)),
    F1("UNLOCK", kI, Opcode::kUNLOCK, P("HANDLE", kI)),
    F0("SYSTIME", kL, Opcode::kSYSTIME),
    F2("STIMEF", kS, Opcode::kSTIMEF, P("TIME", kL), P("FORMAT", kS)),
    F2("SCANTIMEF", kL, Opcode::kSCANTIMEF, P("TIME", kS), P("FORMAT", kS)),
    F1("TSECVAL", kL, Opcode::kTSECVAL, P("TIME", kI)),
    F1("TMINVAL", kL, Opcode::kTMINVAL, P("TIME", kI)),
    F1("THOURVAL", kL, Opcode::kTHOURVAL, P("TIME", kI)),
    F1("TDAYVAL", kL, Opcode::kTDAYVAL, P("TIME", kI)),
    F1("TWEEKVAL", kL, Opcode::kTWEEKVAL, P("TIME", kI)),
    F1("TISVALID", kI, Opcode::kTISVALID, P("TIME", kL)),
    F1("SLEEP", kV, Opcode::kSLEEP, P("TIME", kL)),
    F1("CNTGET", kI, Opcode::kCNTGET, P("HANDLE", kI)),
    F1("SEED", kV, Opcode::kSEED, P("ARG", kI)),
    F0("RANDOM", kI, Opcode::kRANDOM),
    F1("SYSTEM", kI, Opcode::kSYSTEM, P("COMMAND", kS)),
    F1("DTOI", kI, Opcode::kDTOI, P("D", kD)),
    F1("DTOL", kL, Opcode::kDTOL, P("D", kD)),
    F1("DTOR", kR, Opcode::kDTOR, P("D", kD)),
    F1("DTOS", kS, Opcode::kDTOS, P("D", kD)),
    F2("DBOFFSET", kD, Opcode::kDBOFFSET, Ref("FIELD", kD), P("OFFSET", kI)),
    F1("GETCMDARG", kS, Opcode::kGETCMDARG, P("N", kI)),
    F1("BREAKSTR", kS, Opcode::kBREAKSTR, Ref("S", kS)),
    F0("EXIT", kV, Opcode::kEXIT),
    F1("EMPTY", kI, Opcode::kEMPTY, P("S", kS)),
    F1("DBERR", kI, Opcode::kDBERR, P("ARG", kI)),
    F2("DBDIFF", kI, Opcode::kDBDIFF, Ref("FIELDA", kD), Ref("FIELDB", kD)),
    F0("DBGETAPP", kI, Opcode::kDBGETAPP),
    F1("STRPTR", kI, Opcode::kSTRPTR, Ref("S", kS)),
    F1("ITOR", kR, Opcode::kITOR, P("X", kI)),
    F3("DBPUTOFFSET", kV, Opcode::kDBPUTOFFSET, Ref("FIELD", kD), P("OFFSET", kI), P("SOURCE", kS)),
    F1("SETIOCALLBACK", kI, Opcode::kSETIOCB, P("X", kI)),
    F0("WNGETFRAME", kI, Opcode::kWNGETFRAME),
    F3("WNGETRSC", kI, Opcode::kWNGETRSC, P("S", kS), P("ARG", kI), Ref("R", kS)),
    F1("TGETTENTH", kI, Opcode::kTGETTENTH, P("TIME", kL)),
    F1("TGETSECS", kI, Opcode::kTGETSECS, P("TIME", kL)),
    F1("TGETMINS", kI, Opcode::kTGETMINS, P("TIME", kL)),
    F1("TGETHOURS", kI, Opcode::kTGETHOURS, P("TIME", kL)),
    F1("TGETDAYS", kI, Opcode::kTGETDAYS, P("TIME", kL)),
    F1("TGETWEEKS", kI, Opcode::kTGETWEEKS, P("TIME", kL)),
    F1("DBLINKREC", kS, Opcode::kDBLINKREC, P("ARG", kI)),
    F1("DBRECTYPE", kI, Opcode::kDBRECTYPE, P("ARG", kI)),
    F1("SETDBCALLBACK", kI, Opcode::kSETDBCB, P("X", kI)),
    F3("DBOPTION", kI, Opcode::kDBOPTION, P("HANDLE", kI), P("OPTION", kI), P("PARAM", kI)),
    F0("DBGETFORM", kI, Opcode::kDBGETFORM),
};
// Ties the table to the count published in the header. Adding or removing a row without changing
// kBuiltinCount stops the build here.
static_assert(std::size(kBuiltins) == kBuiltinCount, "the built-in table has 89 rows");

}  // namespace

// The span points at a constant array with static storage, so callers may keep it for the whole
// run and need not copy the rows.
std::span<const BuiltinFunction> BuiltinFunctions() { return kBuiltins; }

// Turns each table row into a MacFunction placed in the CODE segment. Every function is added to
// the segment's objects, but a name enters the symbol table once; a later row with the same name
// is hung on the first as an alternative. Running it twice on one symbol space would find every
// name present and add the whole table again as alternatives.
void SymbolSpace::RegisterBuiltins() {
  SymbolTable& code_table = Table(Segment::kCode);
  MacSegment& code = segments_[Segment::kCode];
  for (const BuiltinFunction& row : kBuiltins) {
    auto function = std::make_unique<MacFunction>(row.name, types_.Plain(row.result));
    // The opcode is kept as a plain integer, and EmitBuiltinCall casts it back when a call is
    // compiled.
    function->instruction = static_cast<std::int32_t>(row.instruction);
    // A built-in has no body to wait for, so it counts as defined from the start.
    function->defined = true;
    function->segment_number = static_cast<std::int32_t>(Segment::kCode);
    function->segment = &code;
    // Only the first parameter_count slots are real. For LEN the loop runs once and leaves the two
    // default slots, whose type is kUnknown, alone.
    for (int i = 0; i < row.parameter_count; ++i) {
      const BuiltinParameter& parameter = row.parameters[static_cast<std::size_t>(i)];
      MacType* type = parameter.passing == PassingKind::kByReference ? types_.Reference(parameter.type)
                                                                     : types_.Plain(parameter.type);
      function->AddParameter(parameter.name, type, parameter.passing);
    }
    // The plain pointer is taken because the moves below empty `function`. The object itself stays
    // where it is, so the pointer in the segment and in the symbol table remains good after its
    // owner changes.
    MacFunction* raw = function.get();
    code.AddObject(raw);
    // Of the names in the table only ABS takes this branch, on its second row. The cast is
    // unchecked, so it relies on whatever CODE holds under a built-in's name being a MacFunction.
    if (auto* first = static_cast<MacFunction*>(code_table.Find(raw->name))) {
      // The first function takes ownership of the alternative, which therefore goes neither into
      // the symbol table nor into owned_.
      first->AddAlternative(std::move(function));
    } else {
      code_table.Insert(raw, raw->name);
      owned_.push_back(std::move(function));
    }
    // Counts rows, not names: a full pass adds 89, although ABS gives two of them.
    ++builtin_count_;
  }
}

// Compiles a call into the bare instruction. The word carries no arguments and no address, so the
// code for the arguments has to be emitted before this call. The precondition is checked by an
// assert only, which disappears when NDEBUG is set.
void EmitBuiltinCall(const MacFunction& function, CodeEmitter& emitter) {
  assert(function.IsBuiltin());
  emitter.Emit(static_cast<dvcommon::Opcode>(function.instruction));
}

}  // namespace dvclib
