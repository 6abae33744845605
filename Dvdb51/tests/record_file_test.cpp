// Tests of the previous-generation record files: a new file's bytes against a golden
// image, slots handed out from the end and from the free list, chained records as they
// lie in the file and as a shorter rewrite frees their slots, reports of wrong positions,
// and sharing by path within the process.
#include "Dvdb51/engine/record_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/tests/engine_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::RecordFile;
using namespace dvdb51_test;

// Two digits make one byte, and a space is skipped only where a pair would start, so string
// literals joined without a space ("...20" "47...") still read as 20 and 47. A single character
// left over at the end is dropped.
std::vector<unsigned char> HexBytes(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// The six bytes in front of a slot's data, decoded. In marker, 0x8000 flags a continuation slot
// and the lower bits are a byte count; 0 in both fields is a freed slot with no other free slot
// behind it.
struct SlotHead {
  int marker;
  std::int64_t link;
  friend bool operator==(const SlotHead&, const SlotHead&) = default;
};
// Both numbers lie low byte first: C8 80 80 01 00 00 gives marker 0x80C8, which is 200 | 0x8000,
// and link 0x180, which is 384. Six bytes must exist at position; nothing here checks it.
SlotHead SlotAt(const std::vector<unsigned char>& bytes, std::size_t position) {
  return {bytes[position] | (bytes[position + 1] << 8),
          static_cast<std::int64_t>(bytes[position + 2] | (bytes[position + 3] << 8) |
                                    (bytes[position + 4] << 16) | (bytes[position + 5] << 24))};
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngine();
    // Record length 100 plus the six-byte head is 106, which rounds up to a slot of 128; the
    // positions 128, 256 and 384 in the tests follow from it.
    RecordFile::LD_CREATE(path_, 100);
  }
  testsupport::TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialized in declaration
  // order.
  const std::string path_ = dir_.File("QVT1KU00.REL");
};

TEST_F(RecordFileTest, NewFileEqualsGoldenImage) {
  const std::vector<unsigned char> golden = HexBytes(
      // banner "Q.V.T.-Software GmbH 1992" LF 1A 00, zeros to byte 32
      "51 2E 56 2E 54 2E 2D 53 6F 66 74 77 61 72 65 20"
      "47 6D 62 48 20 31 39 39 32 0A 1A 00 00 00 00 00"
      // slot size 128, record length 100, free head 0, end 128, then 14 zero bytes
      "80 00 64 00 00 00 00 00 80 00 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 00");
  std::vector<unsigned char> bytes = FileBytes(path_);
  // A wrong size ends the test here, since the iterator ranges below reach to byte 58 and would
  // run past a shorter file.
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 58), golden);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 58, bytes.end()),
            std::vector<unsigned char>(70, 0));

  SharedFile file = OpenShared(path_);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->slot_size(), 128);
  EXPECT_EQ(file->record_length(), 100);
  EXPECT_EQ(file->header().end, 128);
}

TEST_F(RecordFileTest, SlotSizesHoldTheRecordAndItsHead) {
  // The slot is the smallest multiple of 64 that holds the record and its six-byte head: 58 + 6 =
  // 64 just fits, 59 + 6 = 65 needs 128. 122 and 123 straddle the next step in the same way.
  const struct {
    int record_length;
    int slot_size;
  } cases[] = {{1, 64}, {58, 64}, {59, 128}, {100, 128}, {122, 128}, {123, 192}, {506, 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record_length);
    EXPECT_EQ(RecordFile::slot_size_for(c.record_length), c.slot_size);
  }
}

