// Tests of one index shared by two processes: both insert at the same time and every
// entry is there afterwards, and a process's IS_NEXT goes on from its entry after the
// other process changed the index (inserted behind it, deleted what came next, deleted
// the entry itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Dvdb51/tests/isam_test_support.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::IsamIndex;
using namespace dvdb51_test;

constexpr int kInsertsEach = 400;

std::string KeyFor(char prefix, int i) {
  char key[16];
  std::snprintf(key, sizeof key, "%c%04d", prefix, (i * 173) % kInsertsEach);
  return key;
}

// Inserts kInsertsEach keys with prefix args[1] into the index args[0], after a line on
// its input.
QVT_TEST_CHILD(dvdb51_index_inserter) {
  dvdb51::engine_init(0, nullptr, nullptr, false, 80);
  IsamIndex index;
  if (index.IS_OPEN(args.at(0), dvdb51::EngineFile::kShareDenyNone) != 0) return 2;
  index.IS_SETCOMP(1, &dvdb51::compare_key_prefix);
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  const char prefix = args.at(1)[0];
  for (int i = 0; i < kInsertsEach; ++i)
    if (index.IS_INSERT(1, KeyFor(prefix, i).c_str(), 64 * (prefix * 10000 + i + 1)) != 0) return 3;
  index.close();
  return 0;
}

// Runs "insert KEY POSITION" and "delete KEY POSITION" lines on the index args[0],
// answering each with "done".
QVT_TEST_CHILD(dvdb51_index_changer) {
  dvdb51::engine_init(0, nullptr, nullptr, false, 80);
  IsamIndex index;
  if (index.IS_OPEN(args.at(0), dvdb51::EngineFile::kShareDenyNone) != 0) return 2;
  index.IS_SETCOMP(1, &dvdb51::compare_key_prefix);
  std::string what, key;
  std::int64_t position = 0;
  while (std::cin >> what >> key >> position) {
    const int result = what == "insert" ? index.IS_INSERT(1, key.c_str(), position)
                                        : index.IS_DELETE(1, key.c_str(), position);
    std::cout << (result == 0 ? "done" : "failed") << std::endl;
  }
  index.close();
  return 0;
}

class IsamProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngine();
    CreateIndex(path_, {8});
  }
  std::optional<platform::ChildProcess> Start(const std::string& child,
                                              const std::vector<std::string>& args) {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    return platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv(child, args)), options);
  }
  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1PR00.IDX");
};

TEST_F(IsamProcessTest, TwoProcessesInsertingSeeEveryEntry) {
  auto first = Start("dvdb51_index_inserter", {path_, "A"});
  auto second = Start("dvdb51_index_inserter", {path_, "B"});
  ASSERT_TRUE(first.has_value() && second.has_value());
  std::string line;
  ASSERT_TRUE(first->ReadOutputLine(&line) && line == "ready");
  ASSERT_TRUE(second->ReadOutputLine(&line) && line == "ready");
  ASSERT_TRUE(first->WriteInput("go\n"));
  ASSERT_TRUE(second->WriteInput("go\n"));
  EXPECT_EQ(first->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(second->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(first->ExitCode(), 0);
  EXPECT_EQ(second->ExitCode(), 0);

  IsamIndex index;
  OpenIndex(index, path_, 1);
  IndexEntries inserted;
  for (char prefix : {'A', 'B'})
    for (int i = 0; i < kInsertsEach; ++i)
      inserted.emplace_back(KeyFor(prefix, i), 64 * (prefix * 10000 + i + 1));
  std::sort(inserted.begin(), inserted.end());
  std::vector<std::int64_t> expected;
  for (const auto& entry : inserted) expected.push_back(entry.second);
  EXPECT_EQ(WalkPositions(index, 1, false), expected);
  EXPECT_EQ(index.path_descriptor(1).entry_count, 2 * kInsertsEach);
}

TEST_F(IsamProcessTest, NextGoesOnAfterAnotherProcessChangedTheIndex) {
  IsamIndex index;
  OpenIndex(index, path_, 1);
  for (const char* key : {"A", "C", "E", "G"})
    ASSERT_EQ(index.IS_INSERT(1, key, 64 * (key[0] - 'A' + 2)), 0);
  auto other = Start("dvdb51_index_changer", {path_});
  ASSERT_TRUE(other.has_value());
  const auto change = [&](const std::string& command) {
    ASSERT_TRUE(other->WriteInput(command + "\n"));
    std::string line;
    ASSERT_TRUE(other->ReadOutputLine(&line));
    ASSERT_EQ(line, "done");
  };
  std::int64_t position = 0;
  ASSERT_EQ(index.IS_SEARCH(1, "A", &position), 0);
  EXPECT_EQ(position, 128);
  // Inserted right behind the current entry, and the one after deleted.
  change("insert B 1000");
  change("delete C 256");
  ASSERT_EQ(index.IS_NEXT(1, 0, &position), 0);
  EXPECT_EQ(position, 1000);
  // The current entry itself deleted: the next one follows, the previous one precedes.
  change("delete B 1000");
  ASSERT_EQ(index.IS_NEXT(1, 0, &position), 0);
  EXPECT_EQ(position, 64 * 6);  // E
  change("delete E 384");
  ASSERT_EQ(index.IS_NEXT(1, 1, &position), 0);
  EXPECT_EQ(position, 128);  // A
  other->CloseInput();
  EXPECT_EQ(other->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(other->ExitCode(), 0);
}

}  // namespace
