// Tests of record locks on a record file: the active wait with the lock-wait call-back
// after the eleventh refusal (the 200 ms pause is replaced by a counting one), a process
// killed while it holds the header lock and a record lock, and reads of slots that
// another station has locked.
#include "Qvtdb/records/lfile_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/file_call_counters.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

// The counting pause and what the call-back saw. One test at a time uses them.
int g_pauses = 0;
int g_release_after_pauses = -1;  // the pause that releases the held lock, -1 never
FileHandle* g_holder_handle = nullptr;
const LockOwner* g_holder = nullptr;
std::int64_t g_held_position = 0;

struct CallBackCall {
  LFile* file = nullptr;
  std::int64_t position = -1;
  const LockOwner* owner = nullptr;
  int pauses_before = -1;
};
std::vector<CallBackCall> g_call_backs;

void CountingPause() {
  ++g_pauses;
  if (g_pauses == g_release_after_pauses) g_holder_handle->FUnlock(g_held_position, g_holder);
}

int RecordingCallBack(LFile* file, std::int64_t position, const LockOwner* owner) {
  g_call_backs.push_back({file, position, owner, g_pauses});
  return 7;
}

class LFileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pauses = 0;
    g_release_after_pauses = -1;
    g_call_backs.clear();
    previous_pause_ = qvtdb::SetLockRetryPause(&CountingPause);
    CreateRecordFile(path_, 112);
  }
  void TearDown() override {
    qvtdb::SetLockRetryPause(previous_pause_);
    ld_init(0, nullptr, nullptr, nullptr, 0, 60);
  }

  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1AC00.REL");
  qvtdb::LockRetryPause previous_pause_ = nullptr;
};

TEST_F(LFileLockTest, CallBackDecidesAfterTheEleventhRefusal) {
  ld_init(0, nullptr, &RecordingCallBack, nullptr, 0, 60);
  UsedFile file = Use(path_);
  LockOwner holder("Maske 1"), waiter("Maske 2");
  ASSERT_EQ(file->Lock(128, &holder), 0);
  EXPECT_EQ(file->Lock(128, &waiter), 7);
  ASSERT_EQ(g_call_backs.size(), 1u);
  EXPECT_EQ(g_call_backs[0].file, file.get());
  EXPECT_EQ(g_call_backs[0].position, 128);
  EXPECT_EQ(g_call_backs[0].owner, &waiter);
  EXPECT_EQ(g_call_backs[0].pauses_before, 10);  // first refusal + ten retries
  EXPECT_EQ(file->Handle().QueryLockOwner(128), SString("Maske 1"));
}

TEST_F(LFileLockTest, WithoutCallBackTheWaitGoesOnUntilTheLockIsFree) {
  UsedFile file = Use(path_);
  FileHandle other_station;
  other_station.Open(path_.c_str(), FileHandle::kShareDenyNone);
  LockOwner holder("Station 2"), waiter("Station 1");
  ASSERT_EQ(other_station.FLock(0, &holder), 0);
  g_holder_handle = &other_station;
  g_holder = &holder;
  g_held_position = 0;
  g_release_after_pauses = 15;
  // The header lock waits as a record lock does.
  std::int64_t position = 0;
  file->GetFree(&position);
  EXPECT_EQ(position, 128);
  EXPECT_EQ(g_pauses, 15);
  EXPECT_TRUE(g_call_backs.empty());
  other_station.Close();
}

TEST_F(LFileLockTest, UnderABoundTheWaitEndsWithoutCallBackAndNothingChanged) {
  ld_init(0, nullptr, &RecordingCallBack, nullptr, 0, 60);
  UsedFile file = Use(path_);
  FileHandle other_station;
  other_station.Open(path_.c_str(), FileHandle::kShareDenyNone);
  LockOwner holder("Station 2"), waiter("Station 1");
  ASSERT_EQ(other_station.FLock(0, &holder), 0);
  {
    const qvtdb::LockWaitBound bound(std::chrono::milliseconds(20));
    EXPECT_EQ(file->Lock(0, &waiter), 1);
    std::int64_t position = 0;
    EXPECT_THROW(file->GetFree(&position), QVTError);  // the header lock is refused
    EXPECT_EQ(position, 0);
  }
  EXPECT_FALSE(qvtdb::CurrentLockWaitBound().has_value());
  EXPECT_TRUE(g_call_backs.empty());
  // Once the other station lets go, the same file object goes on as before.
  ASSERT_EQ(other_station.FUnlock(0, &holder), 0);
  std::int64_t position = 0;
  file->GetFree(&position);
  EXPECT_EQ(position, 128);
  other_station.Close();
}

