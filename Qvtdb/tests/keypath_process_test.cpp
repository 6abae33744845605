// Key paths shared by processes (the test binary is its own child): two processes open a
// new path and insert 50,000 keys each into it at once, and the result is exactly the union
// in one path; Next goes on correctly after another process deleted the entry it stood on,
// also when pages were freed and taken again; pages another process freed are never used
// from a stale cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/isam_test_support.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using namespace isam_test;

constexpr int kKeyLength = 6;
constexpr int kBulkKeys = 50000;

std::string KeyNumber(int n) {
  std::string digits = std::to_string(100000 + n);
  return "K" + digits.substr(1);
}

// The keys process `worker` (1 or 2) inserts in bulk: 20,000 keys repeat within and
// across the workers; the positions tell the workers apart and interleave.
Entries BulkEntries(int worker) {
  Entries entries;
  for (int j = 0; j < kBulkKeys; ++j)
    entries.emplace_back(KeyNumber((j * 7919) % 20000),
                         (2 * static_cast<std::int64_t>(j) + worker) * 128);
  return entries;
}

// A worker: args are the file, the path, then commands, each one argument:
//   "I:<key>:<position>" insert, "D:<key>:<position>" delete,
//   "bulk:<worker>" the bulk inserts of that worker in a shuffled order,
//   "wait" say "ready" and go on at the line "go" on standard input.
QVT_TEST_CHILD(keypath_worker) {
  // The other process holds the directory lock for microseconds, not 200 ms.
  qvtdb::SetLockRetryPause([] { std::this_thread::yield(); });
  try {
    UsedIsam file = OpenIndex(args.at(0), 32);
    if (file == nullptr) return 2;
    LockOwner owner("Arbeiter");
    std::unique_ptr<KeyPath> opened;  // opened at the first command that needs it
    auto path_of = [&]() -> KeyPath& {
      if (!opened)
        opened = std::make_unique<KeyPath>(file.get(), kKeyLength, args.at(1).c_str(), &owner);
      return *opened;
    };
    for (std::size_t i = 2; i < args.size(); ++i) {
      const std::string& command = args[i];
      if (command == "wait") {
        if (!child_test::SayReadyAndWaitForGo()) return 3;
        continue;
      }
      KeyPath& path = path_of();
      if (command.rfind("bulk:", 0) == 0) {
        const int worker = std::stoi(command.substr(5));
        Entries entries = BulkEntries(worker);
        std::shuffle(entries.begin(), entries.end(), std::mt19937(static_cast<unsigned>(worker)));
        for (const auto& [key, position] : entries) {
          auto request = FixedRequest(kKeyLength, key, position);
          if (path.Insert(*request, &owner) != 0) return 4;
        }
      } else {
        const std::size_t second = command.find(':', 2);
        auto request = FixedRequest(kKeyLength, command.substr(2, second - 2),
                                    std::stoll(command.substr(second + 1)));
        const int result =
            command[0] == 'I' ? path.Insert(*request, &owner) : path.Delete(*request, &owner);
        if (result != 0) return 5;
      }
    }
  } catch (const QVTError& error) {
    std::cerr << "worker: " << error.ErrorText().GetData() << '\n';
    return 6;
  }
  return 0;
}

// Runs a worker with these commands to its end.
void RunWorker(const std::string& file, const std::string& path,
               const std::vector<std::string>& commands) {
  std::vector<std::string> args{file, path};
  args.insert(args.end(), commands.begin(), commands.end());
  auto worker = platform::ChildProcess::Start(testsupport::ChildArgv("keypath_worker", args));
  ASSERT_TRUE(worker.has_value());
  ASSERT_EQ(worker->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(worker->ExitCode(), 0);
}

KeyPath::TreeCheck CheckPath(KeyPath& path, const LockOwner* owner) {
  auto probe = FixedRequest(kKeyLength, "");
  return path.CheckTree(*probe, owner);
}

// Both workers also open the new path at the same moment: it is registered once.
TEST(KeyPathProcesses, TwoProcessesInsertAtOnce) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QVT1AB00.IDX");
  CreateIndex(name, 512);
  LockOwner owner("Pruefer");

  std::vector<std::vector<std::string>> worker_args;
  for (int worker = 1; worker <= 2; ++worker)
    worker_args.push_back({name, "AB.1", "wait", "bulk:" + std::to_string(worker)});
  ASSERT_NO_FATAL_FAILURE(child_test::RunWorkersTogether("keypath_worker", worker_args));

  Entries expected = BulkEntries(1);
  const Entries second = BulkEntries(2);
  expected.insert(expected.end(), second.begin(), second.end());
  std::sort(expected.begin(), expected.end());  // by key, then by position

  UsedIsam file = OpenIndex(name);
  EXPECT_EQ(file->FindPath("AB.1", &owner), 1) << "the path was registered twice";
  KeyPath path(file.get(), kKeyLength, "AB.1", &owner);
  const KeyPath::TreeCheck check = CheckPath(path, &owner);
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.entries, 2 * kBulkKeys);
  auto request = FixedRequest(kKeyLength, "");
  EXPECT_TRUE(ReadAll(path, *request, &owner) == expected)
      << "the path is not the union of both workers' keys";
}

