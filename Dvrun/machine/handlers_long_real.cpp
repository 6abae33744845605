// Handlers of LONGINT and REAL arithmetic and comparison, and of the conversions between
// INT, LONGINT, REAL, STRING and DBFIELD values in the accumulator. LONGINT arithmetic
// wraps as 64-bit two's complement (also the most negative value divided by -1). Field
// values read as numbers follow the C library's atoi/atof rules without its locale; REAL
// values turn into text with six decimals, whatever the process locale says.
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/number_text.h"
#include "Qvtcom/base/c_numbers.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// Signed overflow is undefined in C++, so callers add, subtract, multiply and negate as unsigned,
// which wraps modulo 2^64, and convert only the result here: 2^63 comes back as -2^63.
std::int64_t WrapLong(std::uint64_t v) { return static_cast<std::int64_t>(v); }

// The left operand lies one cell below the right one. The result overwrites the left operand,
// whose cell is the accumulator after the pop, so two cells become one.
template <typename Op>
void BinaryLong(Op op) {
  // Copied by value before the pop, because afterwards Accumulator() names the left operand's
  // cell.
  std::int64_t right = Accumulator().long_integer;
  PopCell();
  StackVal& left = Accumulator();
  // If op throws, as on a zero divisor, the right operand is already popped and the left one still
  // holds its old value.
  left.long_integer = op(left.long_integer, right);
}
// Same stack movement as BinaryLong, but the outcome goes into the cell's INT member, so what
// follows must read it as INT, not LONGINT.
template <typename Op>
void CompareLong(Op op) {
  std::int64_t right = Accumulator().long_integer;
  PopCell();
  StackVal& left = Accumulator();
  left.integer = op(left.long_integer, right) ? 1 : 0;
}
template <typename Op>
void BinaryReal(Op op) {
  double right = Accumulator().real;
  PopCell();
  StackVal& left = Accumulator();
  left.real = op(left.real, right);
}
// With a NaN on either side, equal, less and greater all leave 0, so a 0 from one of them does not
// imply another holds.
template <typename Op>
void CompareReal(Op op) {
  double right = Accumulator().real;
  PopCell();
  StackVal& left = Accumulator();
  left.integer = op(left.real, right) ? 1 : 0;
}

std::int64_t DivideLong(std::int64_t left, std::int64_t right) {
  // Must come first: integer division by zero is undefined, unlike the REAL case.
  if (right == 0) ThrowMacError(kTextDivideByZero, kErrDivideByZero);
  // The most negative value has no positive counterpart, so dividing it by -1 directly would be
  // undefined; unsigned negation gives it back unchanged.
  if (right == -1) return WrapLong(0 - static_cast<std::uint64_t>(left));
  return left / right;
}
// The remainder takes the sign of the left operand, matching division that truncates toward zero:
// -7 and 2 give -1, with quotient -3.
std::int64_t RemainderLong(std::int64_t left, std::int64_t right) {
  if (right == 0) ThrowMacError(kTextDivideByZero, kErrDivideByZero);
  // Every value divides evenly by -1, and the % operator would be undefined for the most negative
  // one.
  if (right == -1) return 0;
  return left % right;
}

// The accumulator's field value, released; its text is returned.
SString TakeFieldText() { return TakeFieldTextAt(g_machine.sp); }

// The accumulator becomes a new field value holding `text`.
void MakeFieldWith(SString&& text) { MakeFieldHolding(g_machine.sp, std::move(text)); }

}  // namespace

// -- LONGINT

template <> void Run<Opcode::kADDLONG>() {
  BinaryLong([](std::int64_t l, std::int64_t r) { return WrapLong(static_cast<std::uint64_t>(l) + static_cast<std::uint64_t>(r)); });
}
template <> void Run<Opcode::kSUBLONG>() {
  BinaryLong([](std::int64_t l, std::int64_t r) { return WrapLong(static_cast<std::uint64_t>(l) - static_cast<std::uint64_t>(r)); });
}
template <> void Run<Opcode::kMULLONG>() {
  // The low 64 bits of a product are the same signed or unsigned: -3 * 5 is computed as (2^64 - 3)
  // * 5, which wraps to 2^64 - 15 and reads back as -15.
  BinaryLong([](std::int64_t l, std::int64_t r) { return WrapLong(static_cast<std::uint64_t>(l) * static_cast<std::uint64_t>(r)); });
}
template <> void Run<Opcode::kDIVLONG>() { BinaryLong(&DivideLong); }
template <> void Run<Opcode::kMODLONG>() { BinaryLong(&RemainderLong); }
template <> void Run<Opcode::kINVERTLONG>() {
  Accumulator().long_integer = WrapLong(0 - static_cast<std::uint64_t>(Accumulator().long_integer));
}
template <> void Run<Opcode::kCMPABSLONG>() { CompareLong([](std::int64_t l, std::int64_t r) { return l == r; }); }
template <> void Run<Opcode::kCMPLESSLONG>() { CompareLong([](std::int64_t l, std::int64_t r) { return l < r; }); }
template <> void Run<Opcode::kCMPGREATERLONG>() { CompareLong([](std::int64_t l, std::int64_t r) { return l > r; }); }

