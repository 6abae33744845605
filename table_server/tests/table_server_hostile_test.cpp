// The table server program under hostile load: thread and descriptor limits reached by
// idle connections, a logon sent byte by byte, a transaction that never ends, symbolic
// links inside the data root, writes far behind a file's end, and a served file cut short
// by another program. In every case the server stays up and serves the next client.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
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

// A client of the test process through the server, in local mode again at its end.
struct ServedClient {
  explicit ServedClient(int port) {
    servertest::UseServerRoot();
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
  }
  ~ServedClient() {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }
};

// Opens table AA through the server, writes a customer and reads it back by key 1.
void ServeOneCustomer(int port, int nr) {
  ServedClient client(port);
  QVTFile table;
  table.Open("AA");
  tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
  const std::vector<int> nrs = tabletest::ScanNrs(table, 1);
  EXPECT_NE(std::find(nrs.begin(), nrs.end(), nr), nrs.end());
  table.Close();
}

// Runs /usr/bin/prlimit on the server process: the limits of a process can be lowered
// from outside, whoever runs it.
void LowerLimit(int pid, const std::string& limit) {
  auto child = platform::ChildProcess::Start({"prlimit", "--pid", std::to_string(pid), limit});
  ASSERT_TRUE(child.has_value());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(child->ExitCode(), 0) << "prlimit " << limit;
}

// The address space the process has reserved now, in bytes.
std::int64_t AddressSpaceOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  }
  return 0;
}

// A plain connection that sends nothing after the greeting.
std::unique_ptr<SSocket> IdleConnection(int port) {
  auto socket = std::make_unique<SSocket>();
  if (socket->Connect("127.0.0.1", static_cast<std::uint16_t>(port)) != 0) return nullptr;
  return socket;
}

struct LimitCase {
  const char* name;
  bool address_space;  // else descriptors
};

class ServerLimits : public ::testing::TestWithParam<LimitCase> {};

// Idle connections beyond what the server's limits allow (each holds a descriptor and a
// thread until its logon deadline): the connections the server cannot take are refused or
// wait, and once the idle ones are dropped a real client is served.
TEST_P(ServerLimits, IdleConnectionsBeyondTheLimitLeaveTheServerServing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  if (GetParam().address_space) GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
  tabletest::Installation inst;
  // Connections still logging on are not capped here: the process's limits are.
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret,
                            "LOGONTIME = 2\nMAXLOGONS = 1000\nMAXLOGONSPERPEER = 1000\n");
  ASSERT_NE(server.Port(), 0);
  ServeOneCustomer(server.Port(), 1);  // the table's files are open: they count too
  if (GetParam().address_space) {
    // Room for a few thread stacks only.
    const std::int64_t now = AddressSpaceOf(server.Pid());
    ASSERT_GT(now, 0);
    LowerLimit(server.Pid(), "--as=" + std::to_string(now + (std::int64_t{128} << 20)));
  } else {
    LowerLimit(server.Pid(), "--nofile=40:40");
  }
  std::vector<std::unique_ptr<SSocket>> idle;
  for (int i = 0; i < 60; ++i) {
    if (auto socket = IdleConnection(server.Port())) idle.push_back(std::move(socket));
  }
  EXPECT_GT(idle.size(), 30u);
  // A refused client comes again, as a user would; the idle ones go at their deadline.
  std::string failure = "never tried";
  for (int attempt = 0; attempt < 100 && !failure.empty(); ++attempt) {
    try {
      ServeOneCustomer(server.Port(), 2);
      failure.clear();
    } catch (const QVTError& error) {
      failure = error.ErrorText().GetData();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the client's own pace
    }
  }
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(server.Running());
}

INSTANTIATE_TEST_SUITE_P(Hostile, ServerLimits,
                         ::testing::Values(LimitCase{"Descriptors", false},
                                           LimitCase{"Threads", true}),
                         [](const auto& limit) { return std::string(limit.param.name); });