// The page size keeps pages small (five entries), so deletes free pages and inserts take
// them again.
class KeyPathElsewhere : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateIndex(name_, 180);
    file_ = OpenIndex(name_, 16);
    path_ = std::make_unique<KeyPath>(file_.get(), kKeyLength, "AB.1", &owner_);
    for (int n = 0; n < 40; ++n) {
      auto request = FixedRequest(kKeyLength, KeyNumber(n), 640);
      ASSERT_EQ(path_->Insert(*request, &owner_), 0);
    }
  }
  std::string At(int n) { return "D:" + KeyNumber(n) + ":640"; }

  testsupport::TempDir dir_;
  std::string name_ = dir_.File("QVT1AB00.IDX");
  LockOwner owner_{"Leser"};
  UsedIsam file_{nullptr, &ReleaseIsamFile};
  std::unique_ptr<KeyPath> path_;
};

TEST_F(KeyPathElsewhere, NextGoesOnAfterTheCurrentEntryWasDeleted) {
  auto request = FixedRequest(kKeyLength, KeyNumber(10));
  ASSERT_EQ(path_->Search(*request, &owner_), KeyPath::kFound);

  // Forwards: the entry after the deleted one.
  ASSERT_NO_FATAL_FAILURE(RunWorker(name_, "AB.1", {At(10)}));
  ASSERT_EQ(path_->Next(*request, &owner_, 0), 0);
  EXPECT_EQ(KeyOf(*request), KeyNumber(11));

  // Backwards: the entry before it, not the one after.
  ASSERT_NO_FATAL_FAILURE(RunWorker(name_, "AB.1", {At(11)}));
  ASSERT_EQ(path_->Next(*request, &owner_, 1), 0);
  EXPECT_EQ(KeyOf(*request), KeyNumber(9));

  // A whole stretch around the position goes, its pages are freed and taken by new keys.
  std::vector<std::string> commands;
  for (int n = 3; n <= 30; ++n) {
    if (n != 10 && n != 11) commands.push_back(At(n));
  }
  for (int n = 100; n < 130; ++n) commands.push_back("I:" + KeyNumber(n) + ":1280");
  ASSERT_NO_FATAL_FAILURE(RunWorker(name_, "AB.1", commands));
  ASSERT_EQ(path_->Next(*request, &owner_, 0), 0);
  EXPECT_EQ(KeyOf(*request), KeyNumber(31));
  ASSERT_EQ(path_->Next(*request, &owner_, 1), 0);
  EXPECT_EQ(KeyOf(*request), KeyNumber(2));

  Entries expected;
  for (int n : {0, 1, 2}) expected.emplace_back(KeyNumber(n), 640);
  for (int n = 31; n < 40; ++n) expected.emplace_back(KeyNumber(n), 640);
  for (int n = 100; n < 130; ++n) expected.emplace_back(KeyNumber(n), 1280);
  EXPECT_EQ(ReadAll(*path_, *request, &owner_), expected);
  const KeyPath::TreeCheck check = CheckPath(*path_, &owner_);
  EXPECT_TRUE(check.ok()) << check.problem;
}

// Fault guarded: this process's page cache still holds pages of path 2 that another
// process freed. Inserts into path 1, which that process did not touch, take those pages
// from the free list; a page cache used stale would hand out a slot as free that is in
// use, or show old entries.
TEST_F(KeyPathElsewhere, PagesFreedElsewhereAreNotUsedStale) {
  KeyPath second(file_.get(), kKeyLength, "AB.2", &owner_);
  for (int n = 0; n < 60; ++n) {
    auto request = FixedRequest(kKeyLength, KeyNumber(n), 640);
    ASSERT_EQ(second.Insert(*request, &owner_), 0);
  }
  auto request = FixedRequest(kKeyLength, "");
  ASSERT_EQ(ReadAll(second, *request, &owner_).size(), 60u);  // its pages are in the cache now

  std::vector<std::string> commands;
  for (int n = 0; n < 60; ++n) commands.push_back(At(n));
  ASSERT_NO_FATAL_FAILURE(RunWorker(name_, "AB.2", commands));
  EXPECT_FALSE(file_->FreeListPositions().empty());

  for (int n = 200; n < 260; ++n) {
    auto inserted = FixedRequest(kKeyLength, KeyNumber(n), 1280);
    ASSERT_EQ(path_->Insert(*inserted, &owner_), 0);
  }
  EXPECT_EQ(ReadAll(second, *request, &owner_), Entries{});
  EXPECT_EQ(ReadAll(*path_, *request, &owner_).size(), 100u);
  const KeyPath::TreeCheck first_check = CheckPath(*path_, &owner_);
  EXPECT_TRUE(first_check.ok()) << first_check.problem;
  const KeyPath::TreeCheck second_check = CheckPath(second, &owner_);
  EXPECT_TRUE(second_check.ok()) << second_check.problem;
}

}  // namespace
