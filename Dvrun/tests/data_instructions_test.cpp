// Data instructions run as assembled programs: the built-in functions with their results
// and error texts, LONGINT and REAL arithmetic, conversions, string comparison, the load
// and store forms of every type, and accesses that would leave the script arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "Dvrun/machine/dispatch.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// Data of every test program: one result variable per type.
constexpr const char* kResults = R"(
.segment DATA
iout:   .word 0
lout:   .long 0
rout:   .real 0
sout:   .strings 1
)";

// Picks the variable of kResults that takes the result, and so the offset the checks read: iout at
// 0, lout at 4, rout at 12, sout at 20. A change to the order or size of the variables in kResults
// moves these offsets in every test below.
enum class Result { kInt, kLong, kReal, kString, kNone };

// A built-in call: the result cell, the pushed arguments, the instruction, the store.
class BuiltinProgram {
 public:
  // The text goes into the assembler source as it is, so an escape such as \\xE4 in the C++
  // literal reaches the assembler as \xE4 and is resolved there. A quote in the text would end the
  // .text operand early.
  BuiltinProgram& Str(const std::string& text) {
    std::string label = Label();
    consts_ += label + ": .text \"" + text + "\"\n";
    code_ += " LOADSTRINGCONST " + label + "\n PUSH\n";
    return *this;
  }
  // An INT is an immediate operand of LOAD, so unlike the other argument types it needs no
  // constant and uses up no label.
  BuiltinProgram& Int(std::int32_t v) {
    code_ += " LOAD " + std::to_string(v) + "\n PUSH\n";
    return *this;
  }
  BuiltinProgram& Long(std::int64_t v) {
    std::string label = Label();
    consts_ += label + ": .long " + std::to_string(v) + "\n";
    code_ += " LOADLONG " + label + "\n PUSH\n";
    return *this;
  }
  // The number is passed as text so that the assembler does the only conversion; std::to_string
  // would cut it to six decimals.
  BuiltinProgram& Real(const std::string& v) {
    std::string label = Label();
    consts_ += label + ": .real " + v + "\n";
    code_ += " LOADREAL " + label + "\n PUSH\n";
    return *this;
  }
  // A field value holding the text.
  BuiltinProgram& Field(const std::string& text) {
    Str(text);
    // Str ended the code with " PUSH\n", which is 6 characters. Cutting them off leaves the string
    // in the accumulator for CVTSTOD, and the field is pushed in its place. A change to the text
    // that Str appends must be matched here.
    code_.resize(code_.size() - 6);  // no PUSH yet
    code_ += " CVTSTOD\n PUSH\n";
    return *this;
  }

  // The result cell is reserved before the arguments, so it lies below them on the stack. A string
  // result gets a cell made by MAKESTRING, the other types push whatever the accumulator holds.
  // For STRLEFT("abc", 3) the code is MAKESTRING, PUSH, LOADSTRINGCONST k0, PUSH, LOAD 3, PUSH,
  // STRLEFT, STORESTRING sout, RETURN 0.
  std::string Build(const std::string& op, Result result) const {
    std::string reserve = result == Result::kString ? " MAKESTRING\n PUSH\n" : (result == Result::kNone ? "" : " PUSH\n");
    const char* store = result == Result::kInt    ? " STOREINT iout\n"
                        : result == Result::kLong ? " STORELONG lout\n"
                        : result == Result::kReal ? " STOREREAL rout\n"
                        : result == Result::kString ? " STORESTRING sout\n"
                                                    : "";
    return std::string(kResults) + ".segment CONST\n" + consts_ + ".segment CODE\nmain:\n" + reserve + code_ + " " +
           op + "\n" + store + " RETURN 0\n.entry MAIN VOID main\n";
  }

 private:
  // Labels count up within one program (k0, k1, ...), so two constants of the same call never
  // share a name.
  std::string Label() { return "k" + std::to_string(labels_++); }
  std::string consts_, code_;
  int labels_ = 0;
};

using Expected = std::variant<std::int32_t, std::int64_t, double, std::string>;

