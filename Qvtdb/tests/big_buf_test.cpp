// Tests of the line buffer: lines read back as written through insertions and deletions
// in the middle (against a plain vector as model, in memory, in the temporary file with
// fewer cache buffers than lines, and in both), the memory budget, the errors for
// unwritten and out-of-range lines, and the life of the temporary file.
#include "Qvtdb/records/big_buf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tests/file_test_util.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

constexpr int kLineLength = 24;

class BigBufTest : public ::testing::Test {
 protected:
  BigBufTest() : saved_temp_(QVTTempPath()) {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, (dir_.path() + "/").c_str());
  }
  ~BigBufTest() override { qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, saved_temp_); }

  void Put(BigBuf& buf, int line, const std::string& text) {
    std::memset(record_, 0, sizeof record_);
    std::memcpy(record_, text.data(), text.size());
    buf.Write(line);
  }
  std::string Get(BigBuf& buf, int line) {
    std::memset(record_, '#', sizeof record_);
    buf.Read(line);
    return std::string(record_);
  }

  testsupport::TempDir dir_;
  SString saved_temp_;
  char record_[kLineLength + 1] = {};
};

TEST_F(BigBufTest, InsertAndDeleteRenumberLines) {
  BigBuf buf(record_, kLineLength, 10, 2);
  EXPECT_EQ(buf.GetCount(), 0);
  EXPECT_EQ(buf.GetMaxLine(), 9);
  buf.Insert(1);
  Put(buf, 1, "A");
  buf.Insert(2);
  Put(buf, 2, "B");

  buf.Insert(1);  // a new empty line 1 in front of A and B
  EXPECT_EQ(buf.GetCount(), 3);
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { buf.Read(1); }),
            "Fehler : Lesen falscher Cache - Record");
  EXPECT_EQ(Get(buf, 2), "A");
  EXPECT_EQ(Get(buf, 3), "B");
  Put(buf, 1, "new");

  buf.Delete(2);
  EXPECT_EQ(buf.GetCount(), 2);
  EXPECT_EQ(Get(buf, 1), "new");
  EXPECT_EQ(Get(buf, 2), "B");

  buf.Delete(5);  // no such line: nothing changes, the last line is kept
  EXPECT_EQ(buf.GetCount(), 2);
  EXPECT_EQ(Get(buf, 2), "B");

  buf.Clear();
  EXPECT_EQ(buf.GetCount(), 0);
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { buf.Read(1); }),
            "Fehler : Lesen falscher Cache - Record");
  buf.Insert(1);
  Put(buf, 1, "again");
  EXPECT_EQ(Get(buf, 1), "again");
}

// Random insertions, deletions and changes against a plain vector as model, in a buffer
// of maximum lines of lineLength bytes; answers the most lines the buffer kept in the
// temporary file at one time.
int FollowModelThroughRandomEdits(int lineLength, int cacheBuffers) {
  constexpr int kMaximum = 200;
  std::vector<char> record(static_cast<std::size_t>(lineLength) + 1);
  BigBuf buf(record.data(), lineLength, kMaximum, cacheBuffers);
  const auto put = [&](int line, const std::string& text) {
    std::fill(record.begin(), record.end(), '\0');
    std::memcpy(record.data(), text.data(), text.size());
    record[static_cast<std::size_t>(lineLength) - 1] = 'z';  // the whole line is kept
    buf.Write(line);
  };
  const auto get = [&](int line) {
    std::fill(record.begin(), record.end(), '#');
    buf.Read(line);
    EXPECT_EQ(record[static_cast<std::size_t>(lineLength) - 1], 'z');
    return std::string(record.data(), std::strlen(record.data()));
  };
  std::vector<std::string> model;
  std::mt19937 random(7);
  int fileLines = 0;
  for (int step = 0; step < 2000; ++step) {
    const int count = static_cast<int>(model.size());
    const unsigned choice = random() % 10;
    if (choice < 5 && count < kMaximum) {
      const int line = static_cast<int>(random() % static_cast<unsigned>(count + 1)) + 1;
      buf.Insert(line);
      const std::string text = "line " + std::to_string(step);
      put(line, text);
      model.insert(model.begin() + (line - 1), text);
    } else if (choice < 8 && count > 0) {
      const int line = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
      buf.Delete(line);
      model.erase(model.begin() + (line - 1));
    } else if (count > 0) {
      const int line = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
      const std::string text = "changed " + std::to_string(step);
      put(line, text);
      model[static_cast<std::size_t>(line - 1)] = text;
    }
    fileLines = std::max(fileLines, buf.FileLines());
  }
  EXPECT_EQ(buf.GetCount(), static_cast<int>(model.size()));
  for (int line = 1; line <= buf.GetCount(); ++line)
    EXPECT_EQ(get(line), model[static_cast<std::size_t>(line - 1)]) << "line " << line;
  buf.Clear();
  EXPECT_EQ(buf.FileLines(), 0);
  buf.Insert(1);
  put(1, "after clear");
  EXPECT_EQ(get(1), "after clear");
  return fileLines;
}

// Restores the memory budget of all line buffers at the end of a test.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes) : saved_(BigBuf::SetMemoryBudget(bytes)) {}
  ~MemoryBudget() { BigBuf::SetMemoryBudget(saved_); }
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

 private:
  std::size_t saved_;
};

