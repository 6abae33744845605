// Handlers of the numeric built-ins: mathematics, conversions between INT, LONGINT and
// REAL, time values (signed 64-bit counts of tenths of a second) and the pseudo-random
// generator. The generator belongs to the run-time thread, which runs all script code; it
// is the classic linear congruence (214013, 2531011) whose values 0 to 32767 older
// programs saw.
#include <cmath>
#include <cstdint>

#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/number_text.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/base/real_functions.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// Shared body of the one-argument REAL handlers below: the callable gets the argument as a double,
// and its return value becomes the result unchecked, so a NaN or an infinity reaches the script as
// it is.
template <typename Fn>
void RealFunction(Fn fn) {
  BuiltinCall call(1);
  call.result().real = fn(call.arg(1).real);
}

// TSECVAL and its kin: an INT count of units as a time value, multiplied in 64 bits.
void TimeOfUnits(std::int64_t tenths_per_unit) {
  BuiltinCall call(1);
  // The widening has to come before the product: 3000 days are 2592000000 tenths, which no longer
  // fits in 32 bits.
  call.result().long_integer = std::int64_t{call.arg(1).integer} * tenths_per_unit;
}

// TGETTENTH and its kin: (T mod period) / unit with 64-bit remainders.
void PartOfTime(std::int64_t period, std::int64_t unit) {
  BuiltinCall call(1);
  // For minutes (period 36000, unit 600), 2 h 5 min 30 s is 75300 tenths; the remainder is 3300
  // and the quotient 5. The remainder takes the sign of the time value, so a negative time gives
  // zero or negative parts. It is also smaller in size than the period, so the narrowing loses
  // nothing.
  call.result().integer = static_cast<std::int32_t>((call.arg(1).long_integer % period) / unit);
}

}  // namespace

// -- mathematics

template <> void Run<Opcode::kSIN>() { RealFunction([](double x) { return platform::Real().sin(x); }); }
template <> void Run<Opcode::kCOS>() { RealFunction([](double x) { return platform::Real().cos(x); }); }
template <> void Run<Opcode::kTAN>() { RealFunction([](double x) { return platform::Real().tan(x); }); }
template <> void Run<Opcode::kASIN>() { RealFunction([](double x) { return platform::Real().asin(x); }); }
template <> void Run<Opcode::kACOS>() { RealFunction([](double x) { return platform::Real().acos(x); }); }
template <> void Run<Opcode::kATAN>() { RealFunction([](double x) { return platform::Real().atan(x); }); }
template <> void Run<Opcode::kDEGTORAD>() {
  // 4 * asin(1) is a full turn, 2 pi, so 180 degrees give pi. Regrouping the factors can change
  // the last bits of the result.
  RealFunction([](double x) { return 4 * std::asin(1.0) * x * (1.0 / 360); });
}
template <> void Run<Opcode::kRADTODEG>() { RealFunction([](double x) { return x / (4 * std::asin(1.0)) * 360; }); }
// Also turns -0.0 into 0.0, which a test for x < 0 would leave alone.
template <> void Run<Opcode::kABSREAL>() { RealFunction([](double x) { return std::fabs(x); }); }
template <> void Run<Opcode::kABSINT>() {
  BuiltinCall call(1);
  std::int32_t v = call.arg(1).integer;
  // Negates in unsigned arithmetic because -v would overflow for -2147483648, which has no
  // positive counterpart; that value comes back unchanged.
  call.result().integer = v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
}

// -- conversions

