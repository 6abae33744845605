// Record framing and the kinds the golden images leave out: payload padding, names at and
// over their limit, readers that skip padding and unknown records, variable entries of
// every kind with record descriptors, and debug records of labels and functions.
#include <gtest/gtest.h>

#include "dvcommon/dx_reader.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/testing/dx_assembler.h"
#include "dvcommon/tests/dx_bytes.h"

namespace dvcommon {
namespace {

using test::Bytes;
using test::PayloadAt;
using test::ReadWord;
using test::RecordAt;

constexpr std::int32_t kSegmentRecord = static_cast<std::int32_t>(DxRecordType::kSegment);

Bytes Encode(const DxProgram& program) {
  Bytes image;
  DxStatus status = EncodeDxImage(program, &image);
  EXPECT_TRUE(status.ok()) << status.message();
  return image;
}

DxProgram Decode(const Bytes& image) {
  DxProgram program;
  DxStatus status = DecodeDxImage(image, &program);
  EXPECT_TRUE(status.ok()) << status.message();
  return program;
}

// A payload of 5 bytes takes a record of 24; its 3 padding bytes are zero and the next
// record starts 24 bytes on. Read back, the segment is the 8 bytes of the payload.
TEST(DxRecords, PayloadIsPaddedToWholeWords) {
  DxProgram program;
  program.segment(Segment::kData).bytes = {1, 2, 3, 4, 5};
  Bytes image = Encode(program);
  std::size_t data = RecordAt(image, kSegmentRecord, 4);
  EXPECT_EQ(ReadWord(image, data + 8), 24);
  EXPECT_EQ(Bytes(image.begin() + data + 16, image.begin() + data + 24), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_EQ(ReadWord(image, data + 24), kSegmentRecord);
  EXPECT_EQ(ReadWord(image, data + 28), 6);
  EXPECT_EQ(Decode(image).segment(Segment::kData).bytes, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
}

// Readers round a length that is no multiple of 4 up, as the loader does, and ignore what
// the padding and the bytes behind a name's zero hold.
TEST(DxRecords, ReadersSkipPaddingAndRoundLengths) {
  DxProgram program;
  program.header.name = "P";
  program.modules = {"M"};
  program.segment(Segment::kConst).bytes = {7, 7, 7, 7, 7, 7, 7, 7};
  Bytes image = Encode(program);
  std::size_t module = PayloadAt(image, static_cast<std::int32_t>(DxRecordType::kModule));
  image[module + 10] = 'x';  // behind the name's zero
  std::size_t constant = RecordAt(image, kSegmentRecord, 5);
  test::WriteWord(image, constant + 8, 21);  // 5 bytes of payload, 3 of padding
  DxProgram read = Decode(image);
  EXPECT_EQ(read.modules, std::vector<std::string>{"M"});
  EXPECT_EQ(read.segment(Segment::kConst).bytes, (Bytes{7, 7, 7, 7, 7}));
}

TEST(DxRecords, UnknownRecordsAndBytesAfterTheEndArePassedOver) {
  DxProgram program;
  program.header.name = "P";
  Bytes image = Encode(program);
  std::size_t end = RecordAt(image, static_cast<std::int32_t>(DxRecordType::kEnd));
  Bytes unknown = test::Cat({test::W(9050), test::W(0), test::W(24), test::W(1), test::W(-1), test::W(-1)});
  image.insert(image.begin() + static_cast<std::ptrdiff_t>(end), unknown.begin(), unknown.end());
  image.push_back(0xEE);
  EXPECT_EQ(Decode(image), program);
}

TEST(DxRecords, NamesUpTo63BytesFitLongerOnesAreRefused) {
  DxProgram program;
  program.header.name = std::string(70, 'P');  // the header keeps the first 63
  program.libraries = {std::string(63, 'L')};
  Bytes image = Encode(program);
  DxProgram read = Decode(image);
  EXPECT_EQ(read.header.name, std::string(63, 'P'));
  EXPECT_EQ(read.libraries[0], std::string(63, 'L'));
  EXPECT_EQ(image[16 + 63], 0);

  struct Case {
    const char* what;
    void (*spoil)(DxProgram&);
  };
  const Case cases[] = {
      {"library", [](DxProgram& p) { p.libraries = {std::string(64, 'L')}; }},
      {"module", [](DxProgram& p) { p.modules = {std::string("A\0B", 3)}; }},
      {"entry", [](DxProgram& p) { p.entries = {DxEntry{std::string(64, 'E')}}; }},
      {"imported symbol", [](DxProgram& p) { p.imports = {DxImport{std::string(100, 'I')}}; }},
      {"debug record", [](DxProgram& p) { p.debug_records = {PAKDebug{"", std::string(64, 'D')}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxProgram bad;
    c.spoil(bad);
    Bytes out{1, 2, 3};
    DxStatus status = EncodeDxImage(bad, &out);
    EXPECT_EQ(status.code(), DxStatusCode::kInvalidProgram);
    EXPECT_NE(status.message().find(c.what), std::string::npos) << status.message();
    EXPECT_TRUE(out.empty());
  }
}

// Variable entries of every kind (with record descriptors nested through a CONST
// relocation), a record-typed local's descriptor operand, and debug records of a
// function, a local and a label.
constexpr std::string_view kRecordsProgram = R"(
.program RECS
.segment CONST
inner:  .descriptor 12
        .member INT 4 1 NR
        .member STRING 8 1 TEXT
outer:  .descriptor 24
        .member RECORD 8 2 TEILE inner
        .member DBFIELD 16 1 FELD
anfang: .text "Anfang"
.segment DATA
texte:  .strings 3
felder: .fields 2
satz:   .records 2 outer
liste:  .arrays 1 outer
erster: .string anfang
.segment CODE
main:   ENTER ende, 1
        MAKERECORDBP outer, 1
marke:  DELRECORDBP outer, 1
ende:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug CODE:MAIN MAIN 3 VOID 1 CODE main 0 0 0 0
.debug STACK:MAIN:S S 2 RECORD 4 STACK 0 1 4 1 0
.debug CODE:MAIN@MARKE MAIN@MARKE 4 UNKNOWN 1 CODE marke 0 0 0 17
)";

TEST(DxRecords, VariablesDescriptorsAndDebugRecordsRoundTrip) {
  DxProgram program;
  DxStatus status = AssembleDx(kRecordsProgram, &program);
  ASSERT_TRUE(status.ok()) << status.message();
  Bytes image = Encode(program);
  DxProgram read = Decode(image);
  EXPECT_EQ(read, program);
  EXPECT_EQ(Encode(read), image);

  const auto& variables = read.segment(Segment::kData).variables;
  ASSERT_EQ(variables.size(), 5u);
  EXPECT_EQ(variables[0], (DxVariable{VariableMode::kConstructEmpty, 0, TypeCode::kString, 3, Segment{0}, 0, 0}));
  EXPECT_EQ(variables[1], (DxVariable{VariableMode::kConstructEmpty, 24, TypeCode::kDbField, 2, Segment{0}, 0, 0}));
  EXPECT_EQ(variables[2], (DxVariable{VariableMode::kConstructEmpty, 56, TypeCode::kRecord, 2, Segment{0}, 0, 168}));
  EXPECT_EQ(variables[3].type, TypeCode::kArray);
  EXPECT_EQ(variables[4], (DxVariable{VariableMode::kStringFromText, 68, TypeCode::kString, 1, Segment::kConst, 336, 0}));
  // The nested descriptor word of TEILE carries its relocation to the inner descriptor.
  EXPECT_EQ(read.segment(Segment::kConst).relocations,
            (std::vector<DxRelocation>{{168 + 8 + 76, Segment::kConst, 0}}));
  ASSERT_EQ(read.debug_records.size(), 3u);
  EXPECT_EQ(read.debug_records[2].line, 17);
  EXPECT_EQ(read.debug_records[2].offset, 24);
  // Debug records carry their segment as record index.
  EXPECT_EQ(ReadWord(image, RecordAt(image, static_cast<std::int32_t>(DxRecordType::kDebug), 1) + 4), 1);
}

}  // namespace
}  // namespace dvcommon
