// Tests of the handle pool: with more files in use than handles allowed, the least
// recently used file without record locks is closed (counted as the process's open
// descriptors), a file holding locks never is, and when every open file holds locks the
// pool is exceeded rather than a lock given up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/engine/engine_file.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::EngineFile;
using namespace dvdb51_test;

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

class EngineFilePoolTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(80); }
  void TearDown() override { StartEngine(80); }

  // n registered files, none open yet.
  std::vector<std::unique_ptr<EngineFile>> MakeFiles(int n) {
    std::vector<std::unique_ptr<EngineFile>> files;
    for (int i = 0; i < n; ++i) {
      const std::string path = dir_.File("F" + std::to_string(i) + ".REL");
      dvdb51::RecordFile::LD_CREATE(path, 100);
      files.push_back(std::make_unique<EngineFile>());
      EXPECT_EQ(files.back()->register_file(path, EngineFile::kShareDenyNone), 0);
    }
    return files;
  }

  testsupport::TempDir dir_;
};

TEST_F(EngineFilePoolTest, TheLeastRecentlyUsedFileWithoutLocksIsClosed) {
  const int descriptors_before = OpenDescriptors();
  auto files = MakeFiles(81);
  const int owner = 0;
  unsigned char byte = 0;
  // File 0 holds a lock and is the least recently used; file 1 comes next.
  ASSERT_EQ(files[0]->lock_record(128, &owner), 0);
  for (int i = 1; i < 80; ++i) ASSERT_EQ(files[static_cast<std::size_t>(i)]->read(0, &byte, 1), 0);
  EXPECT_EQ(EngineFile::open_handle_count(), 80);
  EXPECT_EQ(OpenDescriptors(), descriptors_before + 80);

  ASSERT_EQ(files[80]->read(0, &byte, 1), 0);
  EXPECT_EQ(EngineFile::open_handle_count(), 80);
  EXPECT_EQ(OpenDescriptors(), descriptors_before + 80);
  EXPECT_EQ(files[0]->state(), EngineFile::State::kOpen);
  EXPECT_EQ(files[1]->state(), EngineFile::State::kClosed);
  EXPECT_EQ(files[0]->lock_count_of(128, &owner), 1);

  // A closed file opens again at its next use, closing the next one in line.
  ASSERT_EQ(files[1]->read(0, &byte, 1), 0);
  EXPECT_EQ(files[2]->state(), EngineFile::State::kClosed);
  EXPECT_EQ(OpenDescriptors(), descriptors_before + 80);
  files.clear();
  EXPECT_EQ(EngineFile::open_handle_count(), 0);
  EXPECT_EQ(OpenDescriptors(), descriptors_before);
}

TEST_F(EngineFilePoolTest, FilesHoldingLocksExceedThePoolRatherThanLoseThem) {
  StartEngine(3);
  auto files = MakeFiles(4);
  const int owner = 0;
  for (auto& file : files) EXPECT_EQ(file->lock_record(128, &owner), 0);
  EXPECT_EQ(EngineFile::open_handle_count(), 4);
  for (auto& file : files) {
    EXPECT_EQ(file->state(), EngineFile::State::kOpen);
    EXPECT_EQ(file->unlock_record(128, &owner), 0);
  }
  // With the locks gone the pool shrinks back to its maximum as files are used.
  auto more = MakeFiles(1);
  unsigned char byte = 0;
  ASSERT_EQ(more[0]->read(0, &byte, 1), 0);
  EXPECT_EQ(EngineFile::open_handle_count(), 3);
  EXPECT_EQ(files[0]->state(), EngineFile::State::kClosed);
}

}  // namespace
