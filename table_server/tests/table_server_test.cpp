// The table server program against real clients: refusals end only the refused
// connection, four writers at once lose nothing, and a server killed during writes comes
// back with whole tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/comm/persistent_socket.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_protocol.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/processes/process.h"
#include "table_server/tests/server_client_root.h"
#include "testsupport/child_process.h"
#include "testsupport/table_server_process.h"

namespace {

using testsupport::TableServerProcess;

void ConnectTo(int port) { TBLServConnect("127.0.0.1", std::to_string(port).c_str()); }

// The client process ends in local mode again.
struct ClientMode {
  ~ClientMode() {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }
};

// A raw connection that has read the greeting and answers it with `secret`.
struct RawClient {
  explicit RawClient(int port, const std::string& secret = TableServerProcess::kSecret) {
    EXPECT_EQ(socket.Connect("127.0.0.1", static_cast<std::uint16_t>(port)), 0);
    char greeting[20];
    socket.ReadLine(greeting, 19);
    const std::string challenge = std::string(greeting).substr(5);
    socket.WriteLine(("QVTC:1:" + tblproto::LogonProof(secret, challenge)).c_str());
  }
  // True when the server has closed the connection (a read fails).
  bool Refused() {
    try {
      char byte;
      socket.Read(&byte, 1);
      return false;
    } catch (const QVTError&) {
      return true;
    }
  }
  SSocket socket;
};

// Little-endian encoders of the test's own, so the expected bytes do not come from the
// code under test.
std::string LE32(std::int32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return b;
}
std::string LE64(std::int64_t v) { return LE32(static_cast<std::int32_t>(v)) + LE32(static_cast<std::int32_t>(v >> 32)); }
std::string Text(const std::string& s) { return LE32(static_cast<std::int32_t>(s.size())) + (s.empty() ? "" : s + '\0'); }
std::string Head(std::int32_t command, std::int32_t word) { return LE32(command) + LE32(word); }

TEST(TableServer, AnswerBytesOfEachKind) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  RawClient client(server.Port());
  client.socket.SetTimeout(std::chrono::seconds(10));  // a short answer fails, never hangs
  // Each row: request bytes, and the bytes the answer must begin with (its whole length
  // when `length` is 0).
  struct Row {
    const char* name;
    std::string request;
    std::string answer;
    std::size_t length;
  };
  const std::string record(63, '\0');
  const Row rows[] = {
      {"version", Head(52, 0), LE32(0) + LE32(7), 0},
      {"service request", Head(49, 10) + Text("QVTDB-AA"), LE32(1), 0},
      {"user name: no answer, the next request follows", Head(53, 0) + Text("anna") + Head(49, 10) + Text("QVTDB-AB"), LE32(2), 0},
      {"open without definition", Head(1000, 1) + Text("") + Text("") + Text("AA") + LE32(0),
       LE32(1) + LE32(1), 0},
      {"clear", Head(1002, 0) + LE32(1), LE32(1), 0},
      {"read: none", Head(1012, 1) + LE32(1) + LE32(1) + LE32(8) + "       5" + LE64(0) + LE32(0),
       LE32(1) + LE32(1) + LE64(0), 4 + 4 + 8 + 63},
      {"clear and read in one frame: both answers, in order",
       Head(1002, 1) + LE32(1) + Head(1012, 1) + LE32(1) + LE32(1) + LE32(8) + "       5" +
           LE64(0) + LE32(0),
       LE32(1) + LE32(1) + LE32(1) + LE64(0), 4 + 4 + 4 + 8 + 63},
      {"lock", Head(1004, 1) + LE32(1) + LE64(128) + LE32(0), LE32(1) + LE32(0), 0},
      {"unlock", Head(1009, 1) + LE32(1) + LE64(128), LE32(1), 0},
      {"error object", Head(1000, 2) + Text("") + Text("") + Text("ZZ") + LE32(0),
       LE32(0) + LE32(16) + std::string("class QVTError\0\0", 16) + std::string("\x01\0", 2), 0},
      {"close", Head(1001, 1) + LE32(1), LE32(1), 0},
      {"service release", Head(50, 1), LE32(1), 0},
      {"unknown service release", Head(50, 77), LE32(0), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    client.socket.Write(row.request.data(), row.request.size());
    if (std::string(row.name) == "error object") {
      std::string got(row.answer.size(), '\0');
      client.socket.Read(got.data(), got.size());
      EXPECT_EQ(got, row.answer);
      SString text;
      std::int32_t values[3];
      persistent_Socket rest(client.socket, 0);
      rest >> text >> values[0] >> values[1] >> values[2];
      EXPECT_NE(std::string(text.GetData()).find("ZZ"), std::string::npos) << text.GetData();
      continue;
    }
    const std::size_t length = row.length != 0 ? row.length : row.answer.size();
    std::string got(length, '\0');
    client.socket.Read(got.data(), got.size());
    EXPECT_EQ(got.substr(0, row.answer.size()), row.answer);
  }
  const std::string logoff = Head(48, 0);
  client.socket.Write(logoff.data(), logoff.size());
  EXPECT_TRUE(client.Refused());  // the server closes after the log-off
}

TEST(TableServer, RefusedClientsDoNotStopTheOthers) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  ClientMode mode;
  servertest::UseServerRoot();
  ConnectTo(server.Port());
  QVTFile table;
  table.Open("AA");
  tabletest::Insert(table, 1, "Erster", "Ort1");

