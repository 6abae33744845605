// Breakpoint lines turned into patched code words of a program compiled with debug
// information: the keys looked up, the limit of 20, lines without a record, and the code
// as it was after clearing.
#include "debugger/core/breakpoint_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "Dvrun/host/debug_interface.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/machine.h"
#include "debugger/tests/debugger_fixture.h"

namespace dvdebug {
namespace {

// KUNDE.DV: MacMain with 30 statement lines (lines 4 to 33), each with a line record.
std::string ThirtyLines() {
  std::string source = "INT X;\nINT MacMain()\n{\n";
  for (int i = 0; i < 30; ++i) source += "  X = X + 1;\n";
  return source + "  RETURN X;\n}\n";
}

class BreakpointTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = test::CompileWithDebugInfo("KUNDE.DV", ThirtyLines());
    macro_ = std::make_unique<dvrun::MacMacro>(SString("KUNDE.DX"), std::span<const std::uint8_t>(image_), nullptr);
    // The lookups answer for the current program and task, as inside a note.
    dvrun::Machine().program = macro_->GetProgram();
    dvrun::Machine().task = macro_->GetTask();
  }
  void TearDown() override {
    dvrun::Machine().program = nullptr;
    dvrun::Machine().task = nullptr;
  }

  std::vector<std::uint8_t> Code() {
    dvrun::ScriptModule* module = macro_->GetProgram()->Modules().front();
    const char* code = ArenaPtr(module->SegmentBase(dvcommon::Segment::kCode));
    return std::vector<std::uint8_t>(code, code + module->SegmentSize(dvcommon::Segment::kCode));
  }

  // A table whose lookups are recorded before the run time answers them.
  BreakpointTable RecordingTable() {
    return BreakpointTable([this](const std::string& key) {
      keys_.push_back(key);
      return dvrun::DbgGetBreakPointInfo(key.c_str());
    });
  }

  std::vector<std::uint8_t> image_;
  std::unique_ptr<dvrun::MacMacro> macro_;
  std::vector<std::string> keys_;
};

TEST_F(BreakpointTableTest, LinesAreLookedUpByTheirKeys) {
  struct Case {
    const char* text;
    const char* key;
    int active;
  };
  const Case cases[] = {
      {"12,c:\\src\\kunde.dv", "CODE:LINE:12,KUNDE.DV", 1},
      {"MacMain", "CODE:MacMain", 1},
      {"0,KUNDE.DV", "CODE:0", 0},
      {"12,", "CODE:LINE:12", 0},
      {"99,KUNDE.DV", "CODE:LINE:99,KUNDE.DV", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    keys_.clear();
    BreakpointTable table = RecordingTable();
    table.Apply(c.text);
    EXPECT_EQ(keys_, std::vector<std::string>{c.key});
    EXPECT_EQ(table.active(), c.active);
    table.Clear();
  }
}

TEST_F(BreakpointTableTest, TwentyOfTwentyFiveLinesBecomeActiveAndClearingRestoresTheCode) {
  const std::vector<std::uint8_t> before = Code();
  std::string text;
  for (int line = 4; line < 29; ++line) text += std::to_string(line) + ",KUNDE.DV\r\n";
  BreakpointTable table;
  table.Apply(text);
  EXPECT_EQ(table.active(), 20);
  EXPECT_EQ(table.slot(19).line, 23) << "the first twenty lines";
  EXPECT_NE(Code(), before);
  // Applied again without clearing (a task switched in): words patched twice.
  table.Apply(text);
  table.Clear();
  EXPECT_EQ(table.active(), 0);
  EXPECT_EQ(Code(), before) << "every patched code word equals the loaded program's";
}

}  // namespace
}  // namespace dvdebug
