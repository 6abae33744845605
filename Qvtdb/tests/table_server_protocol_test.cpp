// The client's side of the table-server protocol, byte for byte, against a scripted
// server: the logon line, every request form with its answer form, "busy" answers,
// server error objects, a connection that breaks in the middle of a request, and one whose
// server sends more than the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_server_link.h"
#include "Qvtdb/tables/table_server_protocol.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"

namespace {

// Little-endian encoders of the test's own, so the expected bytes do not come from the
// code under test.
struct FrameBytes {
  std::string data;
  // Lowest byte first. The value is made unsigned before shifting so that negative numbers keep
  // their bit pattern. 1000 is 0x3E8 and becomes E8 03 00 00.
  FrameBytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The same order over eight bytes: 4711 is 0x1267 and becomes 67 12 followed by six zero bytes.
  FrameBytes& I64(std::int64_t v) {
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The length leaves out the closing zero byte, which is sent all the same: "Anna" is 04 00 00
  // 00, four letters and a zero, nine bytes in all. An empty string is the length 0 alone, without
  // a zero byte.
  FrameBytes& Str(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    if (!s.empty()) data.append(s).push_back('\0');
    return *this;
  }
  // Adds bytes with no length in front, for records, the definition and keys whose length the
  // caller has written already.
  FrameBytes& Raw(const std::string& s) {
    data += s;
    return *this;
  }
  FrameBytes& Head(std::int32_t command, std::int32_t service) { return I32(command).I32(service); }
};

// The scripted answers hand out these two numbers on opening, and the later table requests must
// bring them back. They differ so that a mix-up of service and handle shows.
constexpr std::int32_t kService = 5;
constexpr std::int32_t kHandle = 7;
// kProof is computed over exactly this text, so the two can only be changed together.
constexpr char kChallenge[] = "0123456789abcd";
// HMAC-SHA-256 of kChallenge under "GEHEIM-123", the upper-cased secret.
constexpr char kProof[] = "00a22afd9f8995afc31e130c261a55ac44f03616a11994dde1f28b149687fdb2";

// One exchange: the request the client must send and the answer the script gives.
struct Exchange {
  // Its length also decides how many bytes the server reads for this step.
  std::string request;
  std::string answer;
  bool close_instead = false;  // the server drops the connection instead of answering
};

// A server that greets, checks the logon line, answers the version request with 0.6
// and then plays the exchanges in order, recording what arrived.
class ScriptedServer {
 public:
  // Port 0 lets the system pick a free port, which Port() then reports. Binding and listening
  // happen here, before the serving thread exists, so a client can connect as soon as Play has
  // been called.
  ScriptedServer() {
    EXPECT_EQ(listener_.Bind(0, "127.0.0.1"), 0);
    EXPECT_EQ(listener_.Listen(1), 0);
  }
  // The listener is ended before the join because the thread may still be waiting in Accept when a
  // test stopped before connecting. After Finish the thread is no longer joinable and the join is
  // skipped.
  ~ScriptedServer() {
    listener_.Terminate();
    if (thread_.joinable()) thread_.join();
  }
  int Port() const { return listener_.LocalPort(); }

  // The script is stored before the thread starts, so the thread sees it without a lock. Call it
  // once per server: assigning to a thread that is still joinable ends the program.
  void Play(std::vector<Exchange> script) {
    script_ = std::move(script);
    thread_ = std::thread([this] { Serve(); });
  }
  // Waits until the script has been played or broken off. Only after this may a test read
  // logon_line and received, since the server thread writes them without a lock. It needs an
  // earlier Play, as joining a thread that never started throws.
  void Finish() { thread_.join(); }

  std::string logon_line;
  std::vector<std::string> received;

