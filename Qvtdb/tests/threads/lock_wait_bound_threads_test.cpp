// The bound of lock waits belongs to the thread that set it: while another station holds a
// file's header lock, a thread under a bound gives up, and a thread of the same process
// without one goes on waiting and takes the lock once it is free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace lfile_test;

TEST(LockWaitBoundThreads, OnlyTheBoundedThreadGivesUp) {
  ld_init(0, nullptr, nullptr, nullptr, 0, 60);
  testsupport::TempDir dir;
  const std::string path = dir.File("QVT1AC00.REL");
  CreateRecordFile(path, 112);
  UsedFile bounded_file = Use(path);
  UsedFile patient_file = Use(path);
  FileHandle other_station;
  other_station.Open(path.c_str(), FileHandle::kShareDenyNone);
  LockOwner holder("Station 2"), bounded_owner("Verbindung"), patient_owner("Programm");
  ASSERT_EQ(other_station.FLock(0, &holder), 0);

  std::atomic<bool> patient_done{false};
  int patient_result = -1;
  std::thread patient([&] {
    patient_result = patient_file->Lock(0, &patient_owner);
    patient_done = true;
  });
  int bounded_result = -1;
  bool bound_seen_by_patient = true;
  std::thread bounded([&] {
    const qvtdb::LockWaitBound bound(std::chrono::milliseconds(50));
    bounded_result = bounded_file->Lock(0, &bounded_owner);
  });
  std::thread look([&] { bound_seen_by_patient = qvtdb::CurrentLockWaitBound().has_value(); });
  bounded.join();
  look.join();
  EXPECT_EQ(bounded_result, 1);
  EXPECT_FALSE(bound_seen_by_patient);
  EXPECT_FALSE(patient_done);  // the lock is still held: the unbounded wait goes on

  ASSERT_EQ(other_station.FUnlock(0, &holder), 0);
  patient.join();
  EXPECT_EQ(patient_result, 0);
  EXPECT_EQ(patient_file->Unlock(&patient_owner), 0);
  other_station.Close();
}

}  // namespace