// `args` is a copy: the builder methods return a reference to the temporary P(), which is gone
// once the table is initialised. The alternative held by `expected` must match `result`, or
// std::get throws; that is why the LONGINT rows write L{0}, where a plain 0 would be stored as a
// 32-bit integer.
struct BuiltinCase {
  const char* op;
  BuiltinProgram args;
  Result result;
  Expected expected;
  const char* error = nullptr;  // the unhandled-error report instead of a result
};

// Builds, runs and checks one call in a fixture of its own, so no case sees the data or output of
// another.
void CheckBuiltin(const BuiltinCase& c) {
  ScriptFixture f(c.args.Build(c.op, c.result));
  f.Run("MAIN");
  if (c.error != nullptr) {
    EXPECT_EQ(f.io.output, c.error);
    // An error ends the task before the store instruction, so there is no result to compare, and
    // the stack is not checked either.
    return;
  }
  EXPECT_EQ(f.io.output, "");
  EXPECT_EQ(f.task.sp, f.task.stack_base()) << "the call leaves SP on its result cell";
  switch (c.result) {
    case Result::kInt:
      EXPECT_EQ(f.DataInt(0), std::get<std::int32_t>(c.expected));
      break;
    case Result::kLong: {
      std::int64_t v;
      // lout starts at offset 4 and rout at 12, neither a multiple of 8, so both are copied out
      // with memcpy rather than read through a typed pointer.
      std::memcpy(&v, f.Data(4), 8);
      EXPECT_EQ(v, std::get<std::int64_t>(c.expected));
      break;
    }
    case Result::kReal: {
      double v;
      std::memcpy(&v, f.Data(12), 8);
      EXPECT_DOUBLE_EQ(v, std::get<double>(c.expected));
      break;
    }
    case Result::kString:
      // Built from pointer and length, so the length the string reports is checked as well as its
      // characters.
      EXPECT_EQ(std::string(f.DataString(20).GetData(), static_cast<std::size_t>(f.DataString(20).Len())),
                std::get<std::string>(c.expected));
      break;
    case Result::kNone:
      break;
  }
}

using P = BuiltinProgram;
using S = std::string;
using L = std::int64_t;

