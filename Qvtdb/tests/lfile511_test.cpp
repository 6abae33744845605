// Tests of the previous generation's record file: a new file's bytes against a golden
// image, slot sizes, fixed records and a variable-length chain as they lie in the file,
// records read back after reopening through UseFile, and files of the other generation
// refused on opening.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

// Opens with the last UseFile argument set to 1, which accepts files made by LFile511; files from
// CreateRecordFile are refused this way. The returned UsedFile calls LClose when it goes out of
// scope, so a test ends a session by closing a block.
UsedFile UseOld(const std::string& path, int cache_buffers = 0, int cache_mode = 0) {
  return UsedFile(UseFile(path.c_str(), FileHandle::kShareDenyNone, cache_buffers, cache_mode, 1),
                  &LClose);
}

// The creator object is gone on return, so what a test reads later comes from the file through a
// new UseFile.
void CreateOld(const std::string& path, int record_length) {
  std::unique_ptr<LFile> creator(new LFile511);
  const char block[] = "ignored";
  creator->LCreate(path.c_str(), record_length, block, sizeof block);
}

// The slot head as read from raw bytes. The marker is an int so that a value with bit 0x8000 set,
// such as 32910, compares as a positive number.
struct OldSlot {
  int marker;
  std::int32_t next;
};
// The head takes 6 bytes, a 16-bit marker and then a 32-bit link at offset 2. Nothing checks the
// range here, so the caller must ensure that position + 6 lies within bytes.
OldSlot OldSlotAt(const std::vector<unsigned char>& bytes, std::size_t position) {
  return {qvtcom::GetU16(bytes.data() + position), qvtcom::GetI32(bytes.data() + position + 2)};
}

class LFile511Test : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("QVT1AB00.REL"); }
  testsupport::TempDir dir_;
};

TEST_F(LFile511Test, NewFileEqualsGoldenImage) {
  CreateOld(Path(), 58);
  const std::vector<unsigned char> golden = Hex(
      // banner "Q.V.T.-Software GmbH 1992" LF 1A 00, then zeros to byte 32
      "51 2E 56 2E 54 2E 2D 53 6F 66 74 77 61 72 65 20"
      "47 6D 62 48 20 31 39 39 32 0A 1A 00 00 00 00 00"
      // slot size 64, record length 58, free head 0, end 64, free count 0, continuations 0
      "40 00 3A 00 00 00 00 00 40 00 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(FileBytes(Path()), golden);  // no user block although one was given
}

TEST_F(LFile511Test, SlotSizesAreMultiplesOf64) {
  // The slot size is the record length plus the 6-byte head, rounded up to 64: 58 + 6 fills 64
  // exactly, 59 + 6 = 65 needs 128, and 123 + 6 = 129 needs 192.
  const struct {
    int record_length;
    int slot_size;
  } cases[] = {{1, 64}, {58, 64}, {59, 128}, {122, 128}, {123, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record_length);
    CreateOld(Path(), c.record_length);
    UsedFile file = UseOld(Path());
    EXPECT_EQ(file->SlotSize(), c.slot_size);
    // A new file is one slot long, as slot 0 holds the header. GetFree finds no free slot, hands
    // out the old end and grows the file by one slot.
    EXPECT_EQ(file->FileSize(), c.slot_size);
    std::int64_t position = 0;
    file->GetFree(&position);
    EXPECT_EQ(position, c.slot_size);
    EXPECT_EQ(file->FileSize(), 2 * c.slot_size);
  }
}

TEST_F(LFile511Test, RecordsLieInTheOldSlotLayout) {
  CreateOld(Path(), 58);
  const std::vector<unsigned char> fixed = Pattern(58, 1);
  const std::vector<unsigned char> chained = Pattern(200, 2);
  std::int64_t fixed_at = 0;
  std::int64_t chain_at = 0;
  {
    // Write-back may hold slots in the cache, so the block must close the file before its bytes
    // are read below.
    UsedFile file = UseOld(Path(), 4, LFile::kWriteBack);
    file->GetFree(&fixed_at);
    file->Write(fixed_at, fixed.data());
    file->GetFree(&chain_at);
    EXPECT_EQ(file->WriteDyn(chain_at, chained.data(), 200, nullptr), 0);
  }
  const std::vector<unsigned char> bytes = FileBytes(Path());
  // Six slots: the header, the fixed record and four for the chain. The assertion stops the test
  // before the raw reads below could pass the end of the vector.
  ASSERT_GE(bytes.size(), 6u * 64);
  EXPECT_EQ(qvtcom::GetI32(bytes.data() + 32 + 8), 6 * 64);   // end
  EXPECT_EQ(qvtcom::GetI32(bytes.data() + 32 + 16), 3);       // continuation slots
  EXPECT_EQ(OldSlotAt(bytes, 64).marker, 58);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 70, bytes.begin() + 128), fixed);
  // Each marker counts the bytes left from that slot on, 58 fewer per slot: 200, 142, 84, 26.
  // Continuations also carry 0x8000, and a link of 0 ends the chain.
  const OldSlot chain[] = {{200, 192}, {142 | 0x8000, 256}, {84 | 0x8000, 320}, {26 | 0x8000, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const OldSlot slot = OldSlotAt(bytes, 128 + 64 * static_cast<std::size_t>(i));
    EXPECT_EQ(slot.marker, chain[i].marker);
    EXPECT_EQ(slot.next, chain[i].next);
  }

  UsedFile file = UseOld(Path());
  std::vector<unsigned char> back(58);
  file->Read(fixed_at, back.data(), nullptr);
  EXPECT_EQ(back, fixed);
  EXPECT_EQ(ReadRecord(*file, chain_at), chained);
  // Starting from 0, NextRecord passes over the header slot and the three continuations, so the
  // chain shows up once, at its first slot.
  std::int64_t position = 0;
  std::vector<std::int64_t> records;
  while (file->NextRecord(&position) == 0) records.push_back(position);
  EXPECT_EQ(records, (std::vector<std::int64_t>{64, 128}));
  // Deleting frees the first slot and its three continuations, hence four free slots and no
  // continuation left.
  EXPECT_EQ(file->DeleteDyn(chain_at, nullptr), 0);
  LFileInfo info;
  file->FileInfo(info);
  EXPECT_EQ(info.free_count, 4);
  EXPECT_EQ(info.continuation_count, 0);
  EXPECT_EQ(info.first_data_position, 64);
}

TEST_F(LFile511Test, FilesOfTheOtherGenerationAreRefused) {
  CreateOld(Path(), 58);
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { Use(Path()); }), "<no error>");
  // Puts a file of the newer format at the same path to check the refusal in the other direction.
  CreateRecordFile(Path(), 58);
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { UseOld(Path()); }), "<no error>");
}

}  // namespace
