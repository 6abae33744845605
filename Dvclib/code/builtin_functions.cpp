// The built-in function table and its registration in CODE at the start of a compile.
#include "Dvclib/code/builtin_functions.h"

#include <cassert>
#include <iterator>
#include <memory>

#include "Dvclib/code/code_emitter.h"
#include "Dvclib/code/symbol_space.h"

namespace dvclib {

namespace {

using dvcommon::Opcode;
using dvcommon::PassingKind;
using dvcommon::TypeCode;

// File-local names for the type codes used in the rows, so that the result and parameter columns
// stay readable.
constexpr TypeCode kBiReal = TypeCode::kReal;
constexpr TypeCode kBiInt = TypeCode::kInt;
constexpr TypeCode kBiLong = TypeCode::kLongInt;
constexpr TypeCode kBiString = TypeCode::kString;
constexpr TypeCode kBiField = TypeCode::kDbField;
constexpr TypeCode kBiVoid = TypeCode::kVoid;

// By value is also the default in BuiltinParameter, but it is written out here so that every
// parameter in the table shows its passing kind.
constexpr BuiltinParameter ByValue(std::string_view name, TypeCode type) { return {name, type, PassingKind::kByValue}; }
// Marks an argument the instruction gets as a reference. The kind is used twice in
// RegisterBuiltins: it selects the reference type and is handed on to AddParameter, so both agree.
constexpr BuiltinParameter ByRef(std::string_view name, TypeCode type) {
  return {name, type, PassingKind::kByReference};
}

// The empty braces leave all three parameter slots at their defaults; the count of 0 is what tells
// a reader of the row to ignore them.
constexpr BuiltinFunction Builtin0(std::string_view name, TypeCode result, Opcode op) { return {name, result, op, {}, 0}; }
// The helper's number, the braces and the count must stay in step. Here one slot is filled and the
// count is 1, so slots 1 and 2 are never looked at during registration.
constexpr BuiltinFunction Builtin1(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a) {
  return {name, result, op, {a}, 1};
}
constexpr BuiltinFunction Builtin2(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a,
                             BuiltinParameter b) {
  return {name, result, op, {a, b}, 2};
}
// This is the largest form, since BuiltinFunction has room for exactly three parameters. RTOSF
// uses it with X as REAL and W and P as INT.
constexpr BuiltinFunction Builtin3(std::string_view name, TypeCode result, Opcode op, BuiltinParameter a,
                             BuiltinParameter b, BuiltinParameter c) {
  return {name, result, op, {a, b, c}, 3};
}

// Each row reads name, result type, instruction, parameters. Parameter order matters because
// registration adds them from left to right: in WNGETRSC the string S comes first, then ARG, and R
// last as the only reference. For the name with two rows, ABS, the upper row is the one registered
// under the name. Aliases such as CHR and CTOS each need a full row of their own, since nothing
// links them except the shared opcode.
constexpr BuiltinFunction kBuiltins[] = {
    Builtin1("SIN", kBiReal, Opcode::kSIN, ByValue("X", kBiReal)),
    Builtin1("ASIN", kBiReal, Opcode::kASIN, ByValue("X", kBiReal)),
    Builtin1("COS", kBiReal, Opcode::kCOS, ByValue("X", kBiReal)),
    Builtin1("ACOS", kBiReal, Opcode::kACOS, ByValue("X", kBiReal)),
    Builtin1("TAN", kBiReal, Opcode::kTAN, ByValue("X", kBiReal)),
    Builtin1("ATAN", kBiReal, Opcode::kATAN, ByValue("X", kBiReal)),
    Builtin1("DEGTORAD", kBiReal, Opcode::kDEGTORAD, ByValue("X", kBiReal)),
    Builtin1("RADTODEG", kBiReal, Opcode::kRADTODEG, ByValue("X", kBiReal)),
    Builtin1("ABS", kBiReal, Opcode::kABSREAL, ByValue("X", kBiReal)),
    Builtin1("ABS", kBiInt, Opcode::kABSINT, ByValue("X", kBiInt)),
    Builtin1("RTOI", kBiInt, Opcode::kRTOI, ByValue("X", kBiReal)),
    Builtin1("RTOL", kBiLong, Opcode::kRTOL, ByValue("X", kBiReal)),
    Builtin1("RTOS", kBiString, Opcode::kRTOS, ByValue("X", kBiReal)),
    Builtin3("RTOSF", kBiString, Opcode::kRTOSF, ByValue("X", kBiReal), ByValue("W", kBiInt), ByValue("P", kBiInt)),
    Builtin1("MKSTR", kBiString, Opcode::kITOS, ByValue("I", kBiInt)),
    Builtin1("ITOS", kBiString, Opcode::kITOS, ByValue("I", kBiInt)),
    Builtin1("STOR", kBiReal, Opcode::kSTOR, ByValue("S", kBiString)),
    Builtin1("VAL", kBiReal, Opcode::kSTOR, ByValue("S", kBiString)),
    Builtin1("STOI", kBiInt, Opcode::kSTOI, ByValue("S", kBiString)),
    Builtin1("STOL", kBiLong, Opcode::kSTOL, ByValue("S", kBiString)),
    Builtin1("LTOI", kBiInt, Opcode::kLTOI, ByValue("X", kBiLong)),
    Builtin1("LTOR", kBiReal, Opcode::kLTOR, ByValue("X", kBiLong)),
    Builtin1("LTOS", kBiString, Opcode::kLTOS, ByValue("X", kBiLong)),
    Builtin1("CTOS", kBiString, Opcode::kCTOS, ByValue("I", kBiInt)),
    Builtin1("CHR", kBiString, Opcode::kCTOS, ByValue("I", kBiInt)),
    Builtin1("STOC", kBiInt, Opcode::kSTOC, ByValue("S", kBiString)),
    Builtin1("ASC", kBiInt, Opcode::kSTOC, ByValue("S", kBiString)),
    Builtin2("LEFT", kBiString, Opcode::kSTRLEFT, ByValue("S", kBiString), ByValue("I", kBiInt)),
    Builtin2("RIGHT", kBiString, Opcode::kSTRRIGHT, ByValue("S", kBiString), ByValue("I", kBiInt)),
    Builtin3("MID", kBiString, Opcode::kSTRMID, ByValue("S", kBiString), ByValue("I", kBiInt), ByValue("L", kBiInt)),
    Builtin1("LEN", kBiInt, Opcode::kSTRLEN, ByValue("S", kBiString)),
    Builtin1("UCASE", kBiString, Opcode::kSTRUCASE, ByValue("S", kBiString)),
    Builtin1("LCASE", kBiString, Opcode::kSTRLCASE, ByValue("S", kBiString)),
    Builtin1("SPACE", kBiString, Opcode::kSTRSPACE, ByValue("I", kBiInt)),
    Builtin1("LTRIM", kBiString, Opcode::kSTRLTRIM, ByValue("S", kBiString)),
    Builtin1("RTRIM", kBiString, Opcode::kSTRRTRIM, ByValue("S", kBiString)),
    Builtin2("INSTRING", kBiInt, Opcode::kINSTRING, ByValue("S", kBiString), ByValue("F", kBiString)),
    Builtin1("HEX", kBiString, Opcode::kSTRHEX, ByValue("I", kBiInt)),
    Builtin0("GETCHAR", kBiInt, Opcode::kGETCHAR),
    Builtin2("NEWSTR", kBiString, Opcode::kNEWSTR, ByValue("N", kBiInt), ByValue("C", kBiInt)),
    Builtin0("INKEY", kBiString, Opcode::kINKEY),
    Builtin1("FILESIZE", kBiLong, Opcode::kFILESIZE, ByValue("HANDLE", kBiInt)),
    Builtin1("EOF", kBiInt, Opcode::kEOF, ByValue("HANDLE", kBiInt)),
    Builtin1("FILEPOS", kBiLong, Opcode::kFILEPOS, ByValue("HANDLE", kBiInt)),
    Builtin1("LOCK", kBiInt, Opcode::kLOCK, ByValue("HANDLE", kBiInt)),
    Builtin1("UNLOCK", kBiInt, Opcode::kUNLOCK, ByValue("HANDLE", kBiInt)),
    Builtin0("SYSTIME", kBiLong, Opcode::kSYSTIME),
    Builtin2("STIMEF", kBiString, Opcode::kSTIMEF, ByValue("TIME", kBiLong), ByValue("FORMAT", kBiString)),
    Builtin2("SCANTIMEF", kBiLong, Opcode::kSCANTIMEF, ByValue("TIME", kBiString), ByValue("FORMAT", kBiString)),
    Builtin1("TSECVAL", kBiLong, Opcode::kTSECVAL, ByValue("TIME", kBiInt)),
    Builtin1("TMINVAL", kBiLong, Opcode::kTMINVAL, ByValue("TIME", kBiInt)),
    Builtin1("THOURVAL", kBiLong, Opcode::kTHOURVAL, ByValue("TIME", kBiInt)),
    Builtin1("TDAYVAL", kBiLong, Opcode::kTDAYVAL, ByValue("TIME", kBiInt)),
    Builtin1("TWEEKVAL", kBiLong, Opcode::kTWEEKVAL, ByValue("TIME", kBiInt)),
    Builtin1("TISVALID", kBiInt, Opcode::kTISVALID, ByValue("TIME", kBiLong)),
    Builtin1("SLEEP", kBiVoid, Opcode::kSLEEP, ByValue("TIME", kBiLong)),
    Builtin1("CNTGET", kBiInt, Opcode::kCNTGET, ByValue("HANDLE", kBiInt)),
    Builtin1("SEED", kBiVoid, Opcode::kSEED, ByValue("ARG", kBiInt)),
    Builtin0("RANDOM", kBiInt, Opcode::kRANDOM),
    Builtin1("SYSTEM", kBiInt, Opcode::kSYSTEM, ByValue("COMMAND", kBiString)),
    Builtin1("DTOI", kBiInt, Opcode::kDTOI, ByValue("D", kBiField)),
    Builtin1("DTOL", kBiLong, Opcode::kDTOL, ByValue("D", kBiField)),
    Builtin1("DTOR", kBiReal, Opcode::kDTOR, ByValue("D", kBiField)),
    Builtin1("DTOS", kBiString, Opcode::kDTOS, ByValue("D", kBiField)),
    Builtin2("DBOFFSET", kBiField, Opcode::kDBOFFSET, ByRef("FIELD", kBiField), ByValue("OFFSET", kBiInt)),
    Builtin1("GETCMDARG", kBiString, Opcode::kGETCMDARG, ByValue("N", kBiInt)),
    Builtin1("BREAKSTR", kBiString, Opcode::kBREAKSTR, ByRef("S", kBiString)),
    Builtin0("EXIT", kBiVoid, Opcode::kEXIT),
    Builtin1("EMPTY", kBiInt, Opcode::kEMPTY, ByValue("S", kBiString)),
    Builtin1("DBERR", kBiInt, Opcode::kDBERR, ByValue("ARG", kBiInt)),
    Builtin2("DBDIFF", kBiInt, Opcode::kDBDIFF, ByRef("FIELDA", kBiField), ByRef("FIELDB", kBiField)),
    Builtin0("DBGETAPP", kBiInt, Opcode::kDBGETAPP),
    Builtin1("STRPTR", kBiInt, Opcode::kSTRPTR, ByRef("S", kBiString)),
    Builtin1("ITOR", kBiReal, Opcode::kITOR, ByValue("X", kBiInt)),
    Builtin3("DBPUTOFFSET", kBiVoid, Opcode::kDBPUTOFFSET, ByRef("FIELD", kBiField), ByValue("OFFSET", kBiInt), ByValue("SOURCE", kBiString)),
    Builtin1("SETIOCALLBACK", kBiInt, Opcode::kSETIOCB, ByValue("X", kBiInt)),
    Builtin0("WNGETFRAME", kBiInt, Opcode::kWNGETFRAME),
    Builtin3("WNGETRSC", kBiInt, Opcode::kWNGETRSC, ByValue("S", kBiString), ByValue("ARG", kBiInt), ByRef("R", kBiString)),
    Builtin1("TGETTENTH", kBiInt, Opcode::kTGETTENTH, ByValue("TIME", kBiLong)),
    Builtin1("TGETSECS", kBiInt, Opcode::kTGETSECS, ByValue("TIME", kBiLong)),
    Builtin1("TGETMINS", kBiInt, Opcode::kTGETMINS, ByValue("TIME", kBiLong)),
    Builtin1("TGETHOURS", kBiInt, Opcode::kTGETHOURS, ByValue("TIME", kBiLong)),
    Builtin1("TGETDAYS", kBiInt, Opcode::kTGETDAYS, ByValue("TIME", kBiLong)),
    Builtin1("TGETWEEKS", kBiInt, Opcode::kTGETWEEKS, ByValue("TIME", kBiLong)),
    Builtin1("DBLINKREC", kBiString, Opcode::kDBLINKREC, ByValue("ARG", kBiInt)),
    Builtin1("DBRECTYPE", kBiInt, Opcode::kDBRECTYPE, ByValue("ARG", kBiInt)),
    Builtin1("SETDBCALLBACK", kBiInt, Opcode::kSETDBCB, ByValue("X", kBiInt)),
    Builtin3("DBOPTION", kBiInt, Opcode::kDBOPTION, ByValue("HANDLE", kBiInt), ByValue("OPTION", kBiInt), ByValue("PARAM", kBiInt)),
    Builtin0("DBGETFORM", kBiInt, Opcode::kDBGETFORM),
};
// The count is a constant in the header, so it can't follow the table by itself; this check makes
// a change to one without the other a compile error.
static_assert(std::size(kBuiltins) == kBuiltinCount, "the built-in table has 89 rows");

}  // namespace

// Hands out a view, not a copy. The rows are constant and live as long as the program, so the view
// never goes stale.
std::span<const BuiltinFunction> BuiltinFunctions() { return kBuiltins; }

// Registers the rows in table order. For each one it builds the function with its types, adds it
// to the CODE segment, and then either files it under its name or attaches it to the function
// already there. It has to run before any source is compiled that names a built-in, because
// lookups go through the symbol table filled here.
void SymbolSpace::RegisterBuiltins() {
  SymbolTable& code_table = Table(Segment::kCode);
  MacSegment& code = segments_[Segment::kCode];
  for (const BuiltinFunction& row : kBuiltins) {
    // The unique_ptr owns the function while its parameters are added; ownership passes on only at
    // the end of the loop body.
    auto function = std::make_unique<MacFunction>(row.name, types_.Plain(row.result));
    function->instruction = static_cast<std::int32_t>(row.instruction);
    function->defined = true;
    // The segment is recorded both as a number and as a pointer, and the two must name the same
    // segment. The number is also what the listing labels are made from.
    function->segment_number = static_cast<std::int32_t>(Segment::kCode);
    function->segment = &code;
    for (int i = 0; i < row.parameter_count; ++i) {
      const BuiltinParameter& parameter = row.parameters[static_cast<std::size_t>(i)];
      // Types come from types_ and are held as plain pointers. For DBDIFF both parameters take the
      // reference type of a database field; for DTOI the one parameter takes the plain type.
      MacType* type = parameter.passing == PassingKind::kByReference ? types_.Reference(parameter.type)
                                                                     : types_.Plain(parameter.type);
      function->AddParameter(parameter.name, type, parameter.passing);
    }
    // Needed after the move or release below, when `function` no longer points to anything.
    MacFunction* raw = function.get();
    // Done before the name check, so alternatives are objects of the segment too. After a full
    // pass the segment has gained 89 objects and the symbol table 88 names.
    code.AddObject(raw);
    // The lookup comes before the insertion, so a row never finds itself. On the first ABS row the
    // result is null and the row is inserted; on the second it is the REAL version, and the INT
    // version joins it.
    if (auto* first = static_cast<MacFunction*>(code_table.Find(raw->name))) {
      first->AddAlternative(std::move(function));
    } else {
      code_table.Insert(raw, raw->name);
      // Entries of owned_ are built from a pointer and an ObjectDelete, so the unique_ptr has to
      // let go with release(). Using get() instead would leave two owners and destroy the function
      // at the end of this pass, while the segment and the table still point to it.
      owned_.emplace_back(function.release(), ObjectDelete{false});
    }
    // Alternatives are counted as well, so the number matches kBuiltinCount after one pass and not
    // the number of distinct names.
    ++builtin_count_;
  }
}

// Casts back the opcode that RegisterBuiltins stored as an integer, so it is meaningful only for
// functions made there. The call goes through Emit and follows its rules: nothing is written while
// generation is off, and a LINENUMBER may come first. Two names with one opcode, such as ASC and
// STOC, leave the same instruction word.
void EmitBuiltinCall(const MacFunction& function, CodeEmitter& emitter) {
  assert(function.IsBuiltin());
  emitter.Emit(static_cast<dvcommon::Opcode>(function.instruction));
}

}  // namespace dvclib
