// Damaged images are refused with a clear status and never read outside the image: one
// row per fault, each made by changing the sound image of the small program. Then faults
// of meaning that the load check finds in assembled programs.
#include <gtest/gtest.h>

#include <functional>

#include "dvcommon/dx_check.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/testing/dx_assembler.h"
#include "dvcommon/tests/dx_bytes.h"
#include "dvcommon/tests/small_program.h"

namespace dvcommon {
namespace {

using test::Bytes;

enum Type : std::int32_t {
  kHeader = 9001, kSegment = 9002, kRelocations = 9003, kVariables = 9004, kImport = 9005,
  kEntry = 9006, kModule = 9007, kDebug = 9009, kEnd = 9099,
};
// Occurrences of the 9002 records.
enum SegmentRecord { kStackImage, kGlobalImage, kExternImage, kCodeImage, kDataImage, kConstImage };

// A word in the record header (field 0 type, 4 index, 8 length, 12 count).
void SetHeader(Bytes& b, Type type, int nth, std::size_t field, std::int64_t value) {
  test::WriteWord(b, test::RecordAt(b, type, nth) + field, value);
}
// A word of the payload.
void Set(Bytes& b, Type type, int nth, std::size_t offset, std::int64_t value) {
  test::WriteWord(b, test::PayloadAt(b, type, nth) + offset, value);
}
// A byte of a segment's image.
void SetByte(Bytes& b, SegmentRecord segment, std::size_t offset, std::uint8_t value) {
  b[test::PayloadAt(b, kSegment, segment) + offset] = value;
}

// The CODE relocations of the small program, newest first:
//   0 (64 -> CODE 68)  1 (52 -> CONST 8)  2 (44 -> CONST 0)  3 (16 -> DATA 8)  4 (4 -> CODE 68)
std::size_t Reloc(int entry, std::size_t field) { return static_cast<std::size_t>(entry) * 12 + field; }

struct Case {
  const char* name;
  std::function<void(Bytes&)> spoil;
  DxStatusCode code;
  const char* fragment;
};

const DxStatusCode kNotDx = DxStatusCode::kNotDxImage;
const DxStatusCode kBad = DxStatusCode::kCorrupt;

const Case kDamage[] = {
    // Framing.
    {"empty image", [](Bytes& b) { b.clear(); }, kNotDx, "program header"},
    {"shorter than a header", [](Bytes& b) { b.resize(15); }, kNotDx, "program header"},
    {"first record no header", [](Bytes& b) { SetHeader(b, kHeader, 0, 0, 9002); }, kNotDx, "program header"},
    {"no end record", [](Bytes& b) { b.resize(test::RecordAt(b, kEnd)); }, kBad, "without an end record"},
    {"cut inside a record", [](Bytes& b) { b.resize(1000); }, kBad, "runs past the end"},
    {"length 0", [](Bytes& b) { SetHeader(b, kModule, 0, 8, 0); }, kBad, "shorter than its header"},
    {"negative length", [](Bytes& b) { SetHeader(b, kSegment, kCodeImage, 8, -4); }, kBad, "shorter than its header"},
    {"length past the end", [](Bytes& b) { SetHeader(b, kSegment, kCodeImage, 8, 0x7FFFFFF0); }, kBad, "runs past the end"},
    {"count over the payload", [](Bytes& b) { SetHeader(b, kRelocations, 0, 12, 6); }, kBad, "too short for 6 rows"},
    {"huge count", [](Bytes& b) { SetHeader(b, kImport, 0, 12, 0x7FFFFFFF); }, kBad, "too short"},
    {"negative count", [](Bytes& b) { SetHeader(b, kEntry, 0, 12, -1); }, kBad, "negative count"},
    {"segment number 7", [](Bytes& b) { SetHeader(b, kSegment, kConstImage, 4, 7); }, kBad, "segment number 7"},
    {"relocations of segment 0", [](Bytes& b) { SetHeader(b, kRelocations, 0, 4, 0); }, kBad, "segment number 0"},
    {"two images of a segment", [](Bytes& b) { SetHeader(b, kSegment, kGlobalImage, 4, 1); }, kBad, "second image of segment 1"},
    {"second header", [](Bytes& b) { SetHeader(b, kModule, 0, 0, 9001); }, kBad, "second program header"},
    {"name without zero", [](Bytes& b) {
       std::size_t p = test::PayloadAt(b, kModule);
       std::fill(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + 64), 'A');
     }, kBad, "no terminating zero"},
    {"entry outside CODE", [](Bytes& b) { Set(b, kEntry, 0, 68, 5); }, kBad, "lies outside CODE"},
    {"import kind differs from index", [](Bytes& b) { Set(b, kImport, 0, 68, 2); }, kBad, "differs from the record index"},
    // Code.
    {"instruction length 0", [](Bytes& b) { Set(b, kSegment, kCodeImage, 0, 0x0000B); }, kBad, "instruction length 0"},
    {"wrong length for the opcode", [](Bytes& b) { Set(b, kSegment, kCodeImage, 12, 0x30044); }, kBad, "LOADINT has length 3, not 2"},
    {"invalid opcode past the end", [](Bytes& b) { Set(b, kSegment, kCodeImage, 72, 0x30190); }, kBad, "runs past the end of the code"},
    {"code size no multiple of 4", [](Bytes& b) { SetHeader(b, kSegment, kCodeImage, 8, 95); }, kBad, "no multiple of 4"},
    {"entry at an operand", [](Bytes& b) { Set(b, kEntry, 0, 72, 4); }, kBad, "is no instruction"},
    // Relocations.
    {"relocation of an immediate", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(4, 0), 8); }, kBad, "no address operand"},
    {"relocation of an instruction word", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(4, 0), 0); }, kBad, "no address operand"},
    {"unaligned site", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(4, 0), 2); }, kBad, "no word inside"},
    {"site past the segment", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(4, 0), 80); }, kBad, "no word inside"},
    {"negative site", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(4, 0), -4); }, kBad, "no word inside"},
    {"relocations in GLOBAL", [](Bytes& b) { SetHeader(b, kRelocations, 0, 4, 2); }, kBad, "relocations but no image"},
    {"target in GLOBAL", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(3, 4), 2); }, kBad, "no place in a loaded segment"},
    {"target segment 9", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(3, 4), 9); }, kBad, "no place in a loaded segment"},
    {"target past DATA", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(3, 8), 13); }, kBad, "no place in a loaded segment"},
    {"target inside an instruction", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(0, 8), 72 + 4); }, kBad, "no instruction"},
    {"target at the end of CODE", [](Bytes& b) { Set(b, kRelocations, 0, Reloc(0, 8), 80); }, kBad, "no instruction"},
    {"jump into DATA", [](Bytes& b) {
       Set(b, kRelocations, 0, Reloc(0, 4), 5);
       Set(b, kRelocations, 0, Reloc(0, 8), 0);
     }, kBad, "jump or call target outside CODE"},
    {"address operand left bare", [](Bytes& b) { SetHeader(b, kRelocations, 0, 12, 4); }, kBad,
     "ENTER has neither a relocation nor a patch place"},
    {"text without its zero", [](Bytes& b) {
       Set(b, kRelocations, 0, Reloc(2, 8), 12);
       for (std::size_t i = 17; i < 20; ++i) SetByte(b, kConstImage, i, 'X');
     }, kBad, "text does not end"},
    {"call cell already bound", [](Bytes& b) { SetByte(b, kConstImage, 8, 1); }, kBad, "not unbound"},
    {"call cell outside CONST", [](Bytes& b) {
       Set(b, kRelocations, 0, Reloc(1, 4), 5);
       Set(b, kRelocations, 0, Reloc(1, 8), 0);
     }, kBad, "call cell is no word in CONST"},
    {"call cell name without zero", [](Bytes& b) {
       for (std::size_t i = 17; i < 20; ++i) SetByte(b, kConstImage, i, 'X');
     }, kBad, "call cell name does not end"},
    // Patch places.
    {"patch place in GLOBAL", [](Bytes& b) { Set(b, kImport, 0, 84, 2); }, kBad, "no word inside a loaded segment"},
    {"patch place past CODE", [](Bytes& b) { Set(b, kImport, 0, 88, 80); }, kBad, "no word inside a loaded segment"},
    {"function patched into a data operand", [](Bytes& b) { Set(b, kImport, 0, 88, 36); }, kBad, "no operand for this kind"},
    {"GLOBAL patched into a call", [](Bytes& b) { Set(b, kImport, 1, 88, 28); }, kBad, "no operand for this kind"},
    {"GLOBAL patched into an instruction word", [](Bytes& b) { Set(b, kImport, 1, 88, 32); }, kBad, "no operand for this kind"},
    {"negative GLOBAL size", [](Bytes& b) { Set(b, kImport, 1, 76, -1); }, kBad, "negative size"},
    // Variable entries.
    {"variables in EXTERN", [](Bytes& b) { SetHeader(b, kVariables, 0, 4, 3); }, kBad, "variable entries but no image"},
    {"variable mode 2", [](Bytes& b) { Set(b, kVariables, 0, 0, 2); }, kBad, "mode 2 is unknown"},
    {"variable of type INT", [](Bytes& b) { Set(b, kVariables, 0, 8, 3); }, kBad, "needs no construction"},
    {"string past DATA", [](Bytes& b) { Set(b, kVariables, 0, 4, 8); }, kBad, "lies outside the segment"},
    {"initial text past CONST", [](Bytes& b) { Set(b, kVariables, 0, 20, 20); }, kBad, "initial text does not end"},
    {"initial text in GLOBAL", [](Bytes& b) { Set(b, kVariables, 0, 16, 2); }, kBad, "initial text does not end"},
    {"empty strings past DATA", [](Bytes& b) {
       Set(b, kVariables, 0, 0, 0);
       Set(b, kVariables, 0, 12, 2);
     }, kBad, "2 values at 0 lie outside"},
    // Debug records.
    {"debug offset past DATA", [](Bytes& b) { Set(b, kDebug, 0, 144, 13); }, kBad, "outside DATA"},
};