// A flood of connections that never log on, from several addresses, beyond what the
// server serves at once: a real client that comes now and then is served at once each
// time, since the connections still logging on are capped per address and in all and the
// oldest of them make room for a new one.
TEST(ServerFlood, ARealClientIsServedDuringAFloodOfConnections) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret,
                            "LOGONTIME = 60\nMAXCONNECTIONS = 64\nMAXPERPEER = 16\n"
                            "MAXLOGONS = 32\nMAXLOGONSPERPEER = 4\n");
  ASSERT_NE(server.Port(), 0);
  std::mutex mutex;
  std::condition_variable progress;
  int flooded = 0;  // guarded by mutex
  bool stop = false;
  std::thread flood([&] {
    std::vector<std::unique_ptr<SSocket>> open;
    // One new connection a millisecond: two and a half times the rate of 2000 in 5 s.
    constexpr std::chrono::microseconds kFloodPace{1000};
    auto next = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
      {
        std::lock_guard<std::mutex> guard(mutex);
        if (stop) break;
      }
      auto socket = std::make_unique<SSocket>();
      // 127.0.0.2 to .6: five addresses of this machine.
      const std::string from = "127.0.0." + std::to_string(2 + i % 5);
      next += kFloodPace;
      std::this_thread::sleep_until(next);
      if (socket->Bind(0, from.c_str()) != 0 ||
          socket->Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port())) != 0) {
        std::lock_guard<std::mutex> guard(mutex);
        stop = true;  // the round waiting for it fails
        progress.notify_all();
        break;
      }
      open.push_back(std::move(socket));
      if (open.size() > 200) {  // the flood's own descriptors are bounded too
        open.front()->CloseHandle();
        open.erase(open.begin());
      }
      std::lock_guard<std::mutex> guard(mutex);
      ++flooded;
      progress.notify_all();
    }
    for (auto& socket : open) socket->CloseHandle();
  });
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    {
      // Each round comes after another 100 connections of the flood.
      std::unique_lock<std::mutex> guard(mutex);
      const int until = round * 100;
      if (!progress.wait_for(guard, std::chrono::seconds(60),
                             [&] { return flooded >= until || stop; }) ||
          stop) {
        ADD_FAILURE() << "the flood could not connect (" << flooded << " connections)";
        break;  // the flood thread is ended below
      }
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(ServeOneCustomer(server.Port(), round));
    // A second in the ordinary case; the bound allows for a machine busy with other tests.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
  {
    std::lock_guard<std::mutex> guard(mutex);
    stop = true;
  }
  flood.join();
  EXPECT_TRUE(server.Running());
}

// True when the server ends the connection (a read fails) within the socket's time-out;
// a greeting sent before is passed over.
bool EndedByServer(SSocket& socket) {
  try {
    for (std::size_t i = 0; i <= tblproto::kGreetingLength + 2; ++i) {
      char byte = 0;
      socket.Read(&byte, 1);
    }
    return false;
  } catch (const QVTError&) {
    return true;
  }
}

// Clients that have sent their whole logon line are not ended by a flood of connections
// from their own address that the server meets before it has read their lines: the
// server is held while the lines and the flood arrive and finds them all at once when it
// goes on. The flood makes room for itself among its own connections (or is refused while
// the clients' lines wait to be read), and every client is served.
TEST(ServerFlood, ClientsThatSentTheirLogonOutlastAFloodFromTheirAddress) {
  constexpr int kClients = 16;  // as many as may log on at once from one address
  constexpr int kFlood = 48;
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret,
                            "LOGONTIME = 60\nMAXCONNECTIONS = 256\nMAXPERPEER = 128\n"
                            "MAXLOGONS = 128\nMAXLOGONSPERPEER = " + std::to_string(kClients) + "\n");
  ASSERT_NE(server.Port(), 0);
  const std::uint16_t port = static_cast<std::uint16_t>(server.Port());
  const char* address = "127.0.0.9";
  std::vector<std::unique_ptr<SSocket>> clients;
  std::vector<std::string> challenges;
  for (int i = 0; i < kClients; ++i) {
    auto client = std::make_unique<SSocket>();
    ASSERT_EQ(client->Bind(0, address), 0);
    ASSERT_EQ(client->Connect("127.0.0.1", port), 0);
    char greeting[20];
    client->ReadLine(greeting, 19);
    challenges.push_back(std::string(greeting).substr(5));
    clients.push_back(std::move(client));
  }
  std::vector<std::unique_ptr<SSocket>> flood;
  {
    // The system completes the connections of a held server in its backlog.
    ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
    struct Resume {
      int pid;
      ~Resume() { ::kill(pid, SIGCONT); }
    } resume{server.Pid()};
    for (int i = 0; i < kClients; ++i) {
      const std::string proof = tblproto::LogonProof(TableServerProcess::kSecret, challenges[static_cast<std::size_t>(i)]);
      clients[static_cast<std::size_t>(i)]->WriteLine(("QVTC:1:" + proof).c_str());
    }
    for (int i = 0; i < kFlood; ++i) {
      auto socket = std::make_unique<SSocket>();
      ASSERT_EQ(socket->Bind(0, address), 0);
      ASSERT_EQ(socket->Connect("127.0.0.1", port), 0);
      socket->SetTimeout(std::chrono::seconds(60));
      flood.push_back(std::move(socket));
    }
  }
  // The oldest of the flood are ended, refused or made room for (well before their reads'
  // time-out): the server has taken the whole flood then.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFlood - kClients; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(EndedByServer(*flood[static_cast<std::size_t>(i)]));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
  for (int i = 0; i < kClients; ++i) {
    SCOPED_TRACE(i);
    persistent_Socket store(*clients[static_cast<std::size_t>(i)], 8000);
    std::int32_t id = 0;
    try {
      store << SocketCmd{tblproto::kServiceRequest, tblproto::kServiceRequestWord} << SString("QVTDB-AA");
      store.Flush();
      store >> id;
    } catch (const QVTError& error) {
      ADD_FAILURE() << "the server ended the client: " << error.ErrorText().GetData();
    }
    EXPECT_NE(id, 0) << "the client was served";
  }
  for (auto& socket : flood) socket->CloseHandle();
  EXPECT_TRUE(server.Running());
}

