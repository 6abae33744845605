// Tests of the record file's slot cache: write-through and write-back, least recently used
// eviction, Flush and LClose, and that a slot another station changed is read from the
// file when the free list depends on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

class LFileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateRecordFile(path_, 112); }

  // The record bytes of the fixed-length slot at position as the file holds them.
  std::vector<unsigned char> OnDisk(std::int64_t position) const {
    const std::vector<unsigned char> bytes = FileBytes(path_);
    if (position + 128 > static_cast<std::int64_t>(bytes.size())) return {};
    return std::vector<unsigned char>(bytes.begin() + position + 16,
                                      bytes.begin() + position + 128);
  }

  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1AD00.REL");
};

TEST_F(LFileCacheTest, WriteThroughWritesAtOnceAndServesReads) {
  UsedFile file = Use(path_, 2, LFile::kWriteThrough);
  std::int64_t position = 0;
  file->GetFree(&position);
  file->Write(position, Pattern(112, 1).data());
  EXPECT_EQ(OnDisk(position), Pattern(112, 1));
  ASSERT_NE(file->FindCacheBuffer(position), nullptr);
  EXPECT_EQ(file->FindCacheBuffer(position)->state, LFileCacheBuffer::kValid);
  std::vector<unsigned char> read(112);
  file->Read(position, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 1));
}

TEST_F(LFileCacheTest, WriteBackWaitsForEvictionOrFlush) {
  UsedFile file = Use(path_, 2, LFile::kWriteBack);
  std::int64_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;  // four slots, two buffers
  for (std::int64_t* p : {&p1, &p2, &p3, &p4}) file->GetFree(p);
  file->Write(p1, Pattern(112, 1).data());
  file->Write(p2, Pattern(112, 2).data());
  file->Write(p3, Pattern(112, 3).data());  // no buffer free: written at once
  EXPECT_TRUE(OnDisk(p1).empty() || OnDisk(p1) != Pattern(112, 1));
  EXPECT_TRUE(OnDisk(p2).empty() || OnDisk(p2) != Pattern(112, 2));
  EXPECT_EQ(OnDisk(p3), Pattern(112, 3));

  // A read that misses takes the least recently used buffer and writes it first.
  std::vector<unsigned char> read(112);
  file->Read(p4, read.data(), nullptr);
  const bool p1_written = OnDisk(p1) == Pattern(112, 1);
  const bool p2_written = OnDisk(p2) == Pattern(112, 2);
  EXPECT_NE(p1_written, p2_written);  // exactly one of the two was evicted
  // Reads still see both.
  file->Read(p1, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 1));
  file->Read(p2, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 2));

  file->Flush(1);
  EXPECT_EQ(OnDisk(p1), Pattern(112, 1));
  EXPECT_EQ(OnDisk(p2), Pattern(112, 2));
  ASSERT_NE(file->FindCacheBuffer(p1), nullptr);
  EXPECT_EQ(file->FindCacheBuffer(p1)->state, LFileCacheBuffer::kValid);
  file->Flush(0);
  EXPECT_EQ(file->FindCacheBuffer(p1), nullptr);
}

// A slot changed in place in a write-through file waits in the cache: reads see it, the
// file gets it at Flush, and a discarded change leaves the file's bytes.
TEST_F(LFileCacheTest, SlotChangedInPlaceWaitsForFlushOrIsDiscarded) {
  UsedFile file = Use(path_, 2, LFile::kWriteThrough);
  std::int64_t position = 0, uncached = 0;
  file->GetFree(&position);
  file->GetFree(&uncached);
  file->Write(position, Pattern(112, 1).data());
  LFileCacheBuffer* buffer = nullptr;
  EXPECT_EQ(file->CachedSlotForChange(uncached, &buffer), nullptr);
  EXPECT_EQ(buffer, nullptr);

  auto change = [&](int seed) {
    unsigned char* slot = file->CachedSlotForChange(position, &buffer);
    ASSERT_NE(slot, nullptr);
    const std::vector<unsigned char> bytes = Pattern(112, seed);
    std::copy(bytes.begin(), bytes.end(), slot + 16);
  };
  std::vector<unsigned char> read(112);
  change(2);
  EXPECT_EQ(OnDisk(position), Pattern(112, 1));
  file->Read(position, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 2));
  file->Flush(1);
  EXPECT_EQ(OnDisk(position), Pattern(112, 2));

  change(3);
  file->DiscardChangesInPlace();
  file->Read(position, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 2));
  file->Flush(1);
  EXPECT_EQ(OnDisk(position), Pattern(112, 2));
}

TEST_F(LFileCacheTest, LastLCloseWritesTheCache) {
  std::int64_t position = 0;
  {
    UsedFile file = Use(path_, 4, LFile::kWriteBack);
    file->GetFree(&position);
    file->Write(position, Pattern(112, 5).data());
  }
  EXPECT_EQ(OnDisk(position), Pattern(112, 5));
}