Bytes SmallImage() {
  Bytes image;
  DxStatus status = AssembleDxImage(test::kSmallProgram, &image);
  EXPECT_TRUE(status.ok()) << status.message();
  return image;
}

TEST(DxReader, DamagedImagesAreRefused) {
  const Bytes sound = SmallImage();
  DxProgram untouched;
  untouched.header.name = "UNBERUEHRT";
  for (const Case& c : kDamage) {
    SCOPED_TRACE(c.name);
    Bytes image = sound;
    c.spoil(image);
    DxProgram program = untouched;
    DxStatus status = DecodeDxImage(image, &program);
    EXPECT_EQ(status.code(), c.code) << status.message();
    EXPECT_NE(status.message().find(c.fragment), std::string::npos) << status.message();
    EXPECT_EQ(program, untouched);
  }
}

TEST(DxReader, FramingFaultsNameTheirRecord) {
  Bytes image = SmallImage();
  std::size_t module = test::RecordAt(image, kModule);
  SetHeader(image, kModule, 0, 8, 3);
  DxProgram program;
  DxStatus status = DecodeDxImage(image, &program);
  EXPECT_EQ(status.offset(), static_cast<std::int64_t>(module));
  EXPECT_EQ(status.message(), "record at 92: length 3 is shorter than its header");
}

