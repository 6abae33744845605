// Instruction emission: stored words, listing lines, relocation of forward references,
// line-number instructions under /D, and the CODE size limit.
#include <gtest/gtest.h>

#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/code/builtin_functions.h"
#include "Dvclib/code/code_emitter.h"
#include "Dvclib/code/symbol_space.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {
namespace {

using dvcommon::Opcode;

// Drives the code emitter directly, without a parser, and compares the stored words, the listing
// text and the relocations it leaves behind. The fixture joins one set of segments, a symbol space
// and an emitter, so a label placed through the symbols changes the same code segment the emitter
// writes to. Setting up captures the listing and turns generation on; without the latter the
// emitter drops what it is given.
class CodeEmitterTest : public testing::CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    CaptureListing();
    Compiler().opcode_list_switch = kFlagOn;
    emitter_.SetGenerating(true);
  }

  std::uint32_t CodeWord(std::int32_t offset) const {
    // The offset is in bytes, so successive words are 4 apart.
    return qvtcom::GetU32(segments_[Segment::kCode].Bytes() + offset);
  }

  // Members are built in this order, and the symbols and the emitter are constructed from the
  // segments, which therefore come first.
  SegmentSet segments_;
  TypeTable types_;
  SymbolSpace symbols_{segments_, types_};
  CodeEmitter emitter_{segments_};
};

TEST_F(CodeEmitterTest, ForwardJumpIsListedUnknownAndRelocatedWhenTheLabelIsPlaced) {
  // The label is created but not placed, so the jump below has to be emitted without knowing its
  // target.
  MacLabel* label = symbols_.Create<MacLabel>("@00001@", Segment::kCode, types_.Plain(TypeCode::kVoid));
  MacConstant* text = symbols_.Create<MacConstant>("@T", Segment::kConst, types_.Plain(TypeCode::kString));
  symbols_.Place(*text);
  segments_[Segment::kConst].Grow(4);

  emitter_.EmitImmediate(Opcode::kLOAD, nullptr, 7);
  emitter_.EmitImmediate(Opcode::kLOAD, symbols_.IntConst(), 12);
  emitter_.EmitSymbol(Opcode::kJUMPIFZERO, *label, Segment::kCode, label->place);
  emitter_.EmitSymbol(Opcode::kLOADADR, *text, Segment::kConst, text->place);
  emitter_.Emit(Opcode::kPUSH);
  emitter_.EmitSymbolImmediate(Opcode::kCALLDYNAMIC, *text, Segment::kConst, text->place, 3);
  // The instructions so far take 8, 8, 8, 8, 4 and 12 bytes, so the label lands at 48.
  symbols_.Place(*label);
  emitter_.ListDefinition(*label);
  emitter_.Emit(Opcode::kNOT);

  EXPECT_EQ(Listing(),
            "\tLOAD                      -- 7\n"
            "\tLOAD              @CONST:@@INTCONST@@     12\n"
            "\tJUMPIFZERO        @CODE:@00001@ - UNKNOWN\n"
            "\tLOADADR           @CONST:@T - 0\n"
            "\tPUSH              \n"
            "\tCALLDYNAMIC       @CONST:@T - 0,3\n"
            "@00001@:\t\t@CODE:48\n"
            "\tNOT               \n");
  // The upper half of an instruction's first word is its length in words, that word included, and
  // the lower half is the opcode. This LOAD has one operand, hence 2.
  EXPECT_EQ(CodeWord(0), 0x20000u | 36u);
  EXPECT_EQ(CodeWord(4), 7u);
  EXPECT_EQ(CodeWord(16), 0x20000u | 20u);
  // The jump's operand keeps its -1 even after the label is placed. The real target, 48, is only
  // in the relocation for offset 20.
  EXPECT_EQ(CodeWord(20), 0xFFFFFFFFu);
  EXPECT_EQ(CodeWord(32), 0x10000u | 7u);
  EXPECT_EQ(CodeWord(36), 0x30000u | 16u);
  EXPECT_EQ(CodeWord(44), 3u);
  EXPECT_EQ(segments_[Segment::kCode].Length(), 52);
  // Newest first: the label's relocation, made when it was placed, leads.
  EXPECT_EQ(segments_[Segment::kCode].Relocations(),
            (std::vector<dvcommon::DxRelocation>{
                {20, Segment::kCode, 48}, {40, Segment::kConst, 0}, {28, Segment::kConst, 0}}));
}