TEST_F(RecordFileTest, SlotsComeFromTheEndAndThenFromTheFreeList) {
  SharedFile file = OpenShared(path_);
  EXPECT_EQ(file->LD_GETFREE(), 128);
  EXPECT_EQ(file->header().end, 256);
  EXPECT_EQ(FileBytes(path_).size(), 256u);  // the slot is part of the file at once
  EXPECT_EQ(file->LD_GETFREE(), 256);
  EXPECT_EQ(file->LD_GETFREE(), 384);
  // The free list hands back the slot freed last: 256 and then 128 go in, so 128 comes out before
  // 256. Once the list is empty the file grows again, at its end of 512.
  file->LD_SETFREE(256);
  file->LD_SETFREE(128);
  EXPECT_EQ(file->header().free_count, 2);
  EXPECT_EQ(file->LD_GETFREE(), 128);
  EXPECT_EQ(file->LD_GETFREE(), 256);
  EXPECT_EQ(file->LD_GETFREE(), 512);
  EXPECT_EQ(file->header().free_count, 0);

  // Fixed records: written, read back, and a freed one reads as deleted.
  const std::vector<unsigned char> record = Pattern(100, 3);
  file->LD_WRITE(384, record.data());
  std::vector<unsigned char> back(100);
  EXPECT_EQ(file->LD_READ(384, back.data()), 0);
  EXPECT_EQ(back, record);
  file->LD_SETFREE(384);
  EXPECT_EQ(file->LD_READ(384, back.data()), dvdb51::kDeletedRecord);
  const std::vector<unsigned char> bytes = FileBytes(path_);
  EXPECT_EQ(SlotAt(bytes, 384), (SlotHead{0, 0}));
  // The header names the freed slot as the free-list head.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 36, bytes.begin() + 40), Le32(384));
}

TEST_F(RecordFileTest, ChainsTakeSlotsAndAShorterRewriteFreesThem) {
  SharedFile file = OpenShared(path_);
  const std::int64_t first = file->LD_GETFREE();
  const std::vector<unsigned char> long_record = Pattern(300, 1);
  // 300 bytes at 100 a slot take three slots. The first marker holds the whole length; each
  // continuation holds what remains from there on, 200 and then 100. Link 0 ends the chain.
  file->LD_WRITECHAIN(first, long_record.data(), 300);
  std::vector<unsigned char> bytes = FileBytes(path_);
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(SlotAt(bytes, 128), (SlotHead{300, 256}));
  EXPECT_EQ(SlotAt(bytes, 256), (SlotHead{200 | 0x8000, 384}));
  EXPECT_EQ(SlotAt(bytes, 384), (SlotHead{100 | 0x8000, 0}));
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 128 + 6, bytes.begin() + 128 + 106),
            std::vector<unsigned char>(long_record.begin(), long_record.begin() + 100));
  // Header: end 512, two continuation slots.
  EXPECT_EQ(
      std::vector<unsigned char>(bytes.begin() + 32, bytes.begin() + 58),
      HexBytes("80 00 64 00 00 00 00 00 00 02 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00"));

  std::vector<unsigned char> back(400);
  // Goes in as the room in the buffer and comes out as the bytes delivered, so it must be set
  // again before the next read.
  int length = 400;
  EXPECT_EQ(file->LD_READCHAIN(first, back.data(), &length), 0);
  EXPECT_EQ(length, 300);
  EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.begin() + 300), long_record);

  const std::vector<unsigned char> short_record = Pattern(150, 2);
  // 150 bytes need two slots, 100 and 50. Slot 256 becomes the end of the chain with link 0, and
  // slot 384 goes to the free list, so the continuation count falls from 2 to 1.
  file->LD_WRITECHAIN(first, short_record.data(), 150);
  bytes = FileBytes(path_);
  EXPECT_EQ(SlotAt(bytes, 128), (SlotHead{150, 256}));
  EXPECT_EQ(SlotAt(bytes, 256), (SlotHead{50 | 0x8000, 0}));
  EXPECT_EQ(SlotAt(bytes, 384), (SlotHead{0, 0}));
  EXPECT_EQ(file->header().free_head, 384);
  EXPECT_EQ(file->header().continuation_count, 1);
  length = 400;
  EXPECT_EQ(file->LD_READCHAIN(first, back.data(), &length), 0);
  EXPECT_EQ(length, 150);
  EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.begin() + 150), short_record);
  // A capacity below the record's length cuts it.
  length = 120;
  EXPECT_EQ(file->LD_READCHAIN(first, back.data(), &length), 0);
  EXPECT_EQ(length, 120);

  // Growing again reuses the freed slot; freeing the chain returns every slot.
  file->LD_WRITECHAIN(first, long_record.data(), 300);
  EXPECT_EQ(file->header().end, 512);
  // Three slots go back: the first and its two continuations. Freeing or reading the chain again
  // is answered by a return value, not by a report.
  EXPECT_EQ(file->LD_FREECHAIN(first), 0);
  EXPECT_EQ(file->header().free_count, 3);
  EXPECT_EQ(file->header().continuation_count, 0);
  EXPECT_EQ(file->LD_FREECHAIN(first), dvdb51::kDeletedRecord);
  length = 400;
  EXPECT_EQ(file->LD_READCHAIN(first, back.data(), &length), dvdb51::kDeletedRecord);
}