 private:
  void Serve() {
    SSocket peer(listener_);
    if (!listener_.Accept(peer)) return;
    try {
      peer.WriteLine((std::string("QVT1 ") + kChallenge).c_str());
      char line[200];
      // One byte of the buffer is held back for the closing zero.
      peer.ReadLine(line, sizeof line - 1);
      logon_line = line;
      // The version request is taken as eight bytes and not recorded, so received lines up index
      // by index with the script.
      char version[8];
      peer.Read(version, 8);
      // The two numbers 0 and 6 are what GetServerVersion() reports as 0.6.
      const std::string answer = FrameBytes().I32(0).I32(6).data;
      peer.Write(answer.data(), answer.size());
      for (const Exchange& step : script_) {
        // Only as many bytes are read as the script expects. If the client sends a longer request,
        // its tail is taken as the start of the next one, so the first differing entry is the one
        // to look at.
        std::string got(step.request.size(), '\0');
        peer.Read(got.data(), got.size());
        // Recorded before the connection can be dropped, so a step with close_instead counts as
        // received too.
        received.push_back(got);
        if (step.close_instead) {
          peer.CloseHandle();
          return;
        }
        peer.Write(step.answer.data(), step.answer.size());
      }
    } catch (const QVTError&) {
      // The client went away; the test's checks tell what was missing.
    }
    peer.CloseHandle();
  }

  SSocket listener_;
  std::thread thread_;
  std::vector<Exchange> script_;
};

class TableServerProtocol : public ::testing::Test {
 protected:
  // The secret is given in mixed case while kProof was made with the upper-cased one, so the logon
  // check also covers the upper-casing. The definition is built locally and kept as bytes, which
  // the scripted server sends in its answer to the first open.
  void SetUp() override {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "");
    qvtdb::SetTableServerSecret("Geheim-123");
    QVTFile design;
    tabletest::BuildCustomerDefinition(design);
    definition_ = tabletest::DefinitionImage(design);
  }
  // This state lives outside the fixture and would carry over into the next test, where
  // OpenExchanges counts on a client that still asks for the definition. TearDown runs before the
  // members are destroyed, so the client has hung up by the time the server's destructor joins its
  // thread, and a step still waiting for bytes can end.
  void TearDown() override {
    TBLServDisconnect();
    ClearQVTDBClientFlag();
    ClearDBMap();
  }

  // Play has to come first, because the logon needs the greeting line that the server thread
  // sends.
  void Connect() {
    ASSERT_EQ(TBLServConnect("127.0.0.1", std::to_string(server_.Port()).c_str()), 1);
  }

  // Service request, open with the definition, and the clearing of the buffer.
  std::vector<Exchange> OpenExchanges() const {
    // The service request goes to service 10 and is answered by the new service number alone, with
    // no status in front. The two answers after it begin with status 1. The final 1 in the open
    // request asks for the definition, which then follows the handle in the answer.
    return {
        {FrameBytes().Head(49, 10).Str("QVTDB-AA").data, FrameBytes().I32(kService).data},
        {FrameBytes().Head(1000, kService).Str("").Str("").Str("AA").I32(1).data,
         FrameBytes().I32(1).I32(kHandle).Raw(std::string(definition_.begin(), definition_.end())).data},
        {FrameBytes().Head(1002, kService).I32(kHandle).data, FrameBytes().I32(1).data},
    };
  }