// Positions count from 1: MID("abcdef",2,3) is "bcd", a length of -7 takes the rest, and
// MID("abc",2,3) fails because it would need a fourth character. In the expected reports the error
// text comes first, then code and class, since the thrown list is read from its top; no line is
// named because these programs set none. RTOSF rounds halves away from zero and keeps the last
// characters when the width is too small: 12345.5 in width 3 becomes 12346, then "346".
TEST(DataInstructions, TextBuiltins) {
  const BuiltinCase cases[] = {
      {"STRLEFT", P().Str("abc").Int(3), Result::kString, S("abc")},
      {"STRLEFT", P().Str("abc").Int(4), Result::kString, S(), "Unhandled Error :\nLEFT(\"abc\",4),1,1,"},
      {"STRLEFT", P().Str("abc").Int(-1), Result::kString, S(), "Unhandled Error :\nLEFT(\"abc\",-1),1,1,"},
      {"STRRIGHT", P().Str("abcdef").Int(2), Result::kString, S("ef")},
      {"STRRIGHT", P().Str("ab").Int(3), Result::kString, S(), "Unhandled Error :\nRIGHT(\"ab\",3),1,1,"},
      {"STRMID", P().Str("abcdef").Int(3).Int(-7), Result::kString, S("cdef")},
      {"STRMID", P().Str("abcdef").Int(2).Int(3), Result::kString, S("bcd")},
      {"STRMID", P().Str("abc").Int(5).Int(-1), Result::kString, S(), "Unhandled Error :\nMID(\"abc\",5,-1),1,1,"},
      {"STRMID", P().Str("abc").Int(2).Int(3), Result::kString, S(), "Unhandled Error :\nMID(\"abc\",2,3),1,1,"},
      {"STRMID", P().Str("abc").Int(0).Int(1), Result::kString, S(), "Unhandled Error :\nMID(\"abc\",0,1),1,1,"},
      {"INSTRING", P().Str("abcabc").Str("c"), Result::kInt, 3},
      {"INSTRING", P().Str("abc").Str("x"), Result::kInt, 0},
      {"STRHEX", P().Int(-1), Result::kString, S("ffffffff")},
      {"STRHEX", P().Int(255), Result::kString, S("ff")},
      {"ITOS", P().Int(-5), Result::kString, S("-5")},
      {"LTOS", P().Long(-9223372036854775807), Result::kString, S("-9223372036854775807")},
      {"STOC", P().Str("\\xE4x"), Result::kInt, -28},
      {"STOC", P().Str(""), Result::kInt, 0, "Unhandled Error :\nSTOC on empty String,1,1,"},
      {"CTOS", P().Int(0x141), Result::kString, S("A")},
      {"STOL", P().Str("x"), Result::kLong, L{0}},
      {"STOL", P().Str(" -8589934592z"), Result::kLong, L{-8589934592}},
      {"STOI", P().Str("  42abc"), Result::kInt, 42},
      {"STOR", P().Str("2.5e1"), Result::kReal, 25.0},
      {"DTOL", P().Field("x"), Result::kLong, L{0}},
      {"DTOL", P().Field("5000000000"), Result::kLong, L{5000000000}},
      {"DTOS", P().Field("feld"), Result::kString, S("feld")},
      {"STRLEN", P().Str("abcd"), Result::kInt, 4},
      {"STRUCASE", P().Str("ab\\xE4"), Result::kString, S("AB\xC4")},
      {"STRLCASE", P().Str("AB"), Result::kString, S("ab")},
      {"STRSPACE", P().Int(3), Result::kString, S("   ")},
      {"NEWSTR", P().Int(2).Int('z'), Result::kString, S("zz")},
      {"STRLTRIM", P().Str("  a "), Result::kString, S("a ")},
      {"STRRTRIM", P().Str("  a "), Result::kString, S("  a")},
      {"EMPTY", P().Str("   "), Result::kInt, 1},
      {"EMPTY", P().Str(" x"), Result::kInt, 0},
      {"RTOS", P().Real("2.5"), Result::kString, S("2.500000")},
      {"RTOSF", P().Real("2.5").Int(5).Int(0), Result::kString, S("    3")},
      {"RTOSF", P().Real("-2.5").Int(5).Int(0), Result::kString, S("   -3")},
      {"RTOSF", P().Real("1.005").Int(6).Int(2), Result::kString, S("  1.01")},
      {"RTOSF", P().Real("12345.5").Int(3).Int(0), Result::kString, S("346")},
  };
  for (const BuiltinCase& c : cases) {
    // The trace prints the whole assembled program when a case fails, since the table row alone
    // does not show the code that ran.
    SCOPED_TRACE(c.args.Build(c.op, c.result));
    CheckBuiltin(c);
  }
}

// Times are LONGINT counts of tenths of a second. 6543 is 654.3 seconds, so the seconds within the
// minute are 654 - 600 = 54 and the tenth is 3; TGETHOURS drops the full day first and gives 5.
// 60000 hours are 2160000000 tenths, just above the 32-bit limit of 2147483647. The absolute value
// of the smallest INT does not fit an INT, so it stays as it is.
TEST(DataInstructions, NumericAndTimeBuiltins) {
  const BuiltinCase cases[] = {
      // 60000 hours overflow 32 bits; the value is multiplied in 64.
      {"THOURVAL", P().Int(60000), Result::kLong, L{60000} * 36000},
      {"TDAYVAL", P().Int(60000), Result::kLong, L{60000} * 864000},
      {"TSECVAL", P().Int(-3), Result::kLong, L{-30}},
      {"TGETSECS", P().Long(6543), Result::kInt, 54},
      {"TGETHOURS", P().Long(864000 + 36000 * 5 + 7), Result::kInt, 5},
      {"TGETTENTH", P().Long(6543), Result::kInt, 3},
      {"ABSINT", P().Int(-7), Result::kInt, 7},
      {"ABSINT", P().Int(std::numeric_limits<std::int32_t>::min()), Result::kInt,
       std::numeric_limits<std::int32_t>::min()},
      {"RTOI", P().Real("-2.9"), Result::kInt, -2},
      {"LTOI", P().Long(0x100000005), Result::kInt, 5},
      {"RADTODEG", P().Real("3.141592653589793"), Result::kReal, 180.0},
      {"DEGTORAD", P().Real("90"), Result::kReal, 1.5707963267948966},
  };
  for (const BuiltinCase& c : cases) {
    SCOPED_TRACE(c.args.Build(c.op, c.result));
    CheckBuiltin(c);
  }
}

