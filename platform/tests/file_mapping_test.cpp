// FileMapping: copies through a shared mapping where it covers the bytes, a remap after
// growth with one size query, a fall-back to the calls past the end, into holes that
// cannot get blocks and under a seam that allows no mapping; bytes looked at and stored in
// place; stores seen by another process at once and kept when the storing process is killed.
#include "platform/files/file_mapping.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_system_calls.h"
#include "platform/tests/file_test_child.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

// Counts the calls the mapping makes; allows mappings, and can refuse fallocate as a file
// system without it does.
class MappingCallCounter : public FileSystemCalls {
 public:
  std::int64_t ReadAt(int f, void* d, std::size_t n, std::int64_t o) override {
    return ++reads, FileSystemCalls::ReadAt(f, d, n, o);
  }
  std::int64_t WriteAt(int f, const void* s, std::size_t n, std::int64_t o) override {
    return ++writes, FileSystemCalls::WriteAt(f, s, n, o);
  }
  std::int64_t Size(int f) override { return ++sizes, FileSystemCalls::Size(f); }
  int AllocateBlocks(int f, std::int64_t o, std::int64_t n, bool keep) override {
    ++allocations;
    return no_fallocate ? -EOPNOTSUPP : FileSystemCalls::AllocateBlocks(f, o, n, keep);
  }
  bool MayMap() const override { return may_map; }
  int reads = 0, writes = 0, sizes = 0, allocations = 0;
  bool may_map = true;
  bool no_fallocate = false;
};

class FileMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_.Open(path_, OpenOptions{.write = true, .create = true}).ok());
    ASSERT_TRUE(other_.Open(path_, OpenOptions{.write = true}).ok());
  }
  std::string ReadOther(std::int64_t offset, std::size_t n) {
    std::string bytes(n, '\0');
    std::size_t got = 0;
    EXPECT_TRUE(other_.ReadAt(offset, bytes.data(), n, &got).ok());
    bytes.resize(got);
    return bytes;
  }

  testsupport::TempDir tmp_;
  std::string path_ = tmp_.File("mapped.rel");
  File file_;
  File other_;  // another open of the same file, as another process would have
  MappingCallCounter calls_;
  ScopedFileSystemCalls installed_{&calls_};
  FileMapping mapping_;
};

TEST_F(FileMappingTest, GrownFileIsMappedAgainAfterOneSizeQuery) {
  ASSERT_TRUE(other_.WriteAt(0, "abcdefgh", 8).ok());
  char got[8] = {};
  ASSERT_TRUE(mapping_.Read(file_, 0, got, 8));
  EXPECT_EQ(std::string(got, 8), "abcdefgh");
  EXPECT_EQ(calls_.sizes, 1);
  ASSERT_TRUE(mapping_.Read(file_, 2, got, 4));  // covered: no call at all
  EXPECT_EQ(calls_.sizes, 1);

  ASSERT_TRUE(other_.WriteAt(10000, "tail", 4).ok());  // another open grew the file
  ASSERT_TRUE(mapping_.Read(file_, 10000, got, 4));
  EXPECT_EQ(std::string(got, 4), "tail");
  EXPECT_EQ(calls_.sizes, 2);
  EXPECT_EQ(mapping_.mapped_size(), 10004);
  ASSERT_TRUE(mapping_.Read(file_, 0, got, 8));  // the lengthened mapping keeps the head
  EXPECT_EQ(std::string(got, 8), "abcdefgh");
  EXPECT_EQ(calls_.reads, 0);
}

TEST_F(FileMappingTest, AccessesPastTheEndAreLeftToTheCalls) {
  ASSERT_TRUE(other_.WriteAt(0, "0123456789", 10).ok());
  char got[8] = {};
  EXPECT_FALSE(mapping_.Read(file_, 6, got, 8));   // reaches past the end
  EXPECT_FALSE(mapping_.Write(file_, 8, "xyz", 3));  // would lengthen the file
  EXPECT_FALSE(mapping_.Read(file_, -1, got, 1));
  EXPECT_EQ(ReadOther(0, 20), "0123456789");
  EXPECT_EQ(calls_.sizes, 2);  // one size query for each access that was not covered
  const int writes = calls_.writes;
  ASSERT_TRUE(mapping_.Write(file_, 7, "xyz", 3));  // inside: a copy
  EXPECT_EQ(ReadOther(0, 20), "0123456xyz");
  EXPECT_EQ(calls_.writes, writes);
}