  std::vector<unsigned char> definition_;
  tabletest::Installation inst_;
  ScriptedServer server_;
};

std::string RecordOf(QVTFile& table) {
  // Built with an explicit length, because a record may contain zero bytes.
  return std::string(table.Buffer().RecordPointer(), static_cast<std::size_t>(table.Definition().BufferLength()));
}

TEST_F(TableServerProtocol, LogonLineVersionAndEveryTableRequest) {
  // A record as the server sends it: customer 5 at position 4711.
  std::string record;
  {
    // Client mode is not on yet, so this table needs no server. It only serves to lay out a record
    // with the real definition.
    QVTFile scratch;
    scratch.Open("AA", true);
    scratch.AllocRecordBuffer(0);
    tabletest::SetCustomer(scratch, 5, "Fuenf", "Ort5");
    record = RecordOf(scratch);
  }
  const std::string key5 = "       5";  // key 1: NR, numeric, right-aligned in 8
  QVTFileInfo info;
  info.record_file.slot_count = 3;
  std::string infoBytes;
  {
    // The inner block ends the store before the bytes are taken from the memory file. serialize is
    // called directly here, whereas the error objects in the later tests are written with flush.
    QVTMemFile file;
    {
      persistent_QVTMemFile store(file);
      info.serialize(store, persistent::storing);
    }
    infoBytes.assign(reinterpret_cast<const char*>(file.Data()), file.Size());
  }

  SingleSelection filter;
  filter.kind = SingleSelection::kTextSearch;
  filter.flags = SingleSelection::kIgnoreCase;
  filter.value = "Meier";
  filter.field_name = "NAME";

  // Each row: what the client does, the request bytes it must send, the answer given.
  QVTFile table;
  // One table runs through all rows, so their order matters. Read sets the current record to 4711
  // and the failing ReadNext gives it up, which is why Write sends position 0. Write makes 4800
  // current, and ReadKeyPath sends that. Adding, removing or moving a row changes the bytes its
  // successors must send.
  struct Row {
    const char* name;
    // The actions run in the loop further down and capture the locals by reference, so key5,
    // filter and table must stay alive until then.
    std::function<void()> act;
    Exchange exchange;
    // A read that moves the current record gives the old one's lock back.
    std::int64_t unlocks = 0;
    bool releases_service = false;
  };
  const std::vector<Row> rows = {
      {"Read by key",
       [&] {
         // The request carries the key number 1, the length 8 and the key's bytes. The answer
         // carries status, result, position and the whole record, from which the table takes its
         // current record and its buffer.
         EXPECT_EQ(table.Read(1, key5.data(), 0), 0);
         EXPECT_EQ(table.GetCurrent(), 4711);
         EXPECT_EQ(tabletest::NameOf(table), "Fuenf");
       },
       {FrameBytes().Head(1012, kService).I32(kHandle).I32(1).I32(8).Raw(key5).I64(0).I32(0).data,
        FrameBytes().I32(1).I32(0).I64(4711).Raw(record).data}},
      {"Lock", [&] { EXPECT_EQ(table.Locks().Lock(4711), 1); },
       {FrameBytes().Head(1004, kService).I32(kHandle).I64(4711).I32(0).data, FrameBytes().I32(1).I32(1).data}},
      {"UnLock", [&] { table.Locks().UnLock(4711); },
       {FrameBytes().Head(1009, kService).I32(kHandle).I64(4711).data, FrameBytes().I32(1).data}},
      {"ReadNext (move +1)", [&] { EXPECT_EQ(table.ReadNext(), 1); },
       {FrameBytes().Head(1005, kService).I32(kHandle).I32(1).data,
        FrameBytes().I32(1).I32(1).I64(0).Raw(record).data},
       4711},
      {"Write", [&] {
         // The position sent is 0 because the failed ReadNext left no current record. The server's
         // 4800 becomes the current one.
         table.Write();
         EXPECT_EQ(table.GetCurrent(), 4800);
       },
       {FrameBytes().Head(1010, kService).I32(kHandle).Raw(record).I64(0).data,
        FrameBytes().I32(1).I32(0).I64(4800).data}},
      {"ReadKeyPath", [&] { EXPECT_EQ(table.ReadKeyPath(2), 0); },
       {FrameBytes().Head(1013, kService).I32(kHandle).I32(2).Raw(record).I64(4800).data,
        FrameBytes().I32(1).I32(0).I64(4800).Raw(record).data},
       4800},
      {"IsUniq", [&] { EXPECT_EQ(table.IsUniq(), 1); },
       {FrameBytes().Head(1022, kService).I32(kHandle).I32(1).I32(8).Raw(key5).data,
        FrameBytes().I32(1).I32(1).data}},
      {"Delete", [&] { EXPECT_EQ(table.Delete(), 0); },
       {FrameBytes().Head(1003, kService).I32(kHandle).data, FrameBytes().I32(1).I32(0).data}},
      {"DRead", [&] {
         // No lock is given back here, as Delete has left no current record. From now on 4711 is
         // current again.
         std::int64_t at = 4711;
         EXPECT_EQ(table.DRead(&at, 1), 0);
         EXPECT_EQ(table.GetCurrent(), 4711);
       },
       {FrameBytes().Head(1014, kService).I32(kHandle).I64(4711).I32(1).data,
        FrameBytes().I32(1).I32(0).I64(4711).Raw(record).data}},
      {"NextDataRecord", [&] {
         // The position goes both ways: 0 is sent and 128 comes back. The current record stays at
         // 4711, as the later ReadNextWithFilter row shows by giving back that lock.
         std::int64_t at = 0;
         EXPECT_EQ(table.NextDataRecord(&at), 0);
         EXPECT_EQ(at, 128);
       },
       {FrameBytes().Head(1019, kService).I32(kHandle).I64(0).data,
        FrameBytes().I32(1).I32(0).I64(128).Raw(record).data}},
      {"DWrite", [&] {
         // Sends the buffer as NextDataRecord has filled it, together with the caller's position.
         std::int64_t at = 128;
         table.DWrite(&at);
       },
       {FrameBytes().Head(1017, kService).I32(kHandle).Raw(record).I64(128).data, FrameBytes().I32(1).I32(0).data}},
      {"ReIndexRecord", [&] {
         std::int64_t at = 128;
         table.ReIndexRecord(&at);
       },
       {FrameBytes().Head(1020, kService).I32(kHandle).Raw(record).I64(128).data, FrameBytes().I32(1).I32(0).data}},
      {"TransOn", [&] { table.Locks().d_trans_on(); },
       {FrameBytes().Head(1007, kService).I32(kHandle).data, FrameBytes().I32(1).data}},
      {"TransOff", [&] { table.Locks().d_trans_off(); },
       {FrameBytes().Head(1008, kService).I32(kHandle).data, FrameBytes().I32(1).data}},
      {"UnLockApplication", [&] { table.Locks().UnLockApplication(); },
       {FrameBytes().Head(1011, kService).I32(kHandle).data, FrameBytes().I32(1).data}},
      {"GetFree", [&] {
         std::int64_t at = 0;
         table.Locks().GetFree(&at);
         EXPECT_EQ(at, 256);
       },
       {FrameBytes().Head(1015, kService).I32(kHandle).data, FrameBytes().I32(1).I64(256).data}},
      {"SetFree", [&] { table.Locks().SetFree(256); },
       {FrameBytes().Head(1016, kService).I32(kHandle).I64(256).data, FrameBytes().I32(1).data}},
      {"FileInfo", [&] {
         // The object's bytes follow the status without a length, so reader and writer must agree
         // on the layout.
         QVTFileInfo got;
         table.Locks().FileInfo(got);
         EXPECT_EQ(got.record_file.slot_count, 3);
       },
       {FrameBytes().Head(1018, kService).I32(kHandle).data, FrameBytes().I32(1).Raw(infoBytes).data}},
      {"RemoveIsamFile", [&] { EXPECT_EQ(table.RemoveIsamFile(), 0); },
       {FrameBytes().Head(1021, kService).I32(kHandle).data, FrameBytes().I32(1).I32(0).data}},
      {"ClearFreeRecs", [&] { table.Locks().ClearFreeRecs(); },
       {FrameBytes().Head(1023, kService).I32(kHandle).data, FrameBytes().I32(1).data}},
      {"ReadNextWithFilter", [&] { EXPECT_EQ(table.ReadNextWithFilter(), 1); },
       {FrameBytes().Head(1024, kService).I32(kHandle).I32(1).data,
        FrameBytes().I32(1).I32(1).I64(0).Raw(record).data},
       4711},
      {"SetMinMaxKey without bounds", [&] { table.SetMinMaxKey(nullptr, nullptr); },
       {FrameBytes().Head(1028, kService).I32(kHandle).I32(0).I32(0).data, FrameBytes().I32(1).data}},
      {"QueryLockOwner", [&] { EXPECT_STREQ(table.Locks().QueryLockOwner(4711).GetData(), "Anna"); },
       {FrameBytes().Head(1031, kService).I32(kHandle).I64(4711).data, FrameBytes().I32(1).Str("Anna").data}},
      {"QueryFileLocks", [&] { EXPECT_STREQ(table.Locks().QueryFileLocks(true).GetData(), "-"); },
       {FrameBytes().Head(1032, kService).I32(kHandle).I32(1).data, FrameBytes().I32(1).Str("-").data}},
      {"GetStatusCounter", [&] { EXPECT_EQ(table.Locks().GetStatusCounter(), 9); },
       {FrameBytes().Head(1033, kService).I32(kHandle).data, FrameBytes().I32(1).I32(9).data}},
      {"Read by key values: every value for a key number", [&] {
         // Called on the link itself rather than through the table. The position therefore arrives
         // in found, while the record still lands in the table's buffer.
         const SString values[] = {"Fuenf", "       5"};
         std::int64_t found = 0;
         EXPECT_EQ(qvtdb::RequireTableServerLink("test").ReadValues(table, 2, 2, values, &found), 1);
         EXPECT_EQ(found, 4711);
         EXPECT_EQ(tabletest::NameOf(table), "Fuenf");
       },
       {FrameBytes().Head(1006, kService).I32(kHandle).I32(2).I32(2).Str("Fuenf").Str("       5").data,
        FrameBytes().I32(1).I32(1).I64(4711).Raw(record).data}},
      {"Read by key values: the first value alone for a position", [&] {
         // The count in the request stays 2 although just one string follows it, so a server has
         // to look at key number 0 before it reads the values.
         const SString values[] = {"4711", "ignored"};
         std::int64_t found = 0;
         EXPECT_EQ(qvtdb::RequireTableServerLink("test").ReadValues(table, 0, 2, values, &found), 3);
       },
       {FrameBytes().Head(1006, kService).I32(kHandle).I32(0).I32(2).Str("4711").data,
        FrameBytes().I32(1).I32(3).I64(0).Raw(record).data}},
      {"AddFilter", [&] {
         // The filter goes to the server and is also kept in the table's own list, whose count is
         // checked after the answer.
         EXPECT_EQ(table.AddFilter(&filter), 0);
         EXPECT_EQ(table.Selection().SelectList().GetCount(), 1);
       },
       {FrameBytes().Head(1026, kService).I32(kHandle)
            .I32(SingleSelection::kIgnoreCase).Str("Meier").I32(0).I32(0).Str("NAME").Str("")
            .I32(SingleSelection::kTextSearch).I32(0).I32(0).I32(0).data,
        FrameBytes().I32(1).I32(0).data}},
      {"ClearFilter", [&] {
         table.ClearFilter();
         EXPECT_EQ(table.Selection().SelectList().GetCount(), 0);
       },
       {FrameBytes().Head(1025, kService).I32(kHandle).data, FrameBytes().I32(1).data}},
      {"Close, then the service goes back", [&] { table.Close(); },
       {FrameBytes().Head(1001, kService).I32(kHandle).data, FrameBytes().I32(1).data},
       0,
       true},
  };
  // script and names grow in step, so that names[i] says which request failed. The first entries
  // are the exchanges for opening.
  std::vector<Exchange> script = OpenExchanges();
  std::vector<std::string> names(script.size(), "open");
  for (const Row& row : rows) {
    script.push_back(row.exchange);
    names.push_back(row.name);
    // The unlock of the old record comes directly after the answer that moved the table, so its
    // exchange must be placed right behind the row's own.
    if (row.unlocks != 0) {
      script.push_back({FrameBytes().Head(1009, kService).I32(kHandle).I64(row.unlocks).data,
                        FrameBytes().I32(1).data});
      names.push_back(std::string(row.name) + ": unlock");
    }
    // Closing the table takes two requests: the close itself, then command 50, which returns the
    // service.
    if (row.releases_service) {
      script.push_back({FrameBytes().Head(50, kService).data, FrameBytes().I32(1).data});
      names.push_back("service release");
    }
  }
  server_.Play(script);
  Connect();
  EXPECT_DOUBLE_EQ(GetServerVersion(), 0.6);
  table.Open("AA");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
  }
  // Nothing the server recorded may be read before this.
  server_.Finish();

