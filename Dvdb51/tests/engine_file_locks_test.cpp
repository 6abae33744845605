// Tests of the engine's record locks: a table of lock and unlock steps by two owners,
// played with both owners in this process and with the second owner in another process
// (where the system's byte lock decides), the lock bytes shared with the engine's own
// previous-generation files, and a header lock held by another process waited for
// without spending processor time.
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/engine/engine_file.h"
#include "Dvdb51/engine/record_file.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "Qvtdb/records/lfile.h"
#include "platform/base/clock.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::EngineFile;
using dvdb51::RecordFile;
using namespace dvdb51_test;

// One step of the lock table: who does what at which position, and the result with both
// owners in one process and with owner b in another process. Across processes b has no
// entry of its own for a's lock, so its unlock there finds nothing (23) where in one
// process it finds a's entry and leaves it (0); a refusal is a refusal either way.
struct LockStep {
  char who;   // 'a' or 'b'
  char what;  // 'L' lock, 'U' unlock
  std::int64_t position;
  int in_one_process;
  int across_processes;
};

// Owner a locks twice, b is refused until a's second unlock, b's unlock of a's lock does
// nothing, an unlock where nothing is locked is 23.
const LockStep kLockSteps[] = {
    {'a', 'L', 128, 0, 0}, {'a', 'L', 128, 0, 0},   {'b', 'L', 128, 1, 1}, {'b', 'U', 128, 0, 23},
    {'a', 'U', 128, 0, 0}, {'b', 'L', 128, 1, 1},   {'a', 'U', 128, 0, 0}, {'b', 'L', 128, 0, 0},
    {'a', 'L', 128, 1, 1}, {'a', 'L', 256, 0, 0},   {'b', 'U', 128, 0, 0}, {'b', 'U', 128, 23, 23},
    {'a', 'U', 256, 0, 0}, {'a', 'U', 256, 23, 23},
};

class EngineFileLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngine();
    RecordFile::LD_CREATE(path_, 100);
  }
  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1KU00.REL");
};

TEST_F(EngineFileLocksTest, TwoOwnersInOneProcess) {
  EngineFile file;
  ASSERT_EQ(file.register_file(path_, EngineFile::kShareDenyNone), 0);
  const int owner_a = 0, owner_b = 0;
  for (const LockStep& step : kLockSteps) {
    SCOPED_TRACE(::testing::Message() << step.who << step.what << step.position);
    const void* owner = step.who == 'a' ? &owner_a : &owner_b;
    const int result = step.what == 'L' ? file.lock_record(step.position, owner)
                                        : file.unlock_record(step.position, owner);
    EXPECT_EQ(result, step.in_one_process);
  }
  EXPECT_EQ(file.lock_count(), 0);
}

// Plays owner b's steps of the lock table on the file in args[0]: each step waits for a
// line "step N" and answers with the result.
QVT_TEST_CHILD(dvdb51_lock_owner_b) {
  dvdb51::engine_init(0, nullptr, nullptr, false, 80);
  EngineFile file;
  if (file.register_file(args.at(0), EngineFile::kShareDenyNone) != 0) return 2;
  const int owner = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    const LockStep& step = kLockSteps[std::stoi(line)];
    const int result = step.what == 'L' ? file.lock_record(step.position, &owner)
                                        : file.unlock_record(step.position, &owner);
    std::cout << result << std::endl;
  }
  return 0;
}

TEST_F(EngineFileLocksTest, TwoOwnersInTwoProcesses) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("dvdb51_lock_owner_b", {path_})),
      options);
  ASSERT_TRUE(child.has_value());
  EngineFile file;
  ASSERT_EQ(file.register_file(path_, EngineFile::kShareDenyNone), 0);
  const int owner_a = 0;
  int index = 0;
  for (const LockStep& step : kLockSteps) {
    SCOPED_TRACE(::testing::Message() << step.who << step.what << step.position);
    int result = -1;
    if (step.who == 'a') {
      result = step.what == 'L' ? file.lock_record(step.position, &owner_a)
                                : file.unlock_record(step.position, &owner_a);
    } else {
      ASSERT_TRUE(child->WriteInput(std::to_string(index) + "\n"));
      std::string line;
      ASSERT_TRUE(child->ReadOutputLine(&line));
      result = std::stoi(line);
    }
    EXPECT_EQ(result, step.across_processes);
    ++index;
  }
  child->CloseInput();
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0);
}