  {
    RawClient wrongSecret(server.Port(), "falsch");
    EXPECT_TRUE(wrongSecret.Refused());
  }
  {
    RawClient garbage(server.Port());
    const std::string junk("\xFF\xFF\xFF\x7F\x01\x02\x03\x04 not a request");
    garbage.socket.Write(junk.data(), junk.size());
    EXPECT_TRUE(garbage.Refused());
  }
  {
    RawClient escaping(server.Port());
    persistent_Socket store(escaping.socket, 8000);
    store << SocketCmd{tblproto::kServiceRequest, tblproto::kServiceRequestWord}
          << SString("QVTDB-AA");
    std::int32_t id = 0;
    store >> id;
    ASSERT_NE(id, 0);
    store << SocketCmd{tblproto::kOpen, id} << SString("..\\..\\") << SString("..\\..\\etc\\")
          << SString("AA") << std::int32_t{1};
    store.Flush();
    EXPECT_TRUE(escaping.Refused());
  }
  {
    RawClient hugeText(server.Port());
    const std::string request =
        std::string("\x35\0\0\0\0\0\0\0", 8) + std::string("\x00\x00\x00\x7F", 4);  // 2 GB name
    hugeText.socket.Write(request.data(), request.size());
    EXPECT_TRUE(hugeText.Refused());
  }

  // The first client was served throughout.
  tabletest::Insert(table, 2, "Zweiter", "Ort2");
  EXPECT_EQ(tabletest::ScanNrs(table, 1), (std::vector<int>{1, 2}));
}

