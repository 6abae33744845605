// Connections of the table server on threads of their own, writing and reading one table
// at once: each connection's table object works over file objects of its own, the table's
// gate orders writers and readers, and no insert is lost or half made (under
// ThreadSanitizer: no data race among connections, their files and the engine's
// process-wide state). The requests are served as from the network, only their answers
// are dropped; the table is checked afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_protocol.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "table_server/server_shared.h"
#include "table_server/table_connection.h"

namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kPerConnection = 60;  // sanitizers slow every step; a race shows early anyway
#else
constexpr int kPerConnection = 300;
#endif
constexpr int kWriters = 4;
constexpr int kReaders = 4;
constexpr int kPresent = 200;  // customers 1..200 before the connections start

// The requests of one connection, as its client sends them after the logon: a service,
// the open of table AA (handle 1), `body`, the log-off.
class RequestStream {
 public:
  RequestStream() : out_(file_) {
    out_ << SocketCmd{tblproto::kServiceRequest, tblproto::kServiceRequestWord}
         << SString("QVTDB-TEST");
    out_ << SocketCmd{tblproto::kOpen, 1} << SString("") << SString("") << SString("AA")
         << std::int32_t{0};
  }
  persistent_store& Out() { return out_; }
  // Ends the stream and serves it on a connection of `shared`.
  void ServeOn(tblserver::ServerShared& shared) {
    out_ << SocketCmd{tblproto::kLogoff, 0};
    QVTMemFile copy;
    void* bytes = std::malloc(file_.Size());  // the memory file takes it over
    std::memcpy(bytes, file_.Data(), file_.Size());
    copy.Attach(bytes, file_.Size());
    persistent_QVTMemFile in(copy);
    tblserver::TableConnection connection(shared, nullptr);
    while (in.BytesLeft() > 0 && connection.Serve(in)) {
    }
  }

 private:
  QVTMemFile file_;
  persistent_QVTMemFile out_;
};

TEST(TableServerThreads, WritersAndReadersOfOneTableSideBySideLoseNothing) {
  SetQVTDBServerFlag();
  ld_init(0, nullptr, nullptr, nullptr, 0, 250);
  tabletest::Installation inst;
  tblserver::ServerConfig config;
  config.data_root = inst.Folder();
  config.secret = "threads";
  tblserver::ServerShared shared(config);

  const SString folder((inst.Folder() + "/").c_str());
  QVTFile table;
  table.TBLOpen(folder, folder, folder, "AA");
  for (int nr = 1; nr <= kPresent; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");

  // Record images and keys built by a table object, before the threads start.
  std::vector<RequestStream> streams(kWriters + kReaders);
  const auto length = static_cast<std::size_t>(table.Definition().BufferLength());
  for (int w = 0; w < kWriters; ++w) {
    persistent_store& out = streams[static_cast<std::size_t>(w)].Out();
    for (int i = 0; i < kPerConnection; ++i) {
      const int nr = 1000 * (w + 1) + i;
      table.clearbuf();
      tabletest::SetCustomer(table, nr, tabletest::NameFor(nr), "Neu");
      out << SocketCmd{tblproto::kClear, 0} << std::int32_t{1};
      out << SocketCmd{tblproto::kWrite, 0} << std::int32_t{1};
      out.write(table.Buffer().RecordPointer(), length, 1);
      out << std::int64_t{0};
    }
  }
  for (int r = 0; r < kReaders; ++r) {
    persistent_store& out = streams[static_cast<std::size_t>(kWriters + r)].Out();
    for (int i = 0; i < kPerConnection; ++i) {
      const std::string key = tabletest::Key1(table, 1 + (i * 7 + r) % kPresent);
      out << SocketCmd{tblproto::kRead, 0} << std::int32_t{1} << std::int32_t{1}
          << static_cast<std::int32_t>(key.size());
      out.write(key.data(), key.size(), 1);
      out << std::int64_t{0} << std::int32_t{0};
    }
  }
  table.Close();

  std::vector<std::thread> threads;
  for (RequestStream& stream : streams) {
    threads.emplace_back([&] {
      try {
        stream.ServeOn(shared);
      } catch (const QVTError& error) {
        ADD_FAILURE() << error.ErrorText().GetData();
      } catch (const tblserver::ProtocolViolation& violation) {
        ADD_FAILURE() << violation.why;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  QVTFile check;
  check.TBLOpen(folder, folder, folder, "AA");
  std::vector<int> expected;
  for (int nr = 1; nr <= kPresent; ++nr) expected.push_back(nr);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kPerConnection; ++i) expected.push_back(1000 * (w + 1) + i);
  EXPECT_EQ(tabletest::ScanNrs(check, 1), expected);
  std::vector<int> byName = tabletest::ScanNrs(check, 2);
  std::sort(byName.begin(), byName.end());
  EXPECT_EQ(byName, expected);
  for (int w = 0; w < kWriters; ++w) {
    const int nr = 1000 * (w + 1) + kPerConnection - 1;
    ASSERT_EQ(check.Read(1, tabletest::Key1(check, nr).data(), 0), 0);
    EXPECT_EQ(tabletest::NameOf(check), tabletest::NameFor(nr));
    EXPECT_EQ(tabletest::OrtOf(check), "Neu");
  }
  check.Close();
}

}  // namespace
