// A lock that another client (the whole-file lock) or a local program (the header lock,
// inside its transaction) holds without end keeps a client's write waiting only for a
// bounded time: the write fails with the engine's "Record nicht gesperrt", the connection
// and the table stay usable, and once the lock is released the same write goes through.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"
#include "table_server/tests/server_client_root.h"
#include "testsupport/child_process.h"
#include "testsupport/table_server_process.h"

namespace {

using testsupport::TableServerProcess;

void LockWaitConnect(int port) { TBLServConnect("127.0.0.1", std::to_string(port).c_str()); }

struct LockWaitClientMode {
  ~LockWaitClientMode() {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }
};

}  // namespace

// args: port. Reads customer 1 of AA, locks the whole file (position 0) and holds it until
// a line arrives on its input; then releases it.
QVT_TEST_CHILD(whole_file_lock_holder) {
  servertest::UseServerRoot();
  try {
    LockWaitConnect(std::stoi(args.at(0)));
    QVTFile table;
    table.Open("AA");
    if (table.Read(1, tabletest::Key1(table, 1).data(), 0) != 0) return 2;
    if (table.Locks().Lock(0) != 0) return 3;
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    table.Locks().UnLock(0);
    std::printf("released\n");
    std::fflush(stdout);
    std::getline(std::cin, line);
    table.Close();
    TBLServLogoff();
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  return 0;
}

// args: the installation folder. Opens AA as a local program (no server) and holds its
// header lock inside a transaction until a line arrives on its input.
QVT_TEST_CHILD(local_header_lock_holder) {
  tabletest::Installation::UsePaths(args.at(0));
  try {
    QVTFile table;
    table.Open("AA");
    table.Locks().d_trans_on();
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    table.Locks().d_trans_off();
    std::printf("released\n");
    std::fflush(stdout);
    std::getline(std::cin, line);
    table.Close();
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  return 0;
}

struct Holder {
  const char* child;
  bool givenPort;  // else the installation folder
  // Whether reads go on meanwhile: a local transaction holds the index file's lock too,
  // so a read by key is refused in time as the write is.
  bool readsMeanwhile;
};

class TableServerLockWait : public ::testing::TestWithParam<Holder> {};

TEST_P(TableServerLockWait, AWriteUnderTheHeldLockFailsInTimeThenSucceeds) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  LockWaitClientMode mode;
  servertest::UseServerRoot();
  LockWaitConnect(server.Port());
  QVTFile table;
  table.Open("AA");
  tabletest::Insert(table, 1, "Erster", "Ort1");

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  const std::string arg = GetParam().givenPort ? std::to_string(server.Port()) : inst.Folder();
  auto holder =
      platform::ChildProcess::Start(testsupport::ChildArgv(GetParam().child, {arg}), options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "holding");

  // The answer comes back on its own (the server's bound, not this test, ends the wait).
  std::string refusal;
  try {
    tabletest::Insert(table, 2, "Zweiter", "Ort2");
  } catch (const QVTError& error) {
    refusal = error.ErrorText().GetData();
  }
  EXPECT_NE(refusal.find("Record nicht gesperrt"), std::string::npos) << refusal;
  if (GetParam().readsMeanwhile) {
    EXPECT_EQ(table.Read(1, tabletest::Key1(table, 1).data(), 0), 0);
  } else {
    EXPECT_THROW((void)table.Read(1, tabletest::Key1(table, 1).data(), 0), QVTError);
  }

  ASSERT_TRUE(holder->WriteInput("release\n"));
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "released");
  // The same connection and table object go on: the retried write goes through.
  tabletest::Insert(table, 2, "Zweiter", "Ort2");
  EXPECT_EQ(tabletest::ScanNrs(table, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(tabletest::ScanNrs(table, 2), (std::vector<int>{1, 2}));

  ASSERT_TRUE(holder->WriteInput("end\n"));
  ASSERT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Holders, TableServerLockWait,
                         ::testing::Values(Holder{"whole_file_lock_holder", true, true},
                                           Holder{"local_header_lock_holder", false, false}),
                         [](const auto& row) {
                           return std::string(row.param.givenPort ? "OtherClient"
                                                                   : "LocalProgram");
                         });