// Faults of meaning in programs that the assembler builds: what the operands point at.
TEST(DxCheck, OperandTargetsMustBeWhatTheInstructionReads) {
  struct Source {
    const char* name;
    const char* text;
    const char* fragment;  // nullptr: the program is sound
  };
  const Source sources[] = {
      {"jump without relocation", ".word 0x20012, 0", "JUMP has neither a relocation nor a patch place"},
      {"call cell with a relocation", R"(
          CALLDYNAMIC cell
          .segment CONST
          cell: .word cell
                .text "F")", "not unbound"},
      {"text as descriptor", R"(
          MAKERECORDBP txt, 1
          .segment CONST
          txt: .text "ABCD")", "run past the end of CONST"},
      {"descriptor in DATA", R"(
          MAKERECORDBP d, 1
          .segment DATA
          d: .descriptor 4
             .member INT 4 1 A)", "record descriptor outside CONST"},
      {"nested record without relocation", R"(
          MAKERECORDBP d, 1
          .segment CONST
          d: .descriptor 4
             .member RECORD 4 1 INNEN)", "INNEN has no relocated nested descriptor"},
      {"members larger than the record", R"(
          MAKERECORDBP d, 1
          .segment CONST
          d: .descriptor 8
             .member STRING 8 1 A
             .member INT 4 1 B)", "members take 12 bytes of a record of 8"},
      {"member elements over the member size", R"(
          MAKERECORDBP d, 1
          .segment CONST
          d: .descriptor 8
             .member STRING 8 2 A)", "member elements exceed"},
      {"member of unknown type", R"(
          MAKERECORDBP d, 1
          .segment CONST
          d: .word 1, 4, 99, 4, 1
             .space 64
             .word 0)", "member type 99 is unknown"},
      {"descriptor of a RECORD variable", R"(
          .segment DATA
          .records 1 d
          .segment CONST
          d: .word 1, 4)", "run past the end of CONST"},
      {"record type nested in itself", R"(
          MAKERECORDBP d, 1
          .segment CONST
          d: .descriptor 4
             .member RECORD 4 1 SELBST d)", nullptr},
      {"jump table in CONST into an operand", R"(
          JUMP ziel
          ziel: LEAVE
          .segment CONST
          .word ziel+4)", "no instruction"},
      {"DATA word pointing at an instruction", R"(
          JUMP ziel
          ziel: LEAVE
          .segment DATA
          .word ziel)", nullptr},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    DxProgram program;
    DxStatus assembled = AssembleDx(s.text, &program);
    ASSERT_TRUE(assembled.ok()) << assembled.message();
    DxStatus status = CheckDxProgram(program);
    if (s.fragment == nullptr) {
      EXPECT_TRUE(status.ok()) << status.message();
    } else {
      EXPECT_EQ(status.code(), DxStatusCode::kCorrupt);
      EXPECT_NE(status.message().find(s.fragment), std::string::npos) << status.message();
    }
  }
}

}  // namespace
}  // namespace dvcommon