// The logon of a client that has been greeted and not yet answered, and the requests of
// one logged on from the flood's own address, outlast a flood from one address that fills
// the server's room for connections still logging on: the flood makes room among its own.
TEST(ServerFlood, AFloodMakesRoomAmongItsOwnConnections) {
  constexpr int kFlood = 24;
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret,
                            "LOGONTIME = 60\nMAXCONNECTIONS = 256\nMAXPERPEER = 128\n"
                            "MAXLOGONS = 8\nMAXLOGONSPERPEER = 128\n");
  ASSERT_NE(server.Port(), 0);
  const std::uint16_t port = static_cast<std::uint16_t>(server.Port());
  const auto connect = [&](const char* address, std::string* challenge) {
    auto socket = std::make_unique<SSocket>();
    EXPECT_EQ(socket->Bind(0, address), 0);
    EXPECT_EQ(socket->Connect("127.0.0.1", port), 0);
    socket->SetTimeout(std::chrono::seconds(60));
    if (challenge != nullptr) {
      char greeting[20] = {};
      socket->ReadLine(greeting, 19);
      *challenge = std::string(greeting).substr(5);
    }
    return socket;
  };
  const auto served = [](SSocket& socket) {
    persistent_Socket store(socket, 8000);
    std::int32_t id = 0;
    try {
      store << SocketCmd{tblproto::kServiceRequest, tblproto::kServiceRequestWord} << SString("QVTDB-AA");
      store.Flush();
      store >> id;
    } catch (const QVTError& error) {
      ADD_FAILURE() << "the server ended the client: " << error.ErrorText().GetData();
    }
    return id != 0;
  };
  const char* flooding = "127.0.0.13";
  std::string challenge;
  std::unique_ptr<SSocket> neighbour = connect(flooding, &challenge);
  neighbour->WriteLine(("QVTC:1:" + tblproto::LogonProof(TableServerProcess::kSecret, challenge)).c_str());
  ASSERT_TRUE(served(*neighbour));
  std::unique_ptr<SSocket> slow = connect("127.0.0.12", &challenge);  // greeted, answers later
  std::vector<std::unique_ptr<SSocket>> flood;
  for (int i = 0; i < kFlood; ++i) flood.push_back(connect(flooding, nullptr));
  // The oldest of the flood are ended to make room for the newest.
  for (int i = 0; i < kFlood - 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(EndedByServer(*flood[static_cast<std::size_t>(i)]));
  }
  slow->WriteLine(("QVTC:1:" + tblproto::LogonProof(TableServerProcess::kSecret, challenge)).c_str());
  EXPECT_TRUE(served(*slow)) << "the slow client's logon was kept";
  EXPECT_TRUE(served(*neighbour)) << "the logged-on client's place was kept";
  for (auto& socket : flood) socket->CloseHandle();
  EXPECT_TRUE(server.Running());
}

// Sends bytes until a write fails (the server closed the connection); the seconds that took,
// or a large number when the server never closed within the bound.
double SecondsUntilClosed(SSocket& socket, const std::string& bytes, std::chrono::milliseconds pace) {
  const auto start = std::chrono::steady_clock::now();
  try {
    for (int round = 0; round < 200; ++round) {
      for (const char c : bytes) {
        socket.Write(&c, 1);
        if (pace.count() > 0) std::this_thread::sleep_for(pace);  // the slow client itself
      }
    }
  } catch (const QVTError&) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return 1e9;
}

