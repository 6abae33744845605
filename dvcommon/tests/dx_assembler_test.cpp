// The test assembler: data directives, raw code words, forward and backward labels, and
// the lines it refuses with their line number.
#include "dvcommon/testing/dx_assembler.h"

#include <gtest/gtest.h>

#include "dvcommon/dx_check.h"
#include "dvcommon/tests/dx_bytes.h"

namespace dvcommon {
namespace {

using test::A;
using test::Bytes;
using test::Cat;
using test::W;
using test::Z;

TEST(DxAssembler, DataDirectivesAndRawCodeWords) {
  DxProgram program;
  DxStatus status = AssembleDx(R"(
      .program ROH
      .version 1 2
      start: .word 0x10190          ; opcode 400, length 1: loads, fails when run
             JUMP start
             RETURN -1
      .segment DATA
      w:     .word -2, start+4, w
             .long 0x100000002
             .real 0.5
             .text "a\tb\x84\"\\"
             .space 5
  )", &program);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(program.header.name, "ROH");
  EXPECT_EQ(program.header.minor, 2);
  EXPECT_EQ(program.segment(Segment::kCode).bytes, Cat({W(0x10190), W(0x20012), W(0), W(0x20011), W(-1)}));
  EXPECT_EQ(program.segment(Segment::kData).bytes,
            Cat({W(-2), W(4), W(0), W(2), W(1), Z(6), Bytes{0xE0, 0x3F}, A("a\tb\x84\"\\"), Z(2), Z(8)}));
  // Newest first: the DATA word naming w, then start+4; the JUMP in CODE.
  EXPECT_EQ(program.segment(Segment::kData).relocations,
            (std::vector<DxRelocation>{{8, Segment::kData, 0}, {4, Segment::kCode, 4}}));
  EXPECT_EQ(program.segment(Segment::kCode).relocations, (std::vector<DxRelocation>{{8, Segment::kCode, 0}}));
  EXPECT_TRUE(CheckDxProgram(program).ok());
}

TEST(DxAssembler, PatchPlacesAreNewestFirst) {
  DxProgram program;
  DxStatus status = AssembleDx(R"(
      .global G INT 8 2
      LOADINT G
      STOREINT G
      LOADADR G
  )", &program);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(program.imports.size(), 1u);
  EXPECT_EQ(program.imports[0].places,
            (std::vector<DxPatchPlace>{{Segment::kCode, 20}, {Segment::kCode, 12}, {Segment::kCode, 4}}));
  EXPECT_EQ(program.imports[0].size, 8);
  EXPECT_EQ(program.imports[0].count, 2);
}

TEST(DxAssembler, RefusedLines) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"LOADX 1", "line 1: unknown mnemonic LOADX"},
      {"\nPUSHN", "line 2: PUSHN takes 1 operands"},
      {"JUMP 12", "line 1: an address operand needs a symbol"},
      {"x: LOAD x", "line 1: operand x must be a number"},
      {"JUMP nirgends", "line 1: unknown label nirgends"},
      {"a: PUSH\na: POP", "line 2: symbol defined twice: a"},
      {".import a INT\na: PUSH", "line 2: symbol defined twice: a"},
      {".segment DATA\nPUSH", "line 2: instructions belong in CODE"},
      {".segment HEAP", "line 1: unknown segment HEAP"},
      {".frobnicate", "line 1: unknown directive .frobnicate"},
      {".text \"a\\q\"", "line 1: unknown escape in text"},
      {".text \"offen", "line 1: text without closing quote"},
      {".member INT 4 1 A", "line 1: .member outside a .descriptor"},
      {".global G INT 4 1\nLOADINT G+4", "line 2: offset on an imported symbol"},
      {".entry MAIN NUMBER start", "line 1: unknown type NUMBER"},
      {".word 0x1FFFFFFFF", "line 1: bad number 0x1FFFFFFFF"},
      {".strings -1", "line 1: negative count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    DxProgram program;
    DxStatus status = AssembleDx(c.source, &program);
    EXPECT_EQ(status.code(), DxStatusCode::kInvalidProgram);
    EXPECT_EQ(status.message(), c.message);
  }
}

}  // namespace
}  // namespace dvcommon