// args: port, first number, count. Inserts customers through the server.
QVT_TEST_CHILD(server_writer) {
  servertest::UseServerRoot();
  try {
    ConnectTo(std::stoi(args.at(0)));
    QVTFile table;
    table.Open("AA");
    const int first = std::stoi(args.at(1));
    const int count = std::stoi(args.at(2));
    for (int nr = first; nr < first + count; ++nr)
      tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
    table.Close();
    TBLServLogoff();
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  return 0;
}

TEST(TableServer, FourClientsWritingOneTableLoseNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const int kEach = 100;  // sanitizers slow every request down
#else
  const int kEach = 400;
#endif
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  std::vector<platform::ChildProcess> writers;
  for (int i = 0; i < 4; ++i) {
    auto child = platform::ChildProcess::Start(testsupport::ChildArgv(
        "server_writer",
        {std::to_string(server.Port()), std::to_string(1 + i * kEach), std::to_string(kEach)}));
    ASSERT_TRUE(child.has_value());
    writers.push_back(std::move(*child));
  }
  for (auto& writer : writers) {
    ASSERT_EQ(writer.Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(writer.ExitCode(), 0);
  }
  ClientMode mode;
  servertest::UseServerRoot();
  ConnectTo(server.Port());
  QVTFile table;
  table.Open("AA");
  std::vector<int> expected(4 * kEach);
  for (int i = 0; i < 4 * kEach; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(tabletest::ScanNrs(table, 1), expected);
  std::vector<int> byName = tabletest::ScanNrs(table, 2);
  std::sort(byName.begin(), byName.end());
  EXPECT_EQ(byName, expected);
}

// args: port. Holds a transaction on AA until a line arrives on its input.
QVT_TEST_CHILD(transaction_holder) {
  servertest::UseServerRoot();
  try {
    ConnectTo(std::stoi(args.at(0)));
    QVTFile table;
    table.Open("AA");
    table.Locks().d_trans_on();
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    table.Locks().d_trans_off();
    table.Close();
    TBLServLogoff();
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  return 0;
}

// Opens AA, writes customer 7 inside a transaction and stalls there; at each "poke" it
// reads the table (which keeps its connection from counting as idle) and says whether
// its connection still stands ("alive") or the server ended it ("ended"); "quit" ends it.
QVT_TEST_CHILD(transaction_staller) {
  servertest::UseServerRoot();
  try {
    ConnectTo(std::stoi(args.at(0)));
    QVTFile table;
    table.Open("AA");
    table.Locks().d_trans_on();
    tabletest::Insert(table, 7, "Sieben", "Ort");
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line) && line == "poke") {
      bool alive = true;
      try {
        alive = tabletest::ScanNrs(table, 1) == std::vector<int>{7};
      } catch (const QVTError&) {
        alive = false;
      }
      std::printf(alive ? "alive\n" : "ended\n");
      std::fflush(stdout);
    }
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
  std::_Exit(0);  // nothing more is sent: the connection is gone
}

// A client stalled inside a transaction keeps nobody from other tables; it is ended once it has sent nothing for the configured time, and what it
// wrote is gone.
TEST(TableServer, AStalledTransactionIsEndedAndRolledBackWhileOthersGoOn) {
  tabletest::Installation inst;
  std::filesystem::copy_file(inst.File("AA.DB"), inst.File("BB.DB"));
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret, "TRANSACTIONIDLE = 2\n");
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto staller = platform::ChildProcess::Start(
      testsupport::ChildArgv("transaction_staller", {std::to_string(server.Port())}), options);
  ASSERT_TRUE(staller.has_value());
  std::string line;
  ASSERT_TRUE(staller->ReadOutputLine(&line));
  ASSERT_EQ(line, "holding");
  auto poke = [&] {
    std::string answer;
    EXPECT_TRUE(staller->WriteInput("poke\n"));
    EXPECT_TRUE(staller->ReadOutputLine(&answer));
    return answer;
  };

  ClientMode mode;
  servertest::UseServerRoot();
  ConnectTo(server.Port());
  ASSERT_EQ(poke(), "alive");
  QVTFile other;
  other.Open("BB");
  tabletest::Insert(other, 1, "Eins", "Ort");
  EXPECT_EQ(tabletest::ScanNrs(other, 1), (std::vector<int>{1}));
  EXPECT_EQ(poke(), "alive") << "the other client waited for the stalled transaction";

  // The held table waits for the transaction, which ends with the stall.
  QVTFile held;
  held.Open("AA");
  EXPECT_EQ(tabletest::ScanNrs(held, 1), (std::vector<int>{}));
  EXPECT_EQ(poke(), "ended");
  ASSERT_TRUE(staller->WriteInput("quit\n"));
  ASSERT_EQ(staller->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(staller->ExitCode(), 0);
  tabletest::Insert(held, 2, "Zwei", "Ort");
  EXPECT_EQ(tabletest::ScanNrs(held, 1), (std::vector<int>{2}));
}

TEST(TableServer, ATransactionOfOneClientMakesTheOthersWaitNotFail) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  ClientMode mode;
  servertest::UseServerRoot();
  ConnectTo(server.Port());
  QVTFile table;
  table.Open("AA");
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto holder = platform::ChildProcess::Start(
      testsupport::ChildArgv("transaction_holder", {std::to_string(server.Port())}), options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "holding");

  std::atomic<bool> written{false};
  std::thread writer([&] {
    tabletest::Insert(table, 2, "Zwei", "Ort");  // answered "busy" until the holder ends
    written = true;
  });
  EXPECT_FALSE(written);
  ASSERT_TRUE(holder->WriteInput("go\n"));
  writer.join();
  ASSERT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_EQ(tabletest::ScanNrs(table, 1), (std::vector<int>{2}));
}

TEST(TableServer, KilledDuringWritesAndRestartedTheTableIsWhole) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  ClientMode mode;
  servertest::UseServerRoot();
  ConnectTo(server.Port());
  std::atomic<int> written{0};
  std::atomic<bool> stopped{false};
  std::string failure;  // the writer's, read after join
  {
    QVTFile table;
    table.Open("AA");
    std::thread writer([&] {
      try {
        for (int nr = 1;; ++nr) {
          tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
          written = nr;
        }
      } catch (const QVTError& error) {
        failure = error.ErrorText().GetData();
      }
      stopped = true;
    });
    while (written < 150 && !stopped) std::this_thread::yield();
    server.Kill();
    writer.join();
  }
  EXPECT_NE(failure.find("(): connection failure"), std::string::npos) << failure;

  server.Restart();
  ConnectTo(server.Port());
  QVTFile table;
  table.Open("AA");
  const std::vector<int> byNr = tabletest::ScanNrs(table, 1);
  std::vector<int> byName = tabletest::ScanNrs(table, 2);
  std::sort(byName.begin(), byName.end());
  EXPECT_EQ(byName, byNr);  // both key paths name the same records
  ASSERT_GE(static_cast<int>(byNr.size()), written.load());
  for (int nr = 1; nr <= written; ++nr) EXPECT_EQ(byNr[static_cast<std::size_t>(nr - 1)], nr);
}

}  // namespace