TEST_F(RecordFileTest, PositionsOutsideTheSlotsAreReported) {
  SharedFile file = OpenShared(path_);
  std::vector<unsigned char> buffer(400);
  int length = 400;
  // The calls capture by reference and run only in the loop below, after the slot at 128 has been
  // taken.
  const struct Case {
    const char* name;
    std::function<void()> call;
    int operation;
    int code;
  } cases[] = {
      {"read in the header slot", [&] { (void)file->LD_READ(10, buffer.data()); }, dvdb51::kOpRead,
       13},
      {"read off a slot boundary", [&] { (void)file->LD_READ(130, buffer.data()); },
       dvdb51::kOpRead, 13},
      {"read behind the file", [&] { (void)file->LD_READ(1280, buffer.data()); }, dvdb51::kOpLRead,
       25},
      {"write in the header slot", [&] { file->LD_WRITE(0, buffer.data()); }, dvdb51::kOpWrite, 13},
      {"chain read at 0", [&] { (void)file->LD_READCHAIN(0, buffer.data(), &length); },
       dvdb51::kOpRead, 13},
      {"chain write behind the end", [&] { file->LD_WRITECHAIN(256, buffer.data(), 10); },
       dvdb51::kOpWrite, 13},
      {"free the header slot", [&] { file->LD_SETFREE(0); }, dvdb51::kOpSetFree, 13},
      {"record too long", [&] { file->LD_WRITECHAIN(128, buffer.data(), 40000); }, dvdb51::kOpWrite,
       7},
  };
  (void)file->LD_GETFREE();
  // With one slot taken, 128 is valid and the end is 256. So 130 fails for its alignment, 256 is
  // the first position behind the last slot, and the 40000 bytes at 128 are refused for their
  // length, which has to happen before the 400-byte buffer is read. 1280 is a multiple of 128 and
  // gets a report of its own, kOpLRead with 25.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report report = ReportOf(c.call);
    EXPECT_EQ(report.operation, c.operation);
    EXPECT_EQ(report.code, c.code);
  }
  const Report report = ReportOf([&] { (void)file->LD_READ(10, buffer.data()); });
  EXPECT_EQ(report.text, path_ + " : LD_READ : Falsche Position");
  // Nothing stays locked behind a report.
  EXPECT_EQ(file->header_depth(), 0);
  EXPECT_EQ(file->lock_count(), 0);
}

TEST_F(RecordFileTest, FilesAreSharedByPathAndShareMode) {
  SharedFile first = OpenShared(path_);
  SharedFile second = OpenShared(path_);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->use_count(), 2);
  // One path has one object in the process, with one share mode, so another mode is refused while
  // the file is open. The refused open leaves no reference behind: once second is released the
  // count is 1.
  const Report report = ReportOf([&] {
    SharedFile other(RecordFile::open_shared(path_, dvdb51::EngineFile::kShareDenyWrite));
  });
  EXPECT_EQ(report.operation, dvdb51::kOpOpen);
  EXPECT_EQ(report.code, dvdb51::kShareModesDiffer);
  second.reset();
  EXPECT_EQ(first->use_count(), 1);
  EXPECT_EQ(RecordFile::open_shared(dir_.File("MISSING.REL"), dvdb51::EngineFile::kShareDenyNone),
            nullptr);
}

// The previous generation kept paths in buffers of 59 characters.
TEST_F(RecordFileTest, PathsHaveNoLengthLimit) {
  const std::string long_path = dir_.File(std::string(120, 'L') + ".REL");
  RecordFile::LD_CREATE(long_path, 100);
  SharedFile file = OpenShared(long_path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->LD_GETFREE(), 128);
  // Position 10 lies in the header slot and is refused before the buffer is touched, so null will
  // do.
  const Report report = ReportOf([&] { (void)file->LD_READ(10, nullptr); });
  EXPECT_EQ(report.text, long_path + " : LD_READ : Falsche Position");
}

}  // namespace
