// The data layer's set-up: what ld_init stores, the shared-buffer rule, and the
// definition cache with ClearDBMap.
#include "Qvtdb/data_layer.h"

#include <gtest/gtest.h>

#include "Qvtdb/files/file_handle.h"

namespace {

int RecordWait(LFile*, std::int64_t, const LockOwner*) { return 0; }
int TableWait(QVTFile*, std::int64_t) { return 0; }

TEST(DataLayer, LdInitStoresTheCallBacksAndLimits) {
  EXPECT_EQ(FileHandle::MaxHandles(), 60);
  ld_init(0, nullptr, &RecordWait, &TableWait, 1, 120);
  EXPECT_EQ(qvtdb::RecordLockWaitCallback(), &RecordWait);
  EXPECT_EQ(qvtdb::TableLockWaitCallback(), &TableWait);
  EXPECT_EQ(qvtdb::SharedBufferFlag(), 0);  // only the table server shares its buffer
  EXPECT_EQ(FileHandle::MaxHandles(), 120);
  ld_init(0, nullptr, nullptr, nullptr, 0, 60);
  EXPECT_EQ(qvtdb::RecordLockWaitCallback(), nullptr);
  EXPECT_EQ(qvtdb::TransactionSemaphore().Maximum(), 10000);
}

TEST(DataLayer, ClearDBMapEmptiesTheDefinitionCache) {
  ClearDBMap();  // on an empty cache: nothing happens
  EXPECT_EQ(qvtdb::CachedDefinitionCount(), 0);
  const auto stored = qvtdb::CacheDefinition("QVT1AA00", std::make_unique<QVTMemFile>());
  qvtdb::CacheDefinition("qvt1aa00", std::make_unique<QVTMemFile>());  // names are bytes
  EXPECT_EQ(qvtdb::FindCachedDefinition("QVT1AA00"), stored);
  EXPECT_EQ(qvtdb::CachedDefinitionCount(), 2);
  ClearDBMap();
  EXPECT_EQ(qvtdb::FindCachedDefinition("QVT1AA00"), nullptr);
  EXPECT_EQ(qvtdb::CachedDefinitionCount(), 0);
}

}  // namespace
