// Ten thousand mutations of sound images: every one is either refused with a status or
// read into a program that passes the load check and writes back to a stable image.
// Run under AddressSanitizer, this shows that the reader never reads outside the image.
#include <gtest/gtest.h>

#include "dvcommon/dx_check.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/testing/dx_assembler.h"
#include "dvcommon/testing/image_mutator.h"
#include "dvcommon/tests/dx_bytes.h"
#include "dvcommon/tests/small_program.h"

namespace dvcommon {
namespace {

using test::Bytes;

constexpr std::string_view kNestedRecords = R"(
.segment CONST
inner:  .descriptor 12
        .member INT 4 1 NR
        .member STRING 8 1 TEXT
outer:  .descriptor 8
        .member RECORD 8 2 TEILE inner
titel:  .text "Titel"
cell:   .callcell PRUEFE
.segment DATA
satz:   .records 2 outer
name:   .string titel
tabelle: .word 0, 1, 2
.segment CODE
main:   ENTER ende, 2
        MAKERECORDBP outer, 1
        LOADADR satz
        PUSH
        LOAD 2
        SEARCHTBL tabelle
        CALLDYNAMIC cell
        SOURCENAME titel
ende:   DELRECORDBP outer, 1
        LEAVE
        RETURN 0
.entry MAIN INT main REAL
)";

// Values the reader treats specially: lengths, counts, offsets, segment numbers, record types.
ImageMutator NewMutator() {
  return ImageMutator(20240611, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 15, 16, 17, 20, 24, 28, 64, 84, 92,
                                 168, 0xFFFFFFFF, 0xFFFFFFFC, 0xFFFFFFF0, 0x7FFFFFFF, 0x80000000, 0xFFFF,
                                 0x10000, 0x20000, 0x30000, 9001, 9002, 9003, 9004, 9005, 9006,
                                 9007, 9008, 9009, 9099});
}

TEST(DxMutation, TenThousandMutatedImagesAreReadOrRefusedCleanly) {
  std::vector<Bytes> seeds(3);
  ASSERT_TRUE(AssembleDxImage(test::kSmallProgram, &seeds[0]).ok());
  DxStatus assembled = AssembleDxImage(kNestedRecords, &seeds[1]);
  ASSERT_TRUE(assembled.ok()) << assembled.message();
  ASSERT_TRUE(EncodeDxImage(DxProgram{}, &seeds[2]).ok());
  for (const Bytes& seed : seeds) {
    DxProgram program;
    DxStatus status = DecodeDxImage(seed, &program);
    ASSERT_TRUE(status.ok()) << status.message();
  }

  ImageMutator mutator = NewMutator();
  int read = 0;
  for (int i = 0; i < 10000; ++i) {
    Bytes image = seeds[static_cast<std::size_t>(i) % seeds.size()];
    mutator.Mutate(image);
    DxProgram program;
    DxStatus status = DecodeDxImage(image, &program);
    if (!status.ok()) {
      ASSERT_NE(status.code(), DxStatusCode::kOk);
      ASSERT_FALSE(status.message().empty());
      continue;
    }
    ++read;
    ASSERT_TRUE(CheckDxProgram(program).ok()) << "mutation " << i;
    Bytes again;
    ASSERT_TRUE(EncodeDxImage(program, &again).ok()) << "mutation " << i;
    DxProgram reread;
    DxStatus status2 = DecodeDxImage(again, &reread);
    ASSERT_TRUE(status2.ok()) << "mutation " << i << ": " << status2.message();
    // Written again, the program is stable: a segment read from an odd record length
    // comes back padded to whole words once, and stays so.
    Bytes third;
    ASSERT_TRUE(EncodeDxImage(reread, &third).ok());
    ASSERT_EQ(third, again) << "mutation " << i;
  }
  RecordProperty("images_read", read);
}

}  // namespace
}  // namespace dvcommon