// A logon sent one byte at a time is dropped at the logon's one deadline; a logon line
// that runs on past its length is dropped at once.
TEST(ServerLogon, ASlowOrEndlessLogonIsDropped) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret, "LOGONTIME = 2\n");
  {
    SSocket slow;
    ASSERT_EQ(slow.Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port())), 0);
    char greeting[20];
    slow.ReadLine(greeting, 19);
    EXPECT_LT(SecondsUntilClosed(slow, "QVTC:1:", std::chrono::milliseconds(250)), 15.0);
  }
  {
    SSocket endless;
    ASSERT_EQ(endless.Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port())), 0);
    char greeting[20];
    endless.ReadLine(greeting, 19);
    const std::string line(1000, 'Q');
    endless.Write(line.data(), line.size());
    endless.SetTimeout(std::chrono::seconds(15));
    char byte = 0;
    EXPECT_THROW(endless.Read(&byte, 1), QVTError);  // closed, not waiting for a line end
  }
  EXPECT_TRUE(server.Running());
  ServeOneCustomer(server.Port(), 1);
}

// A transaction that does not end (the transaction_holder child of table_server_test.cpp)
// makes another client's open of its table fail after the server's wait, with an error that says so,
// instead of hanging.
TEST(ServerTransactions, AStalledTransactionMakesAnOpenFailNotHang) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder(), TableServerProcess::kSecret,
                            "TRANSACTIONWAIT = 1\nTRANSACTIONIDLE = 600\n");
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto holder = platform::ChildProcess::Start(
      testsupport::ChildArgv("transaction_holder", {std::to_string(server.Port())}), options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "holding");
  {
    ServedClient client(server.Port());
    QVTFile table;
    try {
      table.Open("AA");
      ADD_FAILURE() << "opened during another client's transaction";
    } catch (const QVTError& error) {
      EXPECT_NE(std::string(error.ErrorText().GetData()).find(tblproto::kTransactionWaitText),
                std::string::npos)
          << error.ErrorText().GetData();
    }
  }
  ASSERT_TRUE(holder->WriteInput("go\n"));
  ASSERT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder->ExitCode(), 0);
  ServeOneCustomer(server.Port(), 1);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record file and definitions inside the root that are symbolic links to files outside
// it, and a path list that puts a table's files outside: the open is refused, the outside
// files keep their bytes (and none is made there), and the error says nothing of them.
TEST(ServerLinks, SymbolicLinksInsideTheRootAreNotFollowed) {
  tabletest::Installation inst;
  testsupport::TempDir outside;
  TableServerProcess server(inst.Folder());
  ServeOneCustomer(server.Port(), 1);  // creates the table's files
  server.Kill();  // no open file of the table is left in the server

  const std::string records = inst.File("QVT1AA00.REL");
  const std::string moved = outside.File("QVT1AA00.REL");
  std::filesystem::rename(records, moved);
  std::filesystem::create_symlink(moved, records);
  const std::string secret = outside.File("geheim.txt");
  std::ofstream(secret) << "GEHEIMER INHALT " << std::string(3000, 'x');
  std::filesystem::copy_file(inst.File("AA.DB"), inst.File("BB.DB"));
  std::filesystem::remove(inst.File("BB.DB"));
  std::filesystem::create_symlink(secret, inst.File("BB.DB"));
  // A valid definition outside, named by a link: the one a reader could make use of.
  std::filesystem::copy_file(inst.File("AA.DB"), outside.File("CC.DB"));
  std::filesystem::create_symlink(outside.File("CC.DB"), inst.File("CC.DB"));
  std::filesystem::copy_file(inst.File("AA.DB"), inst.File("DD.DB"));
  std::ofstream(inst.File("Pfade.cfg")) << "DD," << outside.path() << "/\r\n";
  const std::string recordsBefore = FileText(moved);

  server.Restart();
  ServedClient client(server.Port());
  for (const char* name : {"AA", "BB", "CC"}) {
    SCOPED_TRACE(name);
    QVTFile table;
    try {
      table.Open(name);
      tabletest::Insert(table, 2, "Zwei", "Ort");
      ADD_FAILURE() << "a link was followed";
    } catch (const QVTError& error) {
      const std::string text = error.ErrorText().GetData();
      EXPECT_EQ(text.find("GEHEIM"), std::string::npos) << text;
      EXPECT_EQ(text.find(outside.path()), std::string::npos) << text;
      // The outside file's size; the root's own folder name may hold the same digits.
      std::string withoutRoot = text;
      for (size_t at; (at = withoutRoot.find(inst.Folder())) != std::string::npos;)
        withoutRoot.erase(at, inst.Folder().size());
      EXPECT_EQ(withoutRoot.find("3016"), std::string::npos) << text;
      // A definition that is there but refused is not reported as missing.
      if (std::string(name) != "AA") {
        EXPECT_EQ(text.find("nicht gefunden"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(name) + ".DB"), std::string::npos) << text;
      }
    }
  }
  EXPECT_EQ(FileText(moved), recordsBefore);
  EXPECT_EQ(FileText(secret).substr(0, 15), "GEHEIMER INHALT");
  // The path list is the administrator's: its error may name the folder.
  QVTFile listed;
  EXPECT_THROW(listed.Open("DD"), QVTError);
  EXPECT_FALSE(std::filesystem::exists(outside.File("QVT1DD00.REL")));
}