TEST_F(BigBufTest, FollowsAModelThroughRandomEdits) {
  // All lines in memory; all in the file (with fewer cache buffers than lines, so records
  // leave the cache and come back, and freed records are used again); and lines of 16,000
  // bytes with memory for 8 of them, so lines of both kinds are inserted, moved, freed
  // and used again side by side.
  {
    SCOPED_TRACE("memory");
    EXPECT_EQ(FollowModelThroughRandomEdits(kLineLength, 4), 0);
  }
  {
    SCOPED_TRACE("file");
    const MemoryBudget budget(0);
    EXPECT_GT(FollowModelThroughRandomEdits(kLineLength, 4), 50);
  }
  {
    SCOPED_TRACE("memory and file");
    const MemoryBudget budget(2 * 4 * 16000);
    EXPECT_GT(FollowModelThroughRandomEdits(16000, 4), 20);
  }
}

TEST_F(BigBufTest, MemoryGoesBackToTheBudgetWhenABufferIsClearedOrCloses) {
  const MemoryBudget budget(64 * 1024);  // one chunk of lines
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    BigBuf buf(record_, kLineLength, 5, 1);
    for (int line = 1; line <= 4; ++line) {
      buf.Insert(line);
      Put(buf, line, "x");
    }
    EXPECT_EQ(buf.FileLines(), 0);
    BigBuf second(record_, kLineLength, 5, 1);  // the budget is taken: to the file
    second.Insert(1);
    Put(second, 1, "y");
    EXPECT_EQ(second.FileLines(), 1);
    buf.Clear();
    second.Insert(2);
    Put(second, 2, "z");
    EXPECT_EQ(second.FileLines(), 1);  // in the memory the first buffer gave back
    EXPECT_EQ(Get(second, 1), "y");
    EXPECT_EQ(Get(second, 2), "z");
  }
}

TEST_F(BigBufTest, RefusesLinesOutsideTheBuffer) {
  BigBuf buf(record_, kLineLength, 3, 0);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"write line 0", [&] { buf.Write(0); }},
      {"write beyond the maximum", [&] { buf.Write(4); }},
      {"insert behind the last line + 1", [&] { buf.Insert(2); }},
      {"count beyond the maximum", [&] { buf.SetCount(4); }},
      {"negative count", [&] { buf.SetCount(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(qvtdb_test::ErrorTextOf(c.call).find("BIGBUF - Zeile"), std::string::npos);
  }
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { buf.Read(99); }),
            "Fehler : Lesen falscher Cache - Record");
  for (int line = 1; line <= 3; ++line) buf.Insert(line);
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { buf.Insert(1); }).find("BIGBUF - Zeile"),
            std::string::npos);  // full
}

// The line buffers' temporary files in folder.
std::vector<std::string> BigBufFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".$BB") found.push_back(entry.path().filename().string());
  return found;
}

// The temporary files are named only while they are made: a buffer and its clone work
// through files of their own that the folder no longer shows, and a buffer's end deletes
// nothing by its name, which may belong to another file by then.
TEST_F(BigBufTest, TemporaryFilesLeaveNoNameBehind) {
  const MemoryBudget budget(0);  // every line in the file
  std::string name;
  {
    BigBuf buf(record_, kLineLength, 5, 1);
    name = buf.FileName().GetData();
    EXPECT_EQ(name.substr(name.size() - 4), ".$BB");
    EXPECT_EQ(name.rfind(dir_.path(), 0), 0u);
    buf.Insert(1);
    Put(buf, 1, "kept");
    std::unique_ptr<BigBuf> clone(buf.Clone());
    EXPECT_NE(clone->FileName(), buf.FileName());
    EXPECT_EQ(clone->GetCount(), 0);  // lines are not copied
    clone->Insert(1);
    Put(*clone, 1, "clone's");
    EXPECT_EQ(buf.FileLines(), 1);
    EXPECT_EQ(clone->FileLines(), 1);
    EXPECT_EQ(Get(buf, 1), "kept");
    EXPECT_EQ(Get(*clone, 1), "clone's");
    EXPECT_EQ(BigBufFiles(dir_.path()), std::vector<std::string>{});
    qvtdb_test::WriteBytes(name, "another file of the name");
  }
  EXPECT_TRUE(std::filesystem::exists(name)) << "the buffer deleted a file by its old name";
}

// args: temporary folder. Makes a buffer whose lines go to its file, says "spilled" and
// waits to be killed.
QVT_TEST_CHILD(big_buf_killed_with_lines_in_its_file) {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, (args.at(0) + "/").c_str());
  BigBuf::SetMemoryBudget(0);
  char record[kLineLength] = "a line";
  BigBuf buf(record, kLineLength, 100, 2);
  for (int line = 1; line <= 50; ++line) {
    buf.Insert(line);
    buf.Write(line);
  }
  if (buf.FileLines() != 50) return 2;
  std::cout << "spilled" << std::endl;
  std::string never;
  std::getline(std::cin, never);
  return 0;
}

// Fault guarded: a process killed while a line buffer lived left its ".$BB" file in the
// temporary folder for good.
TEST_F(BigBufTest, AKilledProcessLeavesNoTemporaryFile) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("big_buf_killed_with_lines_in_its_file", {dir_.path()})),
      options);
  ASSERT_TRUE(child.has_value());
  std::string line;
  ASSERT_TRUE(child->ReadOutputLine(&line));
  ASSERT_EQ(line, "spilled");
  ASSERT_TRUE(child->Kill());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(BigBufFiles(dir_.path()), std::vector<std::string>{});
}

TEST_F(BigBufTest, UncreatableFileIsReported) {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, (dir_.path() + "/missing-folder/").c_str());
  BigBuf buf;
  const std::string text =
      qvtdb_test::ErrorTextOf([&] { buf.Construct(record_, kLineLength, 5, 0); });
  EXPECT_EQ(text.rfind("BIGBUF - Cannot create : " + dir_.path() + "/missing-folder/S0", 0), 0u)
      << text;
}

}  // namespace