  const std::string tag = "QVTC:";
  EXPECT_EQ(server_.logon_line.substr(0, tag.size()), tag);
  // An HMAC-SHA-256 is 32 bytes, written as 64 hex digits at the end of the line. What stands
  // between the tag and the proof is not checked.
  EXPECT_EQ(server_.logon_line.substr(server_.logon_line.size() - 64), kProof);
  // This has to stop the test on a mismatch, because the loop below indexes received by the
  // script's length.
  ASSERT_EQ(server_.received.size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(server_.received[i], script[i].request);
  }
}

TEST_F(TableServerProtocol, BusyAnswersResendAndServerErrorsArriveAsThemselves) {
  const std::string lock = FrameBytes().Head(1004, kService).I32(kHandle).I64(9).I32(0).data;
  std::string fileError;
  {
    // The error is stored as an object, the form in which it follows a status of 0. The inner
    // block ends the store before the bytes are read.
    QVTMemFile file;
    {
      persistent_QVTMemFile store(file);
      QVTFileError("Satz gesperrt", 57).flush(store);
    }
    fileError.assign(reinterpret_cast<const char*>(file.Data()), file.Size());
  }
  std::vector<Exchange> script = OpenExchanges();
  // The first Lock uses up three steps: status 2 twice, each answered by sending the same request
  // again, then status 1 with result 0. The second Lock gets status 0 and the error object.
  script.push_back({lock, FrameBytes().I32(2).data});
  script.push_back({lock, FrameBytes().I32(2).data});
  script.push_back({lock, FrameBytes().I32(1).I32(0).data});
  script.push_back({lock, FrameBytes().I32(0).Raw(fileError).data});
  // A read by position: key number 0 and key length 0, so no key bytes follow, then position 9.
  const std::string read = FrameBytes().Head(1012, kService).I32(kHandle).I32(0).I32(0).I64(9).I32(0).data;
  script.push_back({read, FrameBytes().I32(0).Raw(fileError).data});
  // IsUniq reads its status once: "busy" is no answer to wait on but a failure.
  const std::string key5 = "       5";
  script.push_back({FrameBytes().Head(1022, kService).I32(kHandle).I32(1).I32(8).Raw(key5).data,
                    FrameBytes().I32(2).data});
  server_.Play(script);
  Connect();
  QVTFile table;
  table.Open("AA");
  EXPECT_EQ(table.Locks().Lock(9), 0);  // after two "busy" answers
  try {
    table.Locks().Lock(9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Satz gesperrt");
    EXPECT_EQ(error.ErrorCode(), 57);
  }
  // A read passes the server's error on as well, not as a lost connection.
  try {
    table.Read(0, nullptr, 9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Satz gesperrt");
  }
  // IsUniq builds its key from the record buffer, so the customer number 5 must be there to give
  // the eight key bytes in the script.
  tabletest::SetCustomer(table, 5, "Fuenf", "Ort5");
  try {
    table.IsUniq();
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), tblproto::kTransactionWaitText);
  }
  EXPECT_NE(qvtdb::TableServerConnection(), nullptr);  // a refusal keeps the connection
  server_.Finish();
  // Three steps for opening, four for the locks, one read and one IsUniq make nine. A missing
  // resend, or a resend by IsUniq, would upset the script. The bytes themselves are not compared
  // in this test.
  EXPECT_EQ(server_.received.size(), script.size());
}

