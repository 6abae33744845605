// Golden images of the DX format: the empty program (204 bytes, in hex) and a small
// program with every record kind (spelled word by word). Each is written from its
// DxProgram, read back, and written again, so that any change of the layout shows here.
#include <gtest/gtest.h>

#include "dvcommon/dx_reader.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/testing/dx_assembler.h"
#include "dvcommon/tests/dx_bytes.h"
#include "dvcommon/tests/small_program.h"

namespace dvcommon {
namespace {

using test::A;
using test::Bytes;
using test::Cat;
using test::W;
using test::Z;

// Header "LEER" 1.3, six empty segments, end: 92 + 6 x 16 + 16 bytes.
constexpr std::string_view kEmptyProgramHex = R"(
29230000 00000000 5c000000 01000000
4c454552 00000000 00000000 00000000 00000000 00000000 00000000 00000000
00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000
01000000 03000000 00000000
2a230000 01000000 10000000 01000000
2a230000 02000000 10000000 01000000
2a230000 03000000 10000000 01000000
2a230000 04000000 10000000 01000000
2a230000 05000000 10000000 01000000
2a230000 06000000 10000000 01000000
8b230000 00000000 10000000 00000000
)";

TEST(DxGolden, EmptyProgramIs204Bytes) {
  DxProgram program;
  program.header.name = "LEER";
  Bytes image;
  ASSERT_TRUE(EncodeDxImage(program, &image).ok());
  EXPECT_EQ(image.size(), 204u);
  EXPECT_EQ(image, test::FromHex(kEmptyProgramHex));

  DxProgram read;
  DxStatus status = DecodeDxImage(image, &read);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(read, program);
}

Bytes SmallProgramGolden() {
  return Cat({
      // 9001 header at 0
      W(9001), W(0), W(92), W(1), A("HALLO"), Z(59), W(1), W(3), W(0),
      // 9007 used module, 9008 library
      W(9007), W(1), W(80), W(1), A("UTIL.DX"), Z(57),
      W(9008), W(1), W(80), W(1), A("MATHE"), Z(59),
      // 9002 STACK, GLOBAL, EXTERN: empty
      W(9002), W(1), W(16), W(1),
      W(9002), W(2), W(16), W(1),
      W(9002), W(3), W(16), W(1),
      // 9002 CODE, 80 bytes
      W(9002), W(4), W(96), W(1),
      W(0x3000B), W(68), W(1),  //  0 ENTER ende, 1
      W(0x20044), W(8),         // 12 LOADINT total
      W(0x10007),               // 20 PUSH
      W(0x2000F), W(-1),        // 24 CALL HELPER (patched at load)
      W(0x20066), W(-1),        // 32 STOREINT ZAEHLER (patched at load)
      W(0x2002F), W(0),         // 40 LOADSTRINGCONST gruss
      W(0x3012E), W(8), W(1),   // 48 CCALL rtos, 1
      W(0x20014), W(68),        // 60 JUMPIFZERO ende
      W(0x1000C),               // 68 LEAVE
      W(0x20011), W(0),         // 72 RETURN 0
      // 9002 DATA, 12 bytes: the string slot (no meaning in the image), total
      W(9002), W(5), W(28), W(1), Z(8), W(0),
      // 9002 CONST, 20 bytes: "Hallo", the call cell of RTOSX
      W(9002), W(6), W(36), W(1), A("Hallo"), Z(3), W(0), A("RTOSX"), Z(3),
      // 9003 CODE relocations, newest first
      W(9003), W(4), W(76), W(5),
      W(64), W(4), W(68),
      W(52), W(6), W(8),
      W(44), W(6), W(0),
      W(16), W(5), W(8),
      W(4), W(4), W(68),
      // 9004 DATA variables: the string "name" set from the text at CONST 0
      W(9004), W(5), W(44), W(1), W(1), W(0), W(6), W(1), W(6), W(0), W(0),
      // 9006 MAIN(INT, STRING&), VOID, at CODE 0
      W(9006), W(4), W(116), W(2), A("MAIN"), Z(60), W(1), W(4), W(0), Z(8), W(3), W(1), W(6), W(2),
      // 9005 imports: HELPER (kind 4), ZAEHLER (kind 2), FELD (kind 3, no references)
      W(9005), W(4), W(108), W(1), A("HELPER"), Z(58), W(3), W(4), W(0), W(0), W(0), W(4), W(28),
      W(9005), W(2), W(108), W(1), A("ZAEHLER"), Z(57), W(3), W(2), W(0), W(4), W(1), W(4), W(36),
      W(9005), W(3), W(100), W(0), A("FELD"), Z(60), W(10), W(3), W(0), W(16), W(1),
      // 9009 debug record of TOTAL
      W(9009), W(5), W(184), W(1), A("DATA:TOTAL"), Z(54), A("TOTAL"), Z(59),
      W(2), W(3), W(1), W(5), W(8), W(0), W(4), W(1), W(0), W(0),
      // 9099 end
      W(9099), W(0), W(16), W(0),
  });
}

TEST(DxGolden, SmallProgramWithEveryRecordKind) {
  DxProgram program;
  DxStatus status = AssembleDx(test::kSmallProgram, &program);
  ASSERT_TRUE(status.ok()) << status.message();
  Bytes image;
  ASSERT_TRUE(EncodeDxImage(program, &image).ok());
  Bytes golden = SmallProgramGolden();
  ASSERT_EQ(golden.size(), 1212u);
  EXPECT_EQ(image, golden);

  DxProgram read;
  status = DecodeDxImage(golden, &read);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(read, program);
  ASSERT_TRUE(EncodeDxImage(read, &image).ok());
  EXPECT_EQ(image, golden);

  // The values the loader works from, as decoded.
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].parameters[1], (DxParameter{TypeCode::kString, PassingKind::kByReference}));
  ASSERT_EQ(read.imports.size(), 3u);
  EXPECT_EQ(read.imports[0].places, (std::vector<DxPatchPlace>{{Segment::kCode, 28}}));
  EXPECT_EQ(read.segment(Segment::kCode).relocations.front(), (DxRelocation{64, Segment::kCode, 68}));
  EXPECT_EQ(read.debug_records[0].offset, 8);
}

}  // namespace
}  // namespace dvcommon