// The PUSH between SEED and RANDOM reserves the result cell, as Build does for the table cases.
TEST(DataInstructions, RandomRepeatsAfterTheSameSeed) {
  std::string program = std::string(kResults) + R"(
.segment CODE
main:   LOAD 7
        PUSH
        SEED
        PUSH
        RANDOM
        STOREINT iout
        RETURN 0
.entry MAIN VOID main
)";
  ScriptFixture f(program);
  f.Run("MAIN");
  std::int32_t first = f.DataInt(0);
  // The second run follows in the same fixture, after the generator has already moved on, so equal
  // numbers show that SEED really resets it.
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), first);
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 32767);
  // For seed 7 the state becomes 7 * 214013 + 2531011 = 4029102; shifted right by 16 bits that is
  // 61, which the 15-bit mask leaves unchanged. Scripts that depend on a seeded sequence rely on
  // this formula.
  EXPECT_EQ(first, ((7u * 214013u + 2531011u) >> 16) & 0x7FFF);
}

// The left operand is loaded and pushed, the right one stays in the accumulator, and the operator
// leaves its result there. No result cell is reserved, unlike for the built-in calls.
struct BinaryCase {
  const char* op;
  const char* load;  // how each operand is loaded
  std::string left, right;
  Result result;
  Expected expected;
  const char* error = nullptr;
};

