// Record, index and journal files are read and written through shared mappings: a table
// write in a grown table makes no read or write call (its locks are its only calls), and
// another open of the table sees every write at once. A seam that allows no mapping sees
// the reads and writes as calls, as before.
#include <gtest/gtest.h>

#include <string>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/file_call_counters.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/files/file_system_calls.h"

namespace {

class TableIoCounter : public platform::FileSystemCalls {
 public:
  explicit TableIoCounter(bool mayMap) : may_map_(mayMap) {}
  std::int64_t ReadAt(int f, void* d, std::size_t n, std::int64_t o) override {
    return ++reads, FileSystemCalls::ReadAt(f, d, n, o);
  }
  std::int64_t WriteAt(int f, const void* s, std::size_t n, std::int64_t o) override {
    return ++writes, FileSystemCalls::WriteAt(f, s, n, o);
  }
  bool MayMap() const override { return may_map_; }
  int reads = 0, writes = 0;

 private:
  bool may_map_;
};

std::string MappingOrt(int nr) { return "Ort " + std::to_string(nr % 97); }

TEST(TableMapping, WritesOfAGrownTableAreCopiesAndSeenByAnotherOpenAtOnce) {
  for (const bool mayMap : {true, false}) {
    SCOPED_TRACE(mayMap);
    tabletest::Installation inst;
    TableIoCounter counter(mayMap);
    platform::ScopedFileSystemCalls installed(&counter);
    QVTFile writer;
    ASSERT_EQ(writer.Open("AA"), 0);
    QVTFile reader;
    ASSERT_EQ(reader.Open("AA"), 0);
    // Past the first growth step of the record and index files.
    constexpr int kBefore = 1500;
    for (int nr = 0; nr < kBefore; ++nr)
      tabletest::Insert(writer, nr, tabletest::NameFor(nr), MappingOrt(nr));
    counter.reads = counter.writes = 0;
    constexpr int kMeasured = 200;
    for (int nr = kBefore; nr < kBefore + kMeasured; ++nr)
      tabletest::Insert(writer, nr, tabletest::NameFor(nr), MappingOrt(nr));
    if (mayMap) {
      EXPECT_EQ(counter.reads, 0);
      EXPECT_EQ(counter.writes, 0);
    } else {
      EXPECT_GE(counter.writes, 3 * kMeasured);  // slot, pages, header, journal
    }
    EXPECT_EQ(tabletest::ScanNrs(reader, 1).size(), static_cast<std::size_t>(kBefore + kMeasured));
    EXPECT_EQ(tabletest::ScanNrs(reader, 2).size(), static_cast<std::size_t>(kBefore + kMeasured));
    reader.Close();
    writer.Close();
  }
}

// Durable writes sync each file where they did when every write was a call: a sync writes
// back the pages changed through mappings too.
TEST(TableMapping, DurableWritesStillSyncTheJournalAndBothFiles) {
  tabletest::Installation inst;
  qvtdb_test::SyncCounter counter(/*mayMap=*/true);
  platform::ScopedFileSystemCalls installed(&counter);
  const bool was = qvtdb::DurableWrites();
  qvtdb::SetDurableWrites(true);
  {
    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    for (int nr = 0; nr < 20; ++nr)
      tabletest::Insert(table, nr, tabletest::NameFor(nr), MappingOrt(nr));
    table.Close();
  }
  qvtdb::SetDurableWrites(was);
  EXPECT_GE(counter.SyncsOf("JNL"), 20);
  EXPECT_GE(counter.SyncsOf("REL"), 20);
  EXPECT_GE(counter.SyncsOf("IDX"), 20);
}

}  // namespace
