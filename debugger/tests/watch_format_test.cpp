// Watched values: each type's text, the storage kinds, names the run time does not know,
// and records or cells that point where the script arena has no memory (a stale record,
// a cleared string), which show "?????" instead of faulting.
#include "debugger/core/watch_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"
#include "debugger/tests/debugger_fixture.h"

namespace dvdebug {
namespace {

using dvcommon::AddressingMode;
using dvcommon::PAKDebug;
using dvcommon::TypeCode;

PAKDebug Record(TypeCode type, SAddr address, AddressingMode mode = AddressingMode::kDirect) {
  PAKDebug record;
  record.type = type;
  record.address = address;
  record.mode = mode;
  return record;
}

// A block of the arena holding some values; freed at the end.
class ArenaValues {
 public:
  ArenaValues()
      : base_(ArenaAlloc(256)),
        text_(*new (ArenaPtr(base_ + 64)) SString("Hallo")),
        field_text_(*new (ArenaPtr(base_ + 100)) SString("Feldwert")) {}
  ~ArenaValues() {
    text_.~SString();
    field_text_.~SString();
    ArenaFree(base_);
  }
  SAddr at(SAddr offset) const { return base_ + offset; }
  template <typename T>
  void Put(SAddr offset, T value) {
    std::memcpy(ArenaPtr(base_ + offset), &value, sizeof value);
  }

 private:
  SAddr base_;
  // An SString at offset 64 and the text of an owned DBFIELD cell at offset 96.
  SString& text_;
  SString& field_text_;
};

TEST(WatchFormat, EachTypeHasItsText) {
  ArenaValues values;
  values.Put<std::int32_t>(0, -42);
  values.Put<std::int64_t>(8, 12345678901LL);
  values.Put<double>(16, 3.25);
  values.Put<std::uint32_t>(24, values.at(0));  // a pointer to the INT
  values.Put<std::uint32_t>(96, 0);             // the DBFIELD's owned-value tag
  struct Case {
    const char* what;
    PAKDebug record;
    const char* text;
  };
  const Case cases[] = {
      {"INT", Record(TypeCode::kInt, values.at(0)), "-42"},
      {"LONGINT", Record(TypeCode::kLongInt, values.at(8)), "12345678901"},
      {"REAL", Record(TypeCode::kReal, values.at(16)), "3.250000"},
      {"STRING", Record(TypeCode::kString, values.at(64)), "Hallo"},
      {"DBFIELD", Record(TypeCode::kDbField, values.at(96)), "Feldwert"},
      {"by its address", Record(TypeCode::kInt, values.at(24), AddressingMode::kIndirect), "-42"},
      {"CHAR", Record(TypeCode::kChar, values.at(0)), "******"},
      {"ARRAY", Record(TypeCode::kArray, values.at(0)), "******"},
      {"a frame cell outside any function", Record(TypeCode::kInt, 0, AddressingMode::kFrame), "?????"},
      {"an unknown storage kind", Record(TypeCode::kInt, values.at(0), static_cast<AddressingMode>(9)), "?????"},
      {"null", Record(TypeCode::kInt, 0), "?????"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatWatchRecord(c.record), c.text);
  }
}

TEST(WatchFormat, AddressesWithoutMemoryShowQuestionMarks) {
  // A large block, released: most of its pages are given back to the system.
  constexpr std::uint32_t kSize = 16u << 20;
  const SAddr gone = ArenaAlloc(kSize);
  ArenaFree(gone);
  const SAddr stale = gone + kSize - 64;
  ArenaValues values;
  // A string whose characters were in the released block, and a pointer into it.
  values.Put<std::uint32_t>(32, stale);
  values.Put<std::uint32_t>(36, 5);
  values.Put<std::uint32_t>(40, stale);
  const PAKDebug cases[] = {
      Record(TypeCode::kInt, stale),
      Record(TypeCode::kString, stale),
      Record(TypeCode::kString, values.at(32)),
      Record(TypeCode::kInt, values.at(40), AddressingMode::kIndirect),
      Record(TypeCode::kInt, 0xFFFFFFF0u),
  };
  for (const PAKDebug& record : cases) {
    SCOPED_TRACE(record.address);
    EXPECT_EQ(FormatWatchRecord(record), "?????");
  }
}

// Globals and locals of a script stopped in a function.
using WatchesOfAStoppedScript = test::DebuggerFixture;

TEST_F(WatchesOfAStoppedScript, NamesGiveOneLineEach) {
  Load("WERTE.DV",
       "INT GI;\n"                                   // 1
       "LONGINT GL;\n"                               // 2
       "REAL GR;\n"                                  // 3
       "STRING GS;\n"                                // 4
       "INT Show(INT P)\n"                           // 5
       "{\n"                                         // 6
       "  INT L;\n"                                  // 7
       "  STRING T;\n"                               // 8
       "  L = P + 1;\n"                              // 9
       "  T = \"lokal\";\n"                          // 10
       "  RETURN L;\n"                               // 11
       "}\n"                                         // 12
       "INT MacMain()\n"                             // 13
       "{\n"                                         // 14
       "  GI = 42;\n"                                // 15
       "  GL = 1234567890;\n"                        // 16
       "  GL = GL * 10;\n"                           // 17
       "  GR = 3.5;\n"                               // 18
       "  GS = \"Hallo\";\n"                         // 19
       "  RETURN Show(7);\n"                         // 20
       "}\n");                                       // 21
  StartDebugger();
  session().Call(kCodeAddText, const_cast<char*>("11,WERTE.DV"), nullptr);
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(Watch("GI, GL ,GR,GS"), "42\n12345678900\n3.500000\nHallo\n");
  EXPECT_EQ(Watch("P,L, T, NICHTDA"), "7\n8\nlokal\n?????\n");
  EXPECT_EQ(Watch("a, b ,c"), "?????\n?????\n?????\n");
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 8);
}

}  // namespace
}  // namespace dvdebug