TEST_F(TableServerProtocol, ASecondOpenTakesTheCachedDefinition) {
  std::vector<Exchange> script = OpenExchanges();
  // Closing gives the service back, so the second open has to ask for one again. Its open request
  // then ends in 0 instead of 1: the client holds the definition already.
  script.push_back({FrameBytes().Head(1001, kService).I32(kHandle).data, FrameBytes().I32(1).data});
  script.push_back({FrameBytes().Head(50, kService).data, FrameBytes().I32(1).data});
  script.push_back({FrameBytes().Head(49, 10).Str("QVTDB-AA").data, FrameBytes().I32(kService).data});
  script.push_back({FrameBytes().Head(1000, kService).Str("").Str("").Str("AA").I32(0).data,
                    FrameBytes().I32(1).I32(kHandle).data});  // no definition follows
  script.push_back({FrameBytes().Head(1002, kService).I32(kHandle).data, FrameBytes().I32(1).data});
  server_.Play(script);
  Connect();
  QVTFile first;
  first.Open("AA");
  first.Close();
  QVTFile second;
  second.Open("AA");
  // The server sent no definition this time, so the two keys can only come from the one kept from
  // the first open.
  EXPECT_EQ(second.Keys().KeyCount(), 2);
  server_.Finish();
  ASSERT_EQ(server_.received.size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i) EXPECT_EQ(server_.received[i], script[i].request);
}

