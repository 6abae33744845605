// Round trips of a client through the table server: an insert and a lookup by key are one
// request each (the clear of the record buffer goes in the frame of the request after it,
// or not at all before a write, and no UnLock goes out for a table that never locked),
// while what the client sees stays as it was: a lookup that finds nothing answers the
// cleared buffer, and an UnLock after a Lock releases the lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "table_server/tests/server_client_root.h"
#include "testsupport/table_server_process.h"

namespace {

// The test process as a client of the server, in local mode again at its end.
struct RoundTripClient {
  explicit RoundTripClient(int port) {
    servertest::UseServerRoot();
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
  }
  ~RoundTripClient() {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }
};

class ServerRoundTrips : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testsupport::TableServerProcess>(inst_.Folder());
    client_ = std::make_unique<RoundTripClient>(server_->Port());
    table_.Open("AA");
  }
  void TearDown() override { table_.Close(); }

  // A lookup as a program makes it: clear the buffer, fill in the key, read by key 1.
  int LookUp(int nr) {
    table_.clearbuf();
    table_.Buffer().GetDBFields()[tabletest::kNr] = nr;
    return table_.Read(1, nullptr, 0);
  }

  tabletest::Installation inst_;
  std::unique_ptr<testsupport::TableServerProcess> server_;
  std::unique_ptr<RoundTripClient> client_;
  QVTFile table_;
};

TEST_F(ServerRoundTrips, AnInsertAndALookupAreOneRequestEach) {
  constexpr int kCount = 40;
  const std::uint64_t before = qvtdb::TableServerRequestsSent();
  for (int nr = 1; nr <= kCount; ++nr) tabletest::Insert(table_, nr, tabletest::NameFor(nr), "Ort");
  const std::uint64_t afterInserts = qvtdb::TableServerRequestsSent();
  for (int nr = 1; nr <= kCount; ++nr) {
    ASSERT_EQ(LookUp(nr), 0);
    EXPECT_EQ(tabletest::NameOf(table_), tabletest::NameFor(nr));
  }
  EXPECT_EQ(afterInserts - before, std::uint64_t{kCount});
  EXPECT_EQ(qvtdb::TableServerRequestsSent() - afterInserts, std::uint64_t{kCount});
}

TEST_F(ServerRoundTrips, ALookupThatFindsNothingAnswersTheClearedBuffer) {
  tabletest::Insert(table_, 5, "Fuenf", "Ort");
  ASSERT_EQ(LookUp(5), 0);
  ASSERT_EQ(tabletest::NameOf(table_), "Fuenf");
  EXPECT_NE(LookUp(99), 0);
  EXPECT_EQ(tabletest::NameOf(table_), "");  // not the record read before
}

TEST_F(ServerRoundTrips, AnUnLockAfterALockReleasesIt) {
  const std::int64_t position = tabletest::Insert(table_, 5, "Fuenf", "Ort");
  QVTFile other;
  other.Open("AA");
  ASSERT_EQ(LookUp(5), 0);
  ASSERT_EQ(other.Read(1, tabletest::Key1(other, 5).data(), 0), 0);
  EXPECT_EQ(table_.Locks().Lock(position), 0);
  EXPECT_NE(other.Locks().Lock(position), 0);
  table_.Locks().UnLock(position);
  EXPECT_EQ(other.Locks().Lock(position), 0);
  other.Locks().UnLock(position);
  other.Close();
}

}  // namespace