TEST_F(CodeEmitterTest, BuiltinCallIsItsInstruction) {
  auto* abs = static_cast<MacFunction*>(symbols_.Lookup("ABS", nullptr));
  EmitBuiltinCall(*abs, emitter_);
  EmitBuiltinCall(*static_cast<MacFunction*>(symbols_.Lookup("MKSTR", nullptr)), emitter_);
  EXPECT_EQ(Listing(), "\tABSREAL           \n\tITOS              \n");
  // One word long: a builtin without operands is just its opcode, with no call instruction around
  // it.
  EXPECT_EQ(CodeWord(0), 0x10000u | 184u);
}

TEST_F(CodeEmitterTest, NothingIsEmittedOutsideFunctionBodies) {
  // With generation off neither code nor listing may change, so both are checked.
  emitter_.SetGenerating(false);
  emitter_.Emit(Opcode::kPUSH);
  emitter_.EmitImmediate(Opcode::kLOAD, nullptr, 1);
  EXPECT_EQ(segments_[Segment::kCode].Length(), 0);
  EXPECT_EQ(Listing(), "");
}

TEST_F(CodeEmitterTest, LineNumberOncePerSourceLineUnderDebug) {
  Compiler().debug_switch = kFlagOn;
  MemSourceFile* source = CurrentMemSource("P.DV", "a\r\nb\r\n");
  source->ReadLine();
  emitter_.Emit(Opcode::kPUSH);
  // This instruction comes from the same source line as the one before, so no second LINENUMBER is
  // expected.
  emitter_.Emit(Opcode::kPOP);
  source->ReadLine();
  emitter_.Emit(Opcode::kPUSH);
  // The memory source lists its lines too.
  EXPECT_EQ(Listing(),
            "a\n"
            "\tLINENUMBER        1\n"
            "\tPUSH              \n"
            "\tPOP               \n"
            "b\n"
            "\tLINENUMBER        2\n"
            "\tPUSH              \n");
  // The line instruction comes before the first PUSH and takes two words, the opcode and the line
  // number.
  EXPECT_EQ(CodeWord(0), 0x20000u | 50u);
  EXPECT_EQ(CodeWord(4), 1u);
}

TEST_F(CodeEmitterTest, EveryCompileStartsWithoutARememberedLine) {
  // Regression: the line last emitted was kept for the whole process, so a second compile
  // whose first code stood on the same line number got no LINENUMBER.
  Compiler().debug_switch = kFlagOn;
  MemSourceFile* source = CurrentMemSource("P.DV", "a\r\n");
  source->ReadLine();
  emitter_.Emit(Opcode::kPUSH);

  SegmentSet second_segments;
  CodeEmitter second(second_segments);
  second.SetGenerating(true);
  second.Emit(Opcode::kPUSH);
  // LINENUMBER takes 8 bytes and PUSH 4. A remembered line would leave only the 4.
  EXPECT_EQ(second_segments[Segment::kCode].Length(), 12);
  EXPECT_EQ(second.LastLineNumber(), 1);
}

TEST_F(CodeEmitterTest, CodeFillsExactlyAndOneWordMoreOverflows) {
  // Listing is turned off, since the loop below emits tens of thousands of instructions.
  ListFile = nullptr;
  // The capacity is in bytes and NOP takes one word: 135168 / 4 = 33792 instructions fill the
  // segment.
  const int words = SegmentSet::kCapacities[3] / 4;
  for (int i = 0; i < words; ++i) emitter_.Emit(Opcode::kNOP);
  EXPECT_EQ(segments_[Segment::kCode].Length(), 135168);
  try {
    emitter_.Emit(Opcode::kNOP);
    FAIL() << "no overflow";
  } catch (const MacFatal& fatal) {
    EXPECT_STREQ(fatal.what(), "QVTMAC-Error : error M1018: Segment Overflow (CODE)");
  }
  // The refused instruction leaves the length as it was, so no part of it is stored.
  EXPECT_EQ(segments_[Segment::kCode].Length(), 135168);
}

}  // namespace
}  // namespace dvclib