// LONGINT arithmetic wraps: the largest value plus 1 gives the smallest, and the smallest divided
// by -1 gives itself instead of a processor trap. MODLONG takes the sign of the left operand, so
// -7 and 2 give -1. In string comparison a prefix is less than the longer text, and the byte 0xE4
// ranks above "z", which a comparison of signed bytes (-28 against 122) would turn round.
TEST(DataInstructions, LongAndRealOperatorsAndStringComparisons) {
  const L kMin = std::numeric_limits<L>::min();
  const BinaryCase cases[] = {
      {"ADDLONG", "long", "9223372036854775807", "1", Result::kLong, kMin},
      {"MULLONG", "long", "4294967296", "3", Result::kLong, L{12884901888}},
      {"DIVLONG", "long", "0, -2147483648", "-1", Result::kLong, kMin},
      {"MODLONG", "long", "-7", "2", Result::kLong, L{-1}},
      {"DIVLONG", "long", "1", "0", Result::kLong, L{0}, "Unhandled Error :\nDivide by zero,14,1,"},
      {"CMPLESSLONG", "long", "-5000000000", "1", Result::kInt, 1},
      {"CMPGREATERLONG", "long", "4294967296", "0", Result::kInt, 1},
      {"DIVREAL", "real", "7", "2", Result::kReal, 3.5},
      {"DIVREAL", "real", "1", "0", Result::kReal, 0.0, "Unhandled Error :\nDivide by zero,14,1,"},
      {"CMPABSREAL", "real", "0.5", "0.5", Result::kInt, 1},
      {"CMPLESSSTRING", "text", "ab", "abc", Result::kInt, 1},
      {"CMPLESSSTRING", "text", "abc", "ab", Result::kInt, 0},
      {"CMPGREATERSTRING", "text", "\\xE4", "z", Result::kInt, 1},
      {"CMPABSSTRING", "text", "a", "a ", Result::kInt, 0},
      {"CMPABSSTRING", "text", "a", "a", Result::kInt, 1},
      {"CMPABSSTRING", "text", "", "", Result::kInt, 1},
      {"CMPLESSSTRING", "text", "", "a", Result::kInt, 1},
      {"CMPGREATERSTRING", "text", "ab", "ab", Result::kInt, 0},
      {"CMPGREATERSTRING", "text", "abd", "abc", Result::kInt, 1},
      {"ADDSTRING", "text", "ab", "cd", Result::kString, S("abcd")},
  };
  for (const BinaryCase& c : cases) {
    std::string kind = c.load;
    std::string directive = kind == "long" ? ".long " : (kind == "real" ? ".real " : ".text ");
    // The low word comes first: "0, -2147483648" has only the top bit of the high word set, which
    // is the smallest LONGINT.
    if (c.left.find(',') != std::string::npos) directive = ".word ";  // a LONGINT as its two words
    std::string quote = kind == "text" ? "\"" : "";
    std::string load = kind == "long" ? "LOADLONG" : (kind == "real" ? "LOADREAL" : "LOADSTRINGCONST");
    const char* store = c.result == Result::kInt    ? "STOREINT iout"
                        : c.result == Result::kLong ? "STORELONG lout"
                        : c.result == Result::kReal ? "STOREREAL rout"
                                                    : "STORESTRING sout";
    // The constant b picks its directive afresh for LONGINT, because a left operand given as two
    // words has switched `directive` to .word, and a single word would leave b four bytes short.
    std::string program = std::string(kResults) + ".segment CONST\na: " + directive + quote + c.left + quote + "\nb: " +
                          (kind == "long" ? std::string(".long ") : directive) + quote + c.right + quote + "\n.segment CODE\nmain: " + load + " a\n PUSH\n " + load +
                          " b\n " + c.op + "\n " + store + "\n RETURN 0\n.entry MAIN VOID main\n";
    // Each instruction in its own handler (under a step budget), and as the dispatch loop
    // runs them, which compares with a constant straight away.
    for (bool budget : {true, false}) {
      SCOPED_TRACE(program + (budget ? " (handlers)" : ""));
      ScriptFixture f(program);
      if (budget) SetStepBudget(100000);
      f.Run("MAIN");
      // Cleared before the checks, since the error path leaves the loop body through `continue`
      // and the next pass has to run without a budget.
      SetStepBudget(0);
      if (c.error != nullptr) {
        EXPECT_EQ(f.io.output, c.error);
        continue;
      }
      // The operator has taken the pushed left operand off the stack, so SP is back at its base.
      EXPECT_EQ(f.task.sp, f.task.stack_base());
      if (c.result == Result::kInt) {
        EXPECT_EQ(f.DataInt(0), std::get<std::int32_t>(c.expected));
      }
      if (c.result == Result::kLong) {
        std::int64_t v;
        std::memcpy(&v, f.Data(4), 8);
        EXPECT_EQ(v, std::get<std::int64_t>(c.expected));
      }
      if (c.result == Result::kReal) {
        double v;
        std::memcpy(&v, f.Data(12), 8);
        EXPECT_DOUBLE_EQ(v, std::get<double>(c.expected));
      }
      if (c.result == Result::kString) {
        EXPECT_STREQ(f.DataString(20).GetData(), std::get<std::string>(c.expected).c_str());
      }
    }
  }
}

// Byte 200 is 0xC8. LOADBYTE extends the sign and gives 200 - 256 = -56, while LOADBYTEIND fills
// with zeros and gives 200. The second result goes into the first four bytes of lout, at offset 4.
// The variable b continues the DATA segment that kResults left open, so it follows the 8 bytes of
// sout at offset 28.
TEST(DataInstructions, ByteLoadsWidenWithAndWithoutSign) {
  ScriptFixture f(std::string(kResults) + R"(
b:      .word 200
.segment CODE
main:   LOADBYTE b
        STOREINT iout
        LOADADR b
        PUSH
        LOADBYTEIND
        STOREINT lout
        LOADADR b
        PUSH
        LOAD 1
        STOREBYTEIND
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), -56);
  EXPECT_EQ(f.DataInt(4), 200);
  EXPECT_EQ(f.DataInt(28), 1) << "a byte store writes the low byte only";
}