std::string HostileLE32(std::int32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return b;
}
std::string HostileText(const std::string& s) {
  return HostileLE32(static_cast<std::int32_t>(s.size())) + (s.empty() ? "" : s + '\0');
}

// A name with a NUL byte would be checked only up to it: such a request ends the
// connection, and the server serves the next client.
TEST(ServerNames, ANameWithANulByteIsRefused) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  for (const std::string& request :
       {HostileLE32(49) + HostileLE32(10) + HostileText("QVTDB-AA") + HostileLE32(1000) +
            HostileLE32(1) + HostileText("") + HostileText("") +
            HostileText(std::string("AA\0/../x", 9)) + HostileLE32(0),
        HostileLE32(51) + HostileLE32(0) + HostileText(std::string("Daten\0/..", 10))}) {
    SSocket raw;
    ASSERT_EQ(raw.Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port())), 0);
    char greeting[20] = {};
    raw.ReadLine(greeting, 19);
    const std::string challenge = std::string(greeting).substr(5);
    raw.WriteLine(("QVTC:1:" + tblproto::LogonProof(TableServerProcess::kSecret, challenge)).c_str());
    raw.Write(request.data(), request.size());
    raw.SetTimeout(std::chrono::seconds(15));
    char answer[8];
    // The service answer (4 bytes) may come first; the connection ends after it, long
    // before the read's time-out.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(raw.Read(answer, 8), QVTError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
  ServeOneCustomer(server.Port(), 1);
}

// Disk blocks of every file below the folder, in bytes.
std::int64_t DiskUsage(const std::string& folder) {
  std::int64_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st = {};
    if (::lstat(entry.path().c_str(), &st) == 0) bytes += static_cast<std::int64_t>(st.st_blocks) * 512;
  }
  return bytes;
}

// A client's write far behind the record file's end is refused, the file is not made
// sparse to there, and the writes after it (by anyone) reserve no disk for it.
TEST(ServerDisk, AWriteFarBehindTheEndLeavesTheDiskUsageBounded) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  ServedClient client(server.Port());
  QVTFile table;
  table.Open("AA");
  const std::int64_t first = tabletest::Insert(table, 1, "Eins", "Ort");
  for (const std::int64_t far : {std::int64_t{128} << 33, std::int64_t{128} << 50}) {
    SCOPED_TRACE(far);
    std::int64_t at = far;
    EXPECT_THROW(table.DWrite(&at), QVTError);
  }
  for (int nr = 2; nr < 50; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
  EXPECT_GT(first, 0);
  EXPECT_LT(DiskUsage(inst.Folder()), std::int64_t{32} << 20);
  EXPECT_LT(std::filesystem::file_size(inst.File("QVT1AA00.REL")), std::uintmax_t{32} << 20);
  EXPECT_EQ(tabletest::ScanNrs(table, 1).size(), 49u);
}

// A served record file cut short by another program while the server has it mapped: the
// client gets an error (never the server a SIGBUS), and the server goes on.
TEST(ServerDisk, AServedFileCutShortIsAnErrorForThatClient) {
  tabletest::Installation inst;
  TableServerProcess server(inst.Folder());
  {
    ServedClient client(server.Port());
    QVTFile table;
    table.Open("AA");
    for (int nr = 1; nr <= 200; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
    std::filesystem::resize_file(inst.File("QVT1AA00.REL"), 0);
    EXPECT_THROW(
        {
          for (int nr = 201; nr <= 400; ++nr)
            tabletest::Insert(table, nr, tabletest::NameFor(nr), "Ort");
        },
        QVTError);
  }
  EXPECT_TRUE(server.Running());
  SSocket next;
  ASSERT_EQ(next.Connect("127.0.0.1", static_cast<std::uint16_t>(server.Port())), 0);
  char greeting[20] = {};
  next.ReadLine(greeting, 19);
  EXPECT_EQ(std::string(greeting).substr(0, 5), "QVT1 ");
}

}  // namespace
