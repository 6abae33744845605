// Record locks of table objects, between two table objects of one process and between
// processes; the lock wait and its call-back; transactions nesting and being abandoned.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"

namespace {

using tabletest::Insert;
using tabletest::Key1;

// args: installation folder, customer number. Locks the customer for the owner "Kind",
// says "locked" (or "refused"), and holds the lock until its input ends.
QVT_TEST_CHILD(table_lock_holder) {
  tabletest::Installation::UsePaths(args.at(0));
  QVTFile table;
  table.Locks().Owner().name = "Kind";
  table.Open("AA");
  if (table.Read(1, Key1(table, std::stoi(args.at(1))).data(), 0) != 0) return 2;
  std::cout << (table.Locks().LockCurrent() == 0 ? "locked" : "refused") << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

platform::ChildProcess StartHolder(const std::string& folder, int nr) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
      testsupport::ChildArgv("table_lock_holder", {folder, std::to_string(nr)}), options);
  if (!child) throw std::runtime_error("child did not start");
  return std::move(*child);
}

std::string Says(platform::ChildProcess& child) {
  std::string line;
  return child.ReadOutputLine(&line) ? line : "<no output>";
}

// The lock retry pause of the tests: counts, lets go of the holder once, and yields.
std::atomic<int> g_table_pauses{0};
platform::ChildProcess* g_release_on_first_pause = nullptr;
void CountingTablePause() {
  if (g_table_pauses++ == 0 && g_release_on_first_pause != nullptr) g_release_on_first_pause->CloseInput();
  std::this_thread::yield();
}

int g_callbackPosition = 0;
int GiveUp(LFile*, std::int64_t position, const LockOwner*) {
  g_callbackPosition = static_cast<int>(position);
  return 7;
}

class TableLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    a_.Locks().Owner().name = "Anna";
    b_.Locks().Owner().name = "Bernd";
    a_.Open("AA");
    b_.Open("AA");
    position_ = Insert(a_, 1, "Erster", "Ort1");
    Insert(a_, 2, "Zweiter", "Ort2");
    previousPause_ = qvtdb::SetLockRetryPause(&CountingTablePause);
    g_table_pauses = 0;
    g_release_on_first_pause = nullptr;
  }
  void TearDown() override {
    qvtdb::SetLockRetryPause(previousPause_);
    g_release_on_first_pause = nullptr;
  }

  tabletest::Installation inst_;
  QVTFile a_;
  QVTFile b_;
  std::int64_t position_ = 0;
  qvtdb::LockRetryPause previousPause_ = nullptr;
};

TEST_F(TableLocks, TwoTableObjectsOfOneProcessConflict) {
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  ASSERT_EQ(b_.Read(1, Key1(b_, 1).data(), 0), 0);
  EXPECT_EQ(a_.Locks().LockCurrent(), 0);
  EXPECT_EQ(a_.Locks().LockCurrent(), 0);  // counted
  EXPECT_EQ(b_.Locks().LockCurrent(), 1);
  // Owner names are known to the handle that holds the lock (each table object has its own).
  EXPECT_STREQ(a_.Locks().QueryLockOwnerCurrent().GetData(), "Anna");
  EXPECT_NE(std::string(a_.Locks().QueryFileLocks(false).GetData()).find("Anna"), std::string::npos);
  a_.Locks().UnLockCurrent();
  EXPECT_EQ(b_.Locks().LockCurrent(), 1);
  a_.Locks().UnLockCurrent();
  EXPECT_EQ(b_.Locks().LockCurrent(), 0);
  b_.Locks().UnLockCurrent();

  // Reading the current record again releases its lock.
  EXPECT_EQ(a_.Locks().LockCurrent(), 0);
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  EXPECT_EQ(b_.Locks().LockCurrent(), 0);
  b_.Locks().UnLockCurrent();

  // ReadNet reads and locks.
  ASSERT_EQ(a_.ReadNet(1, Key1(a_, 2).data(), 0, nullptr), 0);
  ASSERT_EQ(b_.Read(1, Key1(b_, 2).data(), 0), 0);
  EXPECT_EQ(b_.Locks().LockCurrent(), 1);
}