// -- REAL

template <> void Run<Opcode::kADDREAL>() { BinaryReal([](double l, double r) { return l + r; }); }
template <> void Run<Opcode::kSUBREAL>() { BinaryReal([](double l, double r) { return l - r; }); }
template <> void Run<Opcode::kMULREAL>() { BinaryReal([](double l, double r) { return l * r; }); }
template <> void Run<Opcode::kDIVREAL>() {
  BinaryReal([](double l, double r) {
    // Negative zero compares equal to 0.0 and is refused too; a NaN divisor passes and yields NaN.
    if (r == 0.0) ThrowMacError(kTextDivideByZero, kErrDivideByZero);
    return l / r;
  });
}
template <> void Run<Opcode::kINVERTREAL>() { Accumulator().real = -Accumulator().real; }
// Exact equality without tolerance: 0.1 + 0.2 compared with 0.3 gives 0.
template <> void Run<Opcode::kCMPABSREAL>() { CompareReal([](double l, double r) { return l == r; }); }
template <> void Run<Opcode::kCMPLESSREAL>() { CompareReal([](double l, double r) { return l < r; }); }
template <> void Run<Opcode::kCMPGREATERREAL>() { CompareReal([](double l, double r) { return l > r; }); }

// -- conversions in the accumulator

template <> void Run<Opcode::kCVTITOR>() { Accumulator().real = Accumulator().integer; }
// Beyond 2^53 not every LONGINT has an exact REAL: 9007199254740993 becomes 9007199254740992.
template <> void Run<Opcode::kCVTLTOR>() { Accumulator().real = static_cast<double>(Accumulator().long_integer); }
template <> void Run<Opcode::kCVTRTOI>() { Accumulator().integer = RealToInt(Accumulator().real); }
template <> void Run<Opcode::kCVTRTOL>() { Accumulator().long_integer = RealToLong(Accumulator().real); }
template <> void Run<Opcode::kCVTITOL>() { Accumulator().long_integer = Accumulator().integer; }
// The temporary holding the field's text lives until the end of the statement, so the pointer from
// GetData stays valid while the number is parsed.
template <> void Run<Opcode::kCVTDTOI>() { Accumulator().integer = qvtcom::ParseCInt(TakeFieldText().GetData()); }
// Read as 64 bits, so that `L = FIELD` keeps values beyond 2^31 as DTOL does.
template <> void Run<Opcode::kCVTDTOL>() { Accumulator().long_integer = qvtcom::ParseCLong(TakeFieldText().GetData()); }
template <> void Run<Opcode::kCVTDTOR>() { Accumulator().real = qvtcom::ParseCDouble(TakeFieldText().GetData()); }
// Constructed in place rather than assigned: once the field is released the cell holds no string,
// and an assignment would treat its leftover bytes as one.
template <> void Run<Opcode::kCVTDTOS>() { new (Accumulator().bytes) SString(TakeFieldText()); }
template <> void Run<Opcode::kCVTDTOD>() {}
template <> void Run<Opcode::kCVTITOD>() { MakeFieldWith(SString(IntText(Accumulator().integer).c_str())); }
template <> void Run<Opcode::kCVTLTOD>() { MakeFieldWith(SString(LongText(Accumulator().long_integer).c_str())); }
// Magnitudes below half a millionth lose all their digits: 0.0000004 becomes a zero with six
// decimals, while 2.5 becomes 2.500000.
template <> void Run<Opcode::kCVTRTOD>() { MakeFieldWith(SString(FixedText(Accumulator().real, 6).c_str())); }
// The text passed on lies in the very cell that becomes the field, unlike the temporaries of the
// conversions above, so it has to be taken out before that cell is overwritten.
template <> void Run<Opcode::kCVTSTOD>() { MakeFieldWith(std::move(Accumulator().string())); }

}  // namespace dvrun::internal