// Once the cache is full, the buffer taken for a new slot is the least recently used
// one: a slot used between every two others stays cached while many more stream through
// the few buffers, and one no longer used goes.
TEST_F(LFileCacheTest, SlotUsedAtEveryStepStaysCached) {
  UsedFile file = Use(path_, 8, LFile::kWriteThrough);
  std::vector<std::int64_t> positions(41);
  for (std::int64_t& p : positions) {
    file->GetFree(&p);
    file->Write(p, Pattern(112, static_cast<int>(p % 200)).data());
  }
  const std::int64_t hot = positions[0];
  std::vector<unsigned char> read(112);
  for (int round = 0; round < 5; ++round) {
    for (std::size_t i = 1; i < positions.size(); ++i) {
      file->Read(hot, read.data(), nullptr);
      file->Read(positions[i], read.data(), nullptr);
      EXPECT_EQ(read, Pattern(112, static_cast<int>(positions[i] % 200)));
      // Until the first buffer is taken from the back, the cache keeps no order: the
      // first round may take the hot slot once.
      if (round > 0) {
        ASSERT_NE(file->FindCacheBuffer(hot), nullptr) << "round " << round << ", step " << i;
      }
    }
  }
  for (std::size_t i = 1; i < 10; ++i) file->Read(positions[i], read.data(), nullptr);
  EXPECT_EQ(file->FindCacheBuffer(hot), nullptr);
}

// A cached slot is only this process's copy: a slot that another station freed meanwhile
// must not be taken for the record it held.
TEST_F(LFileCacheTest, FreeListReadsBypassAStaleCachedSlot) {
  UsedFile cached = Use(path_, 4, LFile::kWriteThrough);
  UsedFile other_station = Use(path_);
  std::int64_t position = 0;
  cached->GetFree(&position);
  cached->Write(position, Pattern(112, 6).data());
  ASSERT_NE(cached->FindCacheBuffer(position), nullptr);

  other_station->SetFree(position);
  std::int64_t taken = 0;
  cached->GetFree(&taken);
  EXPECT_EQ(taken, position);
}

// The cache serves its own copy until it is invalidated: then a slot another station
// changed is read again, and a slot waiting for its write reaches the file first.
TEST_F(LFileCacheTest, InvalidateCacheReadsChangedSlotsAgain) {
  UsedFile cached = Use(path_, 4, LFile::kWriteBack);
  UsedFile other_station = Use(path_);
  std::int64_t shared = 0, own = 0;
  cached->GetFree(&shared);
  cached->GetFree(&own);
  cached->Write(shared, Pattern(112, 1).data());
  cached->Flush(1);
  cached->Write(own, Pattern(112, 2).data());  // waits in the cache

  other_station->Write(shared, Pattern(112, 3).data());
  std::vector<unsigned char> read(112);
  cached->Read(shared, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 1));  // the cache is this process's copy

  cached->InvalidateCache();
  EXPECT_EQ(OnDisk(own), Pattern(112, 2));
  cached->Read(shared, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 3));
  cached->Read(own, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 2));
}

// A link from one cached slot to another (an index page to its child) serves the linked
// buffer only while it holds that slot as a current copy: a link number that now leads to
// another slot, a buffer that was taken for another slot, and a copy that an invalidation
// made stale are each looked up again, and the link follows.
TEST_F(LFileCacheTest, LinkServesOnlyACurrentCopyOfItsSlot) {
  UsedFile cached = Use(path_, 3, LFile::kWriteThrough);
  UsedFile other_station = Use(path_);
  std::vector<std::int64_t> positions(5);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    cached->GetFree(&positions[i]);
    cached->Write(positions[i], Pattern(112, static_cast<int>(i)).data());
  }
  const std::int64_t parent = positions[0], child = positions[1], sibling = positions[2];
  std::vector<unsigned char> read(112);
  const auto view = [&](std::int64_t position, LFileCacheBuffer** buffer) {
    LFileCacheBuffer* from = nullptr;
    if (cached->CachedSlotView(parent, &from) == nullptr) {
      cached->Read(parent, read.data(), nullptr);
      cached->CachedSlotView(parent, &from);
    }
    return cached->LinkedSlotView(position, from, 2, buffer);
  };
  const auto recordOf = [](const unsigned char* slot) {
    return slot == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(slot + 16, slot + 128);
  };
  cached->Read(child, read.data(), nullptr);
  LFileCacheBuffer* buffer = nullptr;
  EXPECT_EQ(recordOf(view(child, &buffer)), Pattern(112, 1));
  LFileCacheBuffer* from = cached->FindCacheBuffer(parent);
  ASSERT_NE(from, nullptr);
  ASSERT_GT(from->links.size(), 2u);
  EXPECT_EQ(from->links[2].buffer, buffer);
  EXPECT_EQ(recordOf(view(child, &buffer)), Pattern(112, 1));

  // The same link number for another slot: that slot's bytes, never the linked buffer's.
  cached->Read(sibling, read.data(), nullptr);
  EXPECT_EQ(recordOf(view(sibling, &buffer)), Pattern(112, 2));
  EXPECT_EQ(recordOf(view(child, &buffer)), Pattern(112, 1));

  // The child's buffer taken for other slots: a link to it serves the child no more.
  for (std::size_t i = 3; i < positions.size(); ++i) cached->Read(positions[i], read.data(), nullptr);
  cached->Read(parent, read.data(), nullptr);
  const unsigned char* evicted = view(child, &buffer);
  if (evicted != nullptr) {
    EXPECT_EQ(recordOf(evicted), Pattern(112, 1));
  }

  // Changed by another station: after the invalidation the link gives no stale copy.
  cached->Read(child, read.data(), nullptr);
  ASSERT_EQ(recordOf(view(child, &buffer)), Pattern(112, 1));
  other_station->Write(child, Pattern(112, 9).data());
  cached->InvalidateCache();
  EXPECT_EQ(view(child, &buffer), nullptr);
  cached->Read(child, read.data(), nullptr);
  EXPECT_EQ(read, Pattern(112, 9));
}

}  // namespace