TEST_F(TableLocks, LockedRecordCannotBeWrittenByAnotherTableObject) {
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  ASSERT_EQ(a_.Locks().LockCurrent(), 0);
  ASSERT_EQ(b_.Read(1, Key1(b_, 1).data(), 0), 0);
  b_.Buffer().GetDBFields()[tabletest::kOrt] = "Anderswo";
  EXPECT_THROW(b_.Write(), QVTFileError);
  // The failed write ended its transaction: the header lock is free again.
  EXPECT_EQ(b_.Files().TransactionNesting(), 0);
  FileHandle other;
  other.Open(inst_.File("QVT1AA00.REL").c_str(), FileHandle::kShareDenyNone);
  LockOwner probe("probe");
  EXPECT_EQ(other.FLock(0, &probe), 0);
  other.FUnlock(0, &probe);
  a_.Locks().UnLockCurrent();
  b_.Write();
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  EXPECT_EQ(tabletest::OrtOf(a_), "Anderswo");
}

TEST_F(TableLocks, NestedTransactionTakesTheHeaderLockOnce) {
  FileHandle other;
  other.Open(inst_.File("QVT1AA00.REL").c_str(), FileHandle::kShareDenyNone);
  LockOwner probe("probe");
  a_.Locks().d_trans_on();
  a_.Locks().d_trans_on();
  EXPECT_EQ(a_.Files().TransactionNesting(), 2);
  EXPECT_EQ(other.FLock(0, &probe), 1);
  a_.Locks().d_trans_off();
  EXPECT_EQ(other.FLock(0, &probe), 1);
  a_.Locks().d_trans_off();
  EXPECT_EQ(other.FLock(0, &probe), 0);
  other.FUnlock(0, &probe);
  a_.Locks().d_trans_off();  // below 0 it does nothing
  EXPECT_EQ(a_.Files().TransactionNesting(), 0);

  // A write inside an open transaction is kept in it.
  a_.Locks().d_trans_on();
  Insert(a_, 3, "Dritter", "Ort3");
  EXPECT_EQ(other.FLock(0, &probe), 1);
  a_.Locks().d_trans_off();
  EXPECT_EQ(other.FLock(0, &probe), 0);
  other.FUnlock(0, &probe);
  EXPECT_EQ(b_.Read(1, Key1(b_, 3).data(), 0), 0);
}

TEST_F(TableLocks, LockHeldByAnotherProcessAndTheWaitForIt) {
  platform::ChildProcess holder = StartHolder(inst_.Folder(), 1);
  ASSERT_EQ(Says(holder), "locked");
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  EXPECT_EQ(a_.Locks().LockCurrent(), 1);
  EXPECT_STREQ(a_.Locks().QueryLockOwnerCurrent().GetData(), "");  // another process's: no name here

  // LoopLock waits; at its first pause the holder is told to let go.
  g_release_on_first_pause = &holder;
  EXPECT_EQ(a_.Locks().LoopLock(), 0);
  EXPECT_GE(g_table_pauses.load(), 1);
  EXPECT_EQ(holder.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder.ExitCode(), 0);
  EXPECT_EQ(b_.Read(1, Key1(b_, 1).data(), 0), 0);
  EXPECT_EQ(b_.Locks().LockCurrent(), 1);  // now ours
}

TEST_F(TableLocks, LockWaitCallBackDecidesAfterTheEleventhRefusal) {
  platform::ChildProcess holder = StartHolder(inst_.Folder(), 1);
  ASSERT_EQ(Says(holder), "locked");
  const int maxHandles = FileHandle::MaxHandles();
  ld_init(0, nullptr, &GiveUp, nullptr, 0, maxHandles);
  ASSERT_EQ(a_.Read(1, Key1(a_, 1).data(), 0), 0);
  EXPECT_EQ(a_.Locks().LoopLock(), 7);
  EXPECT_EQ(g_table_pauses.load(), 10);
  EXPECT_EQ(g_callbackPosition, position_);
  ld_init(0, nullptr, nullptr, nullptr, 0, maxHandles);
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), platform::WaitResult::kSignalled);
}

}  // namespace
