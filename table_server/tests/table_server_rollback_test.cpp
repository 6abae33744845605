// A client killed (SIGKILL) inside a transaction through the table server: the server
// rolls the transaction back when the connection ends, so the table is exactly as before
// it, and a client that waited meanwhile goes on. A transaction that the client ended
// before it was killed stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"
#include "table_server/tests/server_client_root.h"
#include "testsupport/child_process.h"
#include "testsupport/table_server_process.h"

namespace {

using testsupport::TableServerProcess;

// The test process as a client of the server, in local mode again at its end.
struct RollbackClient {
  explicit RollbackClient(int port) {
    servertest::UseServerRoot();
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
  }
  ~RollbackClient() {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }
};

// Every record along both key paths: its position and fields, in key order.
std::vector<std::string> TableContents(QVTFile& table) {
  std::vector<std::string> rows;
  const char lowest[kMaxKeyLength + 1] = {};
  for (int k = 1; k <= 2; ++k) {
    for (int result = table.Read(k, lowest, 0, true); result == 0; result = table.ReadNext()) {
      rows.push_back(std::to_string(k) + ":" + std::to_string(table.GetCurrent()) + ":" +
                     std::to_string(tabletest::NrOf(table)) + ":" + tabletest::NameOf(table) +
                     ":" + tabletest::OrtOf(table));
    }
  }
  return rows;
}

constexpr int kFirstCustomers = 60;  // 1..60 before the transaction
constexpr int kInsertedFrom = 1000;  // inserted in it: enough to split index pages
constexpr int kInsertedCount = 400;

// args: port, "commit" or "hold". In one transaction on AA: customers 1-20 get another
// name (key 2 changes), 21-40 are deleted, 1000-1399 are inserted; with "commit" the
// transaction ends. Then "changed" goes out and the child waits to be killed.
QVT_TEST_CHILD(transaction_changer) {
  servertest::UseServerRoot();
  try {
    TBLServConnect("127.0.0.1", args.at(0).c_str());
    QVTFile table;
    table.Open("AA");
    table.Locks().d_trans_on();
    for (int nr = 1; nr <= 40; ++nr) {
      if (table.Read(1, tabletest::Key1(table, nr).data(), 0) != 0) return 2;
      if (nr <= 20) {
        table.Buffer().GetDBFields()[tabletest::kName] = "Umbenannt";
        table.Write();
      } else if (table.Delete() != 0) {
        return 3;
      }
    }
    for (int nr = kInsertedFrom; nr < kInsertedFrom + kInsertedCount; ++nr)
      tabletest::Insert(table, nr, tabletest::NameFor(nr), "Neu");
    if (args.at(1) == "commit") table.Locks().d_trans_off();
    std::printf("changed\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);  // killed before a line comes
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  return 0;
}

class ServerRollback : public ::testing::TestWithParam<bool> {};

TEST_P(ServerRollback, AClientKilledInsideATransactionLeavesTheTableAsBefore) {
  const bool committed = GetParam();
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  RollbackClient client(server.Port());
  QVTFile table;
  table.Open("AA");  // opens wait for other clients' transactions: open first
  for (int nr = 1; nr <= kFirstCustomers; ++nr)
    tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
  const std::vector<std::string> before = TableContents(table);

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto changer = platform::ChildProcess::Start(
      testsupport::ChildArgv("transaction_changer",
                             {std::to_string(server.Port()), committed ? "commit" : "hold"}),
      options);
  ASSERT_TRUE(changer.has_value());
  std::string line;
  ASSERT_TRUE(changer->ReadOutputLine(&line));
  ASSERT_EQ(line, "changed");

  // A reader that comes during the transaction is answered "busy" until it ends.
  std::vector<std::string> seenByWaiter;
  std::thread waiter([&] { seenByWaiter = TableContents(table); });
  ASSERT_TRUE(changer->Kill());
  changer->Wait();
  waiter.join();

  const std::vector<std::string> after = TableContents(table);
  EXPECT_EQ(seenByWaiter, after);
  std::vector<int> expectedNrs;
  for (int nr = committed ? 41 : 1; nr <= kFirstCustomers; ++nr) expectedNrs.push_back(nr);
  if (committed) {
    for (int nr = 1; nr <= 20; ++nr) expectedNrs.insert(expectedNrs.begin() + nr - 1, nr);
    for (int nr = kInsertedFrom; nr < kInsertedFrom + kInsertedCount; ++nr) expectedNrs.push_back(nr);
    ASSERT_EQ(table.Read(1, tabletest::Key1(table, 7).data(), 0), 0);
    EXPECT_EQ(tabletest::NameOf(table), "Umbenannt");
  } else {
    EXPECT_EQ(after, before);
  }
  EXPECT_EQ(tabletest::ScanNrs(table, 1), expectedNrs);

  // The files are sound beyond what a scan shows: the free list and the index take the
  // keys the killed transaction had written, and a new client opens the table.
  for (int nr = kInsertedFrom + kInsertedCount; nr < kInsertedFrom + kInsertedCount + 50; ++nr)
    tabletest::Insert(table, nr, tabletest::NameFor(nr), "Danach");
  if (!committed) {
    for (int nr = kInsertedFrom; nr < kInsertedFrom + 50; ++nr)
      tabletest::Insert(table, nr, tabletest::NameFor(nr), "Danach");
  }
  const std::size_t total = expectedNrs.size() + (committed ? 50 : 100);
  EXPECT_EQ(tabletest::ScanNrs(table, 1).size(), total);
  EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), total);
  QVTFile second;
  second.Open("AA");
  EXPECT_EQ(tabletest::ScanNrs(second, 2).size(), total);
  second.Close();
  table.Close();
  EXPECT_TRUE(server.Running());
}

INSTANTIATE_TEST_SUITE_P(TableServer, ServerRollback, ::testing::Values(false, true),
                         [](const auto& rollbackCase) {
                           return std::string(rollbackCase.param ? "Committed" : "RolledBack");
                         });

}  // namespace