TEST_F(FileMappingTest, GrowAllocatesTheNewPartSoItsWritesAreCopies) {
  ASSERT_TRUE(mapping_.Grow(file_, 64 * 1024).ok());
  std::int64_t size = 0;
  ASSERT_TRUE(file_.Size(&size).ok());
  EXPECT_EQ(size, 64 * 1024);
  EXPECT_EQ(mapping_.writable_size(), 64 * 1024);
  ASSERT_TRUE(mapping_.Write(file_, 60000, "grown", 5));
  EXPECT_EQ(ReadOther(60000, 5), "grown");
  // A Grow to less than the file holds changes nothing.
  ASSERT_TRUE(mapping_.Grow(file_, 100).ok());
  ASSERT_TRUE(file_.Size(&size).ok());
  EXPECT_EQ(size, 64 * 1024);
  EXPECT_EQ(calls_.writes, 0);
  EXPECT_EQ(calls_.sizes, 3);  // Grow's first, then this test's own
}

// Disk blocks the file holds, in bytes.
std::int64_t DiskBytes(const std::string& path) {
  struct stat st = {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_blocks) * 512 : -1;
}

// A file lengthened without blocks (by another program, or by a write far behind its end)
// keeps its holes: writes reserve a bounded step, never the whole file.
TEST_F(FileMappingTest, ASparseFileKeepsItsHoles) {
  constexpr std::int64_t kSparse = std::int64_t{64} << 30;  // 64 GiB of holes
  ASSERT_TRUE(other_.WriteAt(0, "head", 4).ok());
  ASSERT_TRUE(other_.Truncate(kSparse).ok());
  ASSERT_TRUE(mapping_.Write(file_, 100, "near", 4));  // a copy, a step reserved
  EXPECT_EQ(ReadOther(100, 4), "near");
  EXPECT_FALSE(mapping_.Write(file_, kSparse - 4096, "far", 3));  // left to the call
  ASSERT_TRUE(other_.WriteAt(kSparse - 4096, "far", 3).ok());
  ASSERT_TRUE(mapping_.Grow(file_, kSparse + 65536).ok());  // only the new part
  EXPECT_LT(DiskBytes(path_), std::int64_t{64} << 20);
}

// A file cut short by another open while mapped: the access reports it, no SIGBUS.
TEST_F(FileMappingTest, AFileCutShortBehindTheMappingIsReportedNotASignal) {
  ASSERT_TRUE(mapping_.Grow(file_, 256 * 1024).ok());
  ASSERT_TRUE(mapping_.Write(file_, 200000, "data", 4));
  ASSERT_TRUE(other_.Truncate(0).ok());
  char got[4] = {};
  EXPECT_FALSE(mapping_.Read(file_, 200000, got, 4));
  EXPECT_TRUE(mapping_.cut_short());
  EXPECT_EQ(mapping_.mapped_size(), 0);
  EXPECT_FALSE(mapping_.Write(file_, 4, "more", 4));  // past the new end: the calls'
  EXPECT_FALSE(mapping_.cut_short());

  FileView view;
  ASSERT_TRUE(other_.Truncate(8192).ok());
  ASSERT_TRUE(FileView::Map(file_, 8192, &view).ok());
  ASSERT_TRUE(other_.Truncate(0).ok());
  EXPECT_EQ(view.data()[5000], 0);  // a page of zeros now
  EXPECT_TRUE(view.Lost());
}

// A store into a hole on a full disk would end the process: a hole that cannot be given
// blocks is never written through the mapping, and the file system is asked once.
TEST_F(FileMappingTest, HolesWithoutBlocksAreWrittenByTheCalls) {
  ASSERT_TRUE(other_.Truncate(8192).ok());  // a hole, as ftruncate makes it
  calls_.no_fallocate = true;
  EXPECT_FALSE(mapping_.Grow(file_, 16384).ok());
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(mapping_.Write(file_, 100, "hole", 4));
  EXPECT_EQ(calls_.allocations, 2);  // Grow's, and one for the hole
  char got[4] = {};
  EXPECT_TRUE(mapping_.Read(file_, 100, got, 4));  // reading a hole is safe

  calls_.no_fallocate = false;
  FileMapping fresh;
  ASSERT_TRUE(fresh.Write(file_, 100, "hole", 4));  // given blocks first, then a copy
  EXPECT_EQ(ReadOther(100, 4), "hole");
}