// The value 7 stands at indexes 0, 1 and 3 of the table. The expected 3 shows that the highest
// match wins over index 1.
TEST(DataInstructions, SearchTableFindsTheLargestMatchingIndex) {
  ScriptFixture f(std::string(kResults) + R"(
.segment CONST
tbl:    .word 7, 7, 5, 7, 9
.segment CODE
main:   LOAD 7
        PUSH
        LOAD 4
        SEARCHTBL tbl
        STOREINT iout
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 3) << "entry 0 is not compared";
}

// A string variable takes 8 bytes, so arr+16 is element 2: the indexed and the direct load read
// the same string, and adding them gives "abcabc". That text then goes through field 1 and back
// into sout. CHECKBOUND comes last because index 3 is above the bound 2 and the error ends the
// task; the stores before it have to be complete by then.
TEST(DataInstructions, IndexedStringsAndFieldsShareAndRelease) {
  ScriptFixture f(std::string(kResults) + R"(
arr:    .strings 3
fld:    .fields 2
.segment CONST
abc:    .text "abc"
.segment CODE
main:   LOAD 2
        PUSH
        LOADSTRINGCONST abc
        STORESTRINGIDX arr
        LOAD 2
        PUSH
        LOADSTRINGIDX arr
        PUSH
        LOADSTRING arr+16
        ADDSTRING
        STORESTRING sout
        LOAD 1
        PUSH
        LOADSTRING sout
        CVTSTOD
        STOREDBFIELDIDX fld
        LOAD 1
        PUSH
        LOADDBFIELDIDX fld
        CVTDTOS
        STORESTRING sout
        LOAD 3
        CHECKBOUND 2
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_STREQ(f.DataString(20).GetData(), "abcabc");
  EXPECT_EQ(f.io.output, "Unhandled Error :\nIndex over-/underflow,2,1,");
}

// An index must be checked before its scaled address is cut to 32 bits. For 0x7FFFFFFF and 8-byte
// strings the offset is 17179869176, which is 8 less than four times 2^32, so the wrapped address
// would be sout - 8, back inside the script's data.
TEST(DataInstructions, AccessesOutsideTheArenaAreRunTimeErrors) {
  const char* cases[] = {
      "LOAD -16\n PUSH\n LOADINTIND",                 // the arena's last bytes and beyond
      "LOAD 0\n PUSH\n LOAD 5\n STOREINTIND",         // null
      "LOAD 0x7FFFFFFF\n PUSH\n LOADSTRINGIDX sout",  // an index far beyond the arena
      "LOAD 16\n PUSH\n LOADLONGIND",                  // the arena's guard page
      "LOAD 0xC0000000\n PUSH\n LOADLONGIND",          // reserved, not backed by memory
      "LOAD 0x20000000\n PUSH\n LOAD 5\n STOREINTIDX sout",  // an element there
  };
  for (const char* code : cases) {
    SCOPED_TRACE(code);
    // Each access needs a new fixture, because the error ends the task that made it.
    ScriptFixture f(std::string(kResults) + ".segment CODE\nmain: " + code + "\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_NE(f.io.output.find("Invalid address"), std::string::npos) << f.io.output;
  }
}

// raw+1 is an odd address, and the 8 bytes of the string from there still lie within the 12
// reserved ones. The last store puts a new string over the "abc", as raw is declared as plain
// space and not as a string variable.
TEST(DataInstructions, UnalignedStringVariablesWork) {
  ScriptFixture f(std::string(kResults) + R"(
raw:    .space 12
.segment CONST
abc:    .text "abc"
.segment CODE
main:   LOADADR raw+1
        PUSH
        LOADSTRINGCONST abc
        STORESTRINGIND
        LOADADR raw+1
        PUSH
        LOADSTRINGIND
        STORESTRING sout
        LOADADR raw+1
        PUSH
        MAKESTRING
        STORESTRINGIND
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  // Checked first, because a rejected address would show up here as an error report, which
  // explains more than a wrong text in sout.
  EXPECT_EQ(f.io.output, "");
  EXPECT_STREQ(f.DataString(20).GetData(), "abc");
}

}  // namespace
}  // namespace dvrun