TEST_F(EngineFileLocksTest, LocksExcludeTheEnginesOwnPreviousGenerationFiles) {
  SharedFile ours(RecordFile::open_shared(path_, EngineFile::kShareDenyNone));
  LFile* theirs = UseFile(path_.c_str(), FileHandle::kShareDenyNone, 0, 0, 1);
  LockOwner table("Tabelle");
  const int context = 0;
  // A record lock here refuses the table's lock of the same slot, and the other way round.
  ASSERT_EQ(ours->lock_record(128, &context), 0);
  EXPECT_EQ(theirs->Handle().FLock(128, &table), 1);
  ASSERT_EQ(theirs->Handle().FLock(256, &table), 0);
  EXPECT_EQ(ours->lock_record(256, &context), 1);
  // The table's header transaction holds byte 0, which the header lock here needs.
  theirs->TransOn();
  EXPECT_EQ(ours->lock_record(0, ours.get()), 1);
  theirs->TransOff();
  EXPECT_EQ(ours->LD_LOCK(), 0);
  EXPECT_EQ(theirs->Handle().FLock(0, &table), 1);
  EXPECT_EQ(ours->LD_UNLOCK(), 0);
  EXPECT_EQ(theirs->Handle().FUnlock(256, &table), 0);
  LClose(theirs);
}

// Locks the slot args[1] of the file args[0] and holds it until its input ends.
QVT_TEST_CHILD(dvdb51_slot_holder) {
  dvdb51::engine_init(0, nullptr, nullptr, false, 80);
  EngineFile file;
  const int owner = 0;
  if (file.register_file(args.at(0), EngineFile::kShareDenyNone) != 0 ||
      file.lock_record(std::stoll(args.at(1)), &owner) != 0)
    return 2;
  std::cout << "locked" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

// The previous generation read around a slot that another owner locked and made up its
// marker, and probed short reads by locking and unlocking the range, which here would drop
// this engine's own locks in it; and it reopened a file whose end had moved, which here
// would drop every lock of the file.
TEST_F(EngineFileLocksTest, ReadsAndAppendsKeepEveryLock) {
  SharedFile file(RecordFile::open_shared(path_, EngineFile::kShareDenyNone));
  const std::vector<unsigned char> first = Pattern(100, 1), second = Pattern(100, 2);
  file->LD_WRITE(file->LD_GETFREE(), first.data());
  file->LD_WRITE(file->LD_GETFREE(), second.data());
  const int context = 0;
  ASSERT_EQ(file->lock_record(128, &context), 0);

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto other = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("dvdb51_slot_holder", {path_, "256"})),
      options);
  ASSERT_TRUE(other.has_value());
  std::string line;
  ASSERT_TRUE(other->ReadOutputLine(&line));
  ASSERT_EQ(line, "locked");

  std::vector<unsigned char> back(100);
  ASSERT_EQ(file->LD_READ(128, back.data()), 0);
  EXPECT_EQ(back, first);
  ASSERT_EQ(file->LD_READ(256, back.data()), 0);  // locked by the other process
  EXPECT_EQ(back, second);
  // Reads and a growing file leave the lock where it was, in the system as well.
  for (int i = 0; i < 3; ++i) (void)file->LD_GETFREE();
  EngineFile station2;
  ASSERT_EQ(station2.register_file(path_, EngineFile::kShareDenyNone), 0);
  const int other_context = 0;
  EXPECT_EQ(station2.lock_record(128, &other_context), 1);
  EXPECT_EQ(file->lock_count_of(128, &context), 1);
  other->CloseInput();
  EXPECT_EQ(other->Wait(), platform::WaitResult::kSignalled);
}

// Holds the header lock of the file in args[0] until its input ends.
QVT_TEST_CHILD(dvdb51_header_holder) {
  dvdb51::engine_init(0, nullptr, nullptr, false, 80);
  RecordFile* file = RecordFile::open_shared(args.at(0), EngineFile::kShareDenyNone);
  if (file == nullptr || file->LD_LOCK() != 0) return 2;
  std::cout << "locked" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  (void)file->LD_UNLOCK();
  RecordFile::release_file(file);
  return 0;
}

// The waiter's lock-wait call-back: after 300 ms of waiting it lets the holder go.
platform::ChildProcess* g_holder = nullptr;
std::uint64_t g_wait_started = 0;
int g_attempts = 0;
int ReleaseAfterAWhile(int attempt, const char*) {
  g_attempts = attempt;
  if (g_holder != nullptr && platform::TickCount64() - g_wait_started >= 300) {
    (void)g_holder->WriteInput("go\n");
    g_holder = nullptr;
  }
  return 0;
}

TEST_F(EngineFileLocksTest, AHeaderLockOfAnotherProcessIsWaitedForWithoutSpinning) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto holder = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("dvdb51_header_holder", {path_})),
      options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "locked");

  dvdb51::engine_init(0, &RecordingErrorCallback, &ReleaseAfterAWhile, false, 80);
  SharedFile file(RecordFile::open_shared(path_, EngineFile::kShareDenyNone));
  g_holder = &*holder;
  g_attempts = 0;
  g_wait_started = platform::TickCount64();
  const std::clock_t cpu_before = std::clock();
  EXPECT_EQ(file->LD_GETFREE(), 128);  // under the header lock, once the holder let go
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC;
  EXPECT_GT(g_attempts, 1);
  // A wait of at least 300 ms that spun would have used about as much processor time.
  EXPECT_LT(cpu_seconds, 0.1);
  EXPECT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder->ExitCode(), 0);
}

}  // namespace