TEST_F(LFileLockTest, ReadsSeeTheTrueSlotsWhateverAnotherStationLocked) {
  // Two objects on one file are two stations: each has its own open file.
  UsedFile station1 = Use(path_);
  UsedFile station2 = Use(path_);
  LockOwner clerk("Sachbearbeiter");
  std::int64_t record = 0, deleted = 0;
  station1->GetFree(&record);
  station1->WriteDyn(record, Pattern(50, 1).data(), 50, nullptr);
  station1->GetFree(&deleted);
  station1->WriteDyn(deleted, Pattern(50, 2).data(), 50, nullptr);

  // A locked record reads with its own length, not as a full slot.
  ASSERT_EQ(station1->Lock(record, &clerk), 0);
  EXPECT_EQ(ReadRecord(*station2, record), Pattern(50, 1));

  // A record deleted under its lock is free for the other station's GetFree.
  ASSERT_EQ(station1->Lock(deleted, &clerk), 0);
  ASSERT_EQ(station1->DeleteDyn(deleted, &clerk), 0);
  std::int64_t taken = 0;
  station2->GetFree(&taken);
  EXPECT_EQ(taken, deleted);
  EXPECT_EQ(station1->Handle().FUnlock(deleted, &clerk), 0);
  EXPECT_EQ(station1->Handle().FUnlock(record, &clerk), 0);
}

// Every write tested first whether another holder had locked its bytes, also a write of
// a record this station holds locked or of the header under the header lock. Those skip
// the test; a write into a record that another station locked is still refused.
TEST_F(LFileLockTest, WritesWithinOwnLocksAreNotTestedAndForeignLocksStillRefuse) {
  UsedFile station1 = Use(path_);
  UsedFile station2 = Use(path_);
  LockOwner clerk("Sachbearbeiter");
  std::int64_t record = 0;
  station1->GetFree(&record);
  qvtdb_test::LockTestCounter counter;
  {
    platform::ScopedFileSystemCalls counting(&counter);
    ASSERT_EQ(station1->Lock(record, &clerk), 0);
    station1->Write(record, Pattern(112, 1).data());
    station1->TransOn();
    station1->ClearFreeRecs();  // a header write under the header lock
    station1->TransOff();
  }
  EXPECT_EQ(counter.tests, 0);
  EXPECT_THROW(station2->Write(record, Pattern(112, 2).data()), QVTFileError);
  EXPECT_EQ(ReadRecord(*station2, record), Pattern(112, 1));
  EXPECT_EQ(station1->Handle().FUnlock(record, &clerk), 0);
  station2->Write(record, Pattern(112, 2).data());
  EXPECT_EQ(ReadRecord(*station1, record), Pattern(112, 2));
}

// Holds the header lock and a record lock of the file in argv, says "ready", and waits
// for its standard input to end (it is killed before that).
QVT_TEST_CHILD(lfile_lock_holder) {
  UsedFile file = Use(args.at(0));
  LockOwner owner("Prozess 2");
  std::int64_t record = 0;
  file->GetFree(&record);
  file->TransOn();
  if (file->Lock(record, &owner) != 0) return 2;
  std::cout << "ready " << record << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

TEST_F(LFileLockTest, KilledHolderLeavesNothingLocked) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child =
      platform::ChildProcess::Start(testsupport::ChildArgv("lfile_lock_holder", {path_}), options);
  ASSERT_TRUE(child.has_value());
  std::string line;
  ASSERT_TRUE(child->ReadOutputLine(&line));
  ASSERT_EQ(line, "ready 128");

  FileHandle probe;
  probe.Open(path_.c_str(), FileHandle::kShareDenyNone);
  LockOwner me("Prozess 1");
  EXPECT_EQ(probe.FLock(0, &me), 1);
  EXPECT_EQ(probe.FLock(128, &me), 1);

  ASSERT_TRUE(child->Kill());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 128 + 9);

  EXPECT_EQ(probe.FLock(0, &me), 0);
  EXPECT_EQ(probe.FLock(128, &me), 0);
  probe.Close();
  // The next transaction goes on at once: no pause, no call-back.
  UsedFile file = Use(path_);
  std::int64_t position = 0;
  file->GetFree(&position);
  EXPECT_EQ(position, 256);
  EXPECT_EQ(file->Lock(128, &me), 0);
  EXPECT_EQ(g_pauses, 0);
}

}  // namespace