// A seam that fails or watches writes must see every one of them.
TEST_F(FileMappingTest, ASeamThatAllowsNoMappingSeesEveryAccess) {
  ASSERT_TRUE(other_.WriteAt(0, "0123456789", 10).ok());
  char got[4] = {};
  ASSERT_TRUE(mapping_.Read(file_, 0, got, 4));
  calls_.may_map = false;
  EXPECT_FALSE(mapping_.Read(file_, 0, got, 4));
  EXPECT_FALSE(mapping_.Write(file_, 0, "abc", 3));
  EXPECT_FALSE(mapping_.Grow(file_, 65536).ok());
  EXPECT_EQ(calls_.allocations, 0);
}

// Bytes looked at or stored in place are the file's, as Read and Write would copy them; where
// those would not serve (past the writable part, a seam that allows no mapping, a file cut
// short) there are none, and stores into a page lost meanwhile are reported, not kept quiet.
TEST_F(FileMappingTest, BytesInPlaceAreTheFilesOnlyWhereACopyWouldServe) {
  constexpr std::int64_t kSize = 64 * 1024;
  ASSERT_TRUE(mapping_.Grow(file_, kSize).ok());
  ASSERT_TRUE(other_.WriteAt(4096, "earlier", 7).ok());
  const unsigned char* seen = mapping_.BytesAt(4096, 7);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(std::memcmp(seen, "earlier", 7), 0);
  unsigned char* place = mapping_.WritableBytesAt(8192, 4);
  ASSERT_NE(place, nullptr);
  std::memcpy(place, "fill", 4);
  EXPECT_TRUE(mapping_.Stored(8192, 4));
  EXPECT_EQ(ReadOther(8192, 4), "fill");  // another open reads it at once

  EXPECT_EQ(mapping_.BytesAt(kSize - 2, 4), nullptr);
  EXPECT_EQ(mapping_.WritableBytesAt(kSize - 2, 4), nullptr);
  calls_.may_map = false;
  EXPECT_EQ(mapping_.BytesAt(0, 4), nullptr);
  EXPECT_EQ(mapping_.WritableBytesAt(0, 4), nullptr);
  calls_.may_map = true;

  place = mapping_.WritableBytesAt(100, 4);
  ASSERT_NE(place, nullptr);
  ASSERT_TRUE(other_.Truncate(0).ok());
  std::memcpy(place, "lost", 4);  // a page of zeros now, not a signal
  EXPECT_FALSE(mapping_.Stored(100, 4));
  EXPECT_TRUE(mapping_.cut_short());
  EXPECT_EQ(mapping_.BytesAt(100, 4), nullptr);
}

// A file cut behind the mapping's back, once its owner learned the size, is not touched.
TEST_F(FileMappingTest, AFileCutShorterIsNoLongerTouched) {
  ASSERT_TRUE(mapping_.Grow(file_, 3 * 4096).ok());
  ASSERT_TRUE(other_.Truncate(100).ok());
  mapping_.NoteSize(100);
  EXPECT_EQ(mapping_.mapped_size(), 0);
  char got[4] = {};
  EXPECT_FALSE(mapping_.Read(file_, 8192, got, 4));
  EXPECT_TRUE(mapping_.Read(file_, 96, got, 4));
}

// The file pages this process holds resident, in bytes (-1 where the system does not say).
std::int64_t ResidentFileBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  std::int64_t kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "RssFile:", 8) == 0) kb = std::strtoll(line + 8, nullptr, 10);
  }
  std::fclose(status);
  return kb < 0 ? -1 : kb * 1024;
}