template <> void Run<Opcode::kRTOI>() {
  BuiltinCall call(1);
  call.result().integer = RealToInt(call.arg(1).real);
}
template <> void Run<Opcode::kRTOL>() {
  BuiltinCall call(1);
  call.result().long_integer = RealToLong(call.arg(1).real);
}
template <> void Run<Opcode::kITOR>() {
  BuiltinCall call(1);
  // Exact for every INT, since a double holds 53 significant bits.
  call.result().real = call.arg(1).integer;
}
template <> void Run<Opcode::kLTOI>() {
  BuiltinCall call(1);
  // Keeps the low 32 bits without a range check: 4294967297 becomes 1 and 2147483648 becomes
  // -2147483648.
  call.result().integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(call.arg(1).long_integer));
}
template <> void Run<Opcode::kLTOR>() {
  BuiltinCall call(1);
  // Magnitudes above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  call.result().real = static_cast<double>(call.arg(1).long_integer);
}

// -- time values

template <> void Run<Opcode::kSYSTIME>() {
  BuiltinCall call(0);
  call.result().long_integer = GetSysTime();
}
template <> void Run<Opcode::kSTIMEF>() {
  BuiltinCall call(2);
  SString& format = call.arg(2).string();
  SString text = StringTime(call.arg(1).long_integer, format.GetData());
  // Cleared only now, because StringTime reads the format's characters.
  format.Clear();
  call.result().string() = text;
}
template <> void Run<Opcode::kSCANTIMEF>() {
  BuiltinCall call(2);
  SString& text = call.arg(1).string();
  SString& format = call.arg(2).string();
  // ScanTime needs both strings intact, so its value waits in a local until they are cleared.
  tval value = ScanTime(text, format.GetData());
  text.Clear();
  format.Clear();
  call.result().long_integer = value;
}
// The factors build on each other: 10 tenths a second, 600 a minute, 36000 an hour, 864000 a day
// and 6048000 for seven days.
template <> void Run<Opcode::kTSECVAL>() { TimeOfUnits(10); }
template <> void Run<Opcode::kTMINVAL>() { TimeOfUnits(600); }
template <> void Run<Opcode::kTHOURVAL>() { TimeOfUnits(36000); }
template <> void Run<Opcode::kTDAYVAL>() { TimeOfUnits(864000); }
template <> void Run<Opcode::kTWEEKVAL>() { TimeOfUnits(6048000); }
// Each period is the next larger unit, so a non-negative time yields 0 to 9 tenths, 0 to 59
// seconds or minutes and 0 to 23 hours.
template <> void Run<Opcode::kTGETTENTH>() { PartOfTime(10, 1); }
template <> void Run<Opcode::kTGETSECS>() { PartOfTime(600, 10); }
template <> void Run<Opcode::kTGETMINS>() { PartOfTime(36000, 600); }
template <> void Run<Opcode::kTGETHOURS>() { PartOfTime(864000, 36000); }
template <> void Run<Opcode::kTGETDAYS>() {
  BuiltinCall call(1);
  call.result().integer = TGetDays(call.arg(1).long_integer);
}
template <> void Run<Opcode::kTGETWEEKS>() {
  BuiltinCall call(1);
  call.result().integer = TGetWeeks(call.arg(1).long_integer);
}
template <> void Run<Opcode::kTISVALID>() {
  BuiltinCall call(1);
  call.result().integer = IsValidDate(call.arg(1).long_integer, -1, -1);
}

// -- pseudo-random numbers

template <> void Run<Opcode::kSEED>() {
  BuiltinCall call(1, false);
  // A negative seed wraps to a large unsigned state. The same seed restarts the same sequence,
  // since RANDOM depends on nothing else.
  g_machine.random_state = static_cast<std::uint32_t>(call.arg(1).integer);
}
template <> void Run<Opcode::kRANDOM>() {
  BuiltinCall call(0);
  // Relies on unsigned wrap-around modulo 2^32. After SEED(1) the state becomes 2745024, and the
  // value returned is 41.
  g_machine.random_state = g_machine.random_state * 214013u + 2531011u;
  // Takes bits 16 to 30, as the low bits of such a generator repeat after short periods; the mask
  // drops bit 31, so the result is never negative.
  call.result().integer = static_cast<std::int32_t>((g_machine.random_state >> 16) & 0x7FFF);
}

}  // namespace dvrun::internal