TEST_F(TableServerProtocol, ABrokenConnectionIsAConnectionFailureAndEndsIt) {
  std::vector<Exchange> script = OpenExchanges();
  // The third value makes the server read the lock request and then hang up without an answer.
  script.push_back({FrameBytes().Head(1004, kService).I32(kHandle).I64(9).I32(0).data, "", true});
  server_.Play(script);
  Connect();
  QVTFile table;
  table.Open("AA");
  try {
    table.Locks().Lock(9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "QVTFile::Lock(): connection failure");
  }
  EXPECT_EQ(qvtdb::TableServerConnection(), nullptr);
  // The script has no step for this call. It must fail on the client's side because the connection
  // is already gone, and the text names the operation that was called, not the one that lost the
  // connection.
  try {
    table.Locks().UnLock(9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "QVTFile::UnLock(): connection failure");
  }
  server_.Finish();
}

TEST_F(TableServerProtocol, BytesBehindAnAnswerPutTheConnectionOutOfStep) {
  // The client reads an answer with one receive; what came behind it belongs to no
  // request it sent, so it may not be taken as the next answer.
  const std::string lock = FrameBytes().Head(1004, kService).I32(kHandle).I64(9).I32(0).data;
  std::vector<Exchange> script = OpenExchanges();
  // The first two numbers answer the lock. The other two look just like a second good answer, so a
  // client that took them would let the next Lock return 0 and the test would fail.
  script.push_back({lock, FrameBytes().I32(1).I32(0).I32(1).I32(0).data});
  server_.Play(script);
  Connect();
  QVTFile table;
  table.Open("AA");
  // The surplus does not spoil the answer it came with. Only the next request fails.
  EXPECT_EQ(table.Locks().Lock(9), 0);
  try {
    table.Locks().Lock(9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "QVTFile::Lock(): connection failure");
  }
  EXPECT_EQ(qvtdb::TableServerConnection(), nullptr);
  server_.Finish();
}

