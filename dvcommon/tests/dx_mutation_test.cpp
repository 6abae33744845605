// Ten thousand mutations of sound images: every one is either refused with a status or
// read into a program that passes the load check and writes back to a stable image.
// Run under AddressSanitizer, this shows that the reader never reads outside the image.
#include <gtest/gtest.h>

#include <random>

#include "dvcommon/dx_check.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/testing/dx_assembler.h"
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

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  void Mutate(Bytes& image) {
    int changes = Pick(1, 4);
    for (int i = 0; i < changes && !image.empty(); ++i) {
      switch (Pick(0, 5)) {
        case 0:  // any byte
          image[Index(image.size())] = static_cast<std::uint8_t>(Pick(0, 255));
          break;
        case 1:
        case 2:  // a word: lengths, counts, offsets and segment numbers are words
          if (image.size() >= 4) test::WriteWord(image, Index(image.size() / 4) * 4, InterestingWord());
          break;
        case 3:  // cut the image short
          image.resize(Index(image.size()));
          break;
        case 4: {  // drop a run of words
          std::size_t at = Index(image.size() / 4) * 4;
          std::size_t n = std::min(image.size() - at, static_cast<std::size_t>(Pick(1, 8)) * 4);
          image.erase(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + n));
          break;
        }
        default: {  // repeat a run of words
          std::size_t at = Index(image.size() / 4) * 4;
          std::size_t n = std::min(image.size() - at, static_cast<std::size_t>(Pick(1, 8)) * 4);
          Bytes run(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + n));
          image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
          break;
        }
      }
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t Index(std::size_t size) {
    return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
  }
  std::int64_t InterestingWord() {
    static constexpr std::int64_t kWords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 15, 16, 17, 20, 24, 28, 64, 84, 92,
                                              168, -1, -4, -16, 0x7FFFFFFF, 0x80000000, 0xFFFF,
                                              0x10000, 0x20000, 0x30000, 9001, 9002, 9003, 9004, 9005, 9006,
                                              9007, 9008, 9009, 9099};
    if (Pick(0, 3) == 0) return Pick(0, 400);
    return kWords[Index(std::size(kWords))];
  }

  std::mt19937 random_;
};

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

  Mutator mutator(20240611);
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