// A long transaction fills its files from front to back: they must not stay in the
// process as a whole, and the pages that leave it must keep every byte written.
TEST_F(FileMappingTest, AFileFilledFrontToBackLeavesTheProcessAndKeepsItsBytes) {
  constexpr std::int64_t kFile = std::int64_t{40} << 20;
  constexpr int kBlock = 4096;
  ASSERT_TRUE(mapping_.Grow(file_, kFile).ok());
  const std::int64_t before = ResidentFileBytes();
  std::string block(kBlock, '\0');
  for (std::int64_t at = 0; at < kFile; at += kBlock) {
    std::snprintf(block.data(), block.size(), "block at %lld", static_cast<long long>(at));
    ASSERT_TRUE(mapping_.Write(file_, at, block.data(), block.size()));
  }
  if (before >= 0) {
    EXPECT_LT(ResidentFileBytes() - before, kFile / 2);
  }
  // Every block, through another open (the file cache) and through the mapping again.
  for (std::int64_t at = 0; at < kFile; at += 997 * kBlock) {
    const std::string want = "block at " + std::to_string(at);
    EXPECT_EQ(ReadOther(at, want.size()), want);
    std::string got(want.size(), '\0');
    ASSERT_TRUE(mapping_.Read(file_, at, got.data(), got.size()));
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(calls_.writes, 0);
}

// Reads at random in the first quarter of a large file: the first few map only the pages
// they touch (an open that looks up a few records pays for no more), many map the whole
// file in one call, so that the later reads meet no first touch of a page; the bytes read
// stay right, and so do those of a part the file grew by since.
TEST_F(FileMappingTest, ManyScatteredReadsMapTheFileWholeAndAFewDoNot) {
  constexpr std::int64_t kFile = std::int64_t{32} << 20;
  constexpr std::int64_t kPage = 4096;
  {
    std::string page(kPage, '\0');
    for (std::int64_t at = 0; at < kFile; at += kPage) {
      std::snprintf(page.data(), page.size(), "page at %lld", static_cast<long long>(at));
      ASSERT_TRUE(other_.WriteAt(at, page.data(), page.size()).ok());
    }
  }
  const std::int64_t before = ResidentFileBytes();
  if (before < 0) GTEST_SKIP() << "the system does not tell the resident file pages";
  std::uint64_t state = 12345;
  const auto readAtRandom = [&](int count) {
    for (int i = 0; i < count; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const std::int64_t at =
          static_cast<std::int64_t>(state >> 33) % (kFile / 4 / kPage) * kPage;
      const std::string want = "page at " + std::to_string(at);
      std::string got(want.size(), '\0');
      ASSERT_TRUE(mapping_.Read(file_, at, got.data(), got.size()));
      ASSERT_EQ(got, want);
    }
  };
  readAtRandom(64);
  EXPECT_LT(ResidentFileBytes() - before, kFile / 8);
  readAtRandom(2000);
  EXPECT_GT(ResidentFileBytes() - before, kFile * 3 / 4);

  ASSERT_TRUE(other_.WriteAt(kFile, "grown", 5).ok());
  char got[5] = {};
  ASSERT_TRUE(mapping_.Read(file_, kFile, got, 5));
  EXPECT_EQ(std::string(got, 5), "grown");
  EXPECT_EQ(calls_.reads, 0);
}

// mapped_writer <path> <offset> <text>: writes text through a mapping, reports "written",
// and keeps running until its input ends or it is killed.
QVT_TEST_CHILD(mapped_writer) {
  File file;
  if (!file.Open(args.at(0), OpenOptions{.write = true}).ok()) return 2;
  FileMapping mapping;
  const std::string& text = args.at(2);
  if (!mapping.Write(file, std::stoll(args.at(1)), text.data(), text.size())) return 3;
  const std::string line = "written\n";
  if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
  platform_test::WaitForEndOfInput();
  return 0;
}

TEST_F(FileMappingTest, AnotherProcessSeesAStoreAtOnceAndItSurvivesTheStoresKill) {
  ASSERT_TRUE(mapping_.Grow(file_, 8192).ok());
  platform_test::ChildProcess child(
      testsupport::ChildArgv("mapped_writer", {path_, "5000", "from the child"}));
  ASSERT_EQ(child.ReadLine(), "written");
  EXPECT_EQ(ReadOther(5000, 14), "from the child");  // a read sees it
  char got[14] = {};
  ASSERT_TRUE(mapping_.Read(file_, 5000, got, sizeof got));  // and so does a mapping
  EXPECT_EQ(std::string(got, sizeof got), "from the child");
  child.Kill();
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  EXPECT_EQ(ReadOther(5000, 14), "from the child");
}

}  // namespace
}  // namespace platform