TEST_F(TableServerProtocol, FilterCommandsOnALostConnectionLeaveTheLocalListAlone) {
  std::vector<Exchange> script = OpenExchanges();
  // The expected request is just the head and the handle, twelve bytes. The server hangs up after
  // those, so the filter's contents are not looked at.
  script.push_back({FrameBytes().Head(1026, kService).I32(kHandle).data, "", true});
  server_.Play(script);
  Connect();
  QVTFile table;
  table.Open("AA");
  SingleSelection filter;
  filter.kind = SingleSelection::kEqual;
  filter.field_name = "NAME";
  // The first row loses the connection while its request is under way. The second finds it already
  // lost, so both cases are covered by one script step.
  struct Row {
    const char* text;
    std::function<void()> act;
  };
  const Row rows[] = {
      {"AddFilter(): connection failure", [&] { table.AddFilter(&filter); }},
      {"ClearFilter(): connection failure", [&] { table.ClearFilter(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Fills the local list without a request to the server, so that a ClearFilter that emptied it
    // too early would show. The entries add up: the list has one more in the second round than in
    // the first.
    ASSERT_EQ(table.Selection().AddSingleSelection(&filter), 0);
    const int before = table.Selection().SelectList().GetCount();
    try {
      row.act();
      // Does not leave the test, so the count below and the remaining row are still checked.
      ADD_FAILURE() << "no error";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.ErrorText().GetData(), row.text);
      EXPECT_EQ(error.ErrorClass(), 0);
    }
    EXPECT_EQ(table.Selection().SelectList().GetCount(), before);
  }
  server_.Finish();
}

TEST_F(TableServerProtocol, AReplyNamingAnotherClassIsAnUnknownServerError) {
  std::string notAnError;
  {
    // Written with flush just like a real error, but of a class that is not an error. The client
    // must fall back to its general text instead of passing the object on.
    QVTMemFile file;
    {
      persistent_QVTMemFile store(file);
      QVTFileInfo().flush(store);
    }
    notAnError.assign(reinterpret_cast<const char*>(file.Data()), file.Size());
  }
  std::vector<Exchange> script = OpenExchanges();
  script.push_back({FrameBytes().Head(1004, kService).I32(kHandle).I64(9).I32(0).data,
                    FrameBytes().I32(0).Raw(notAnError).data});
  server_.Play(script);
  Connect();
  QVTFile table;
  table.Open("AA");
  try {
    table.Locks().Lock(9);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Unbekannter Fehler vom Server");
  }
  server_.Finish();
}

TEST(TableServerSession, ClientConfigurationAndConnectionRules) {
  testsupport::TempDir dir;
  // The file does not exist yet, which gives false rather than an exception.
  EXPECT_FALSE(ReadTBLClientConfig(dir.File("TBLCLI.CFG").c_str()));
  tabletest::WriteFile(dir.File("TBLCLI.CFG"),
                       {'T', 'B', 'L', 'P', 'O', 'R', 'T', '=', '6', '0', '0', '0', '\r', '\n'});
  // A port without a server is not a usable configuration, so the result is false, yet the port
  // has been taken over.
  EXPECT_FALSE(ReadTBLClientConfig(dir.File("TBLCLI.CFG").c_str()));
  SString port;
  GetTBLPort(port);
  EXPECT_STREQ(port.GetData(), "6000");
  // Covers the loose spelling: a lower-case name, blanks around the equals sign and a value in
  // quotes. The values come out upper-cased, and the path loses its quotes and gains a closing
  // backslash.
  const std::string text = "tblserver = dbhost\r\nTBLRELPATH='\\\\srv\\qvt'\r\n";
  tabletest::WriteFile(dir.File("TBLCLI.CFG"), std::vector<unsigned char>(text.begin(), text.end()));
  EXPECT_TRUE(ReadTBLClientConfig(dir.File("TBLCLI.CFG").c_str()));
  SString host;
  GetTBLServer(host);
  EXPECT_STREQ(host.GetData(), "DBHOST");
  GetTBLPort(port);
  // The second file names no port, so the 6000 from the first is gone and the default applies.
  // Each reading starts afresh.
  EXPECT_STREQ(port.GetData(), "5342");
  EXPECT_STREQ(qvtdb::ConfiguredRelativeMainPath().GetData(), "\\\\SRV\\QVT\\");

  EXPECT_EQ(SetUserShortName("anna"), 0);  // no connection: nothing sent
  try {
    // Names under .invalid are reserved and never resolve, so this fails without a server being
    // involved.
    TBLServConnect("no-such-host.invalid", "5342");
    FAIL() << "no error";
  } catch (const QVTError& error) {
    // The text is in a single-byte character set, where F6 is the o with two dots. The escape ends
    // before the g, which is not a hex digit.
    EXPECT_EQ(std::string(error.ErrorText().GetData()),
              "Keine Verbindung zu no-such-host.invalid:5342 m\xF6glich");
  }
  // This test has no fixture to tidy up after it, so it resets the client state itself.
  TBLServDisconnect();
  ClearQVTDBClientFlag();
}

}  // namespace
