// The database statements run from compiled DURVO programs against the engine's tables:
// writing, reading by key and by number, moving, locking, deleting and closing with the
// status codes DBERR reports; binding record members by name; the field-array built-ins
// kept inside the table's record; server factories and servers the host lends; and two
// processes sharing one table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dvrun/machine/object_registry.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tests/db_script_fixture.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/dvdb_server.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using dbscripttest::DbScript;
using dbscripttest::kCustomerRecord;

// Every test compiles a small script, runs one or more of its entries and compares the printed
// text, so statuses and record order are checked as a script sees them. SetUp gives each test its
// own folder with a customer table. Tests with fake servers register a factory and write its id
// into the source before compiling, or hand the script a host that lends a server. Handle rows,
// registered ids and the fake server's static members outlive a single script, so the tests that
// touch them put them back. The last test shares its folder with a child process and takes turns
// with it over pipes.
class DatabaseStatements : public ::testing::Test {
 protected:
  void SetUp() override { dbscripttest::MakeCustomerInstallation(dir_.path()); }

  // A member, so the folder outlives every DbScript in a test body, whose destructor may still
  // close tables in it.
  testsupport::TempDir dir_;
};

// Writes three customers and shows one customer line: "[status] NR NAME ORT".
constexpr const char* kCustomerHelpers = R"(
VOID PUT(INT N, STRING NAME, STRING ORT) {
  DBCLEAR# H;
  REC.NR = N;
  REC.NAME = NAME;
  REC.ORT = ORT;
  DBWRITE# H;
  PRINT "w", DBERR(H), " ";
}
VOID SHOW() {
  PRINT "[", DBERR(H), "]";
  IF (DBERR(H) <= 2) PRINT " ", DTOI(REC.NR), " ", RTRIM(DTOS(REC.NAME)), " ", RTRIM(DTOS(REC.ORT));
  PRINT CHR(10);
}
VOID FILL() {
  DBOPEN# H, "KU", REC;
  PRINT "open ", DBERR(H), CHR(10);
  PUT(3, "Zander", "Bremen");
  PUT(1, "Meier", "Koeln");
  PUT(2, "Meier", "Bonn");
  PRINT CHR(10);
}
)";

// Once customer 5 is deleted, key 2 orders the rows Meier 1, Meier 2, Zander 3. The moves after
// the read of "A" walk that list: +1 to 2, +1 to 3, -1 to 2, 0 stays, -5 runs off the front. SHOW
// prints fields just for statuses up to 2, so a bare [3] or [4] says nothing about the buffer.
TEST_F(DatabaseStatements, ReadMoveLockDeleteAndCloseReportTheirStatus) {
  DbScript script(std::string(kCustomerRecord) + kCustomerHelpers + R"(
VOID MAIN() {
  FILL();
  DBTRANSON# H; PRINT "t", DBERR(H);
  PUT(5, "Neu", "Trier");
  DBTRANSOFF# H; PRINT "t", DBERR(H), CHR(10);
  DBREAD# H, 1, "5"; SHOW(); DBDELETE# H;
  DBREAD# H, 1, "2"; SHOW();
  DBREAD# H, 2, "Meier"; SHOW();
  DBREAD# H, 2, "Meier", "2"; SHOW();
  DBREAD# H, 2, "Meier", "0"; SHOW();
  DBREAD# H, 2, "Zz"; SHOW();
  DBMOVE# H, 1; SHOW();
  DBLOCK# H; SHOW();
  DBUNLOCK# H; SHOW();
  DBDELETE# H; SHOW();
  DBREAD# H, 2, "A"; SHOW();
  DBMOVE# H, 1; SHOW();
  DBMOVE# H, 1; SHOW();
  DBMOVE# H, -1; SHOW();
  DBMOVE# H, 0; SHOW();
  DBMOVE# H, -5; SHOW();
  DBREAD# H, 1, "2"; DBLOCK# H; SHOW();
  DBUNLOCK# H; SHOW();
  DBDELETE# H; SHOW();
  DBREAD# H, 1, "2"; SHOW();
  DBCLOSE# H;
  PRINT "end";
}
)");
  // The delete of customer 5 prints no status of its own. It shows in the step from Meier 2
  // straight to Zander 3, because Neu would sort between them.
  EXPECT_EQ(script.Run("MAIN"),
            "open 0\n"
            "w0 w0 w0 \n"
            "t0w0 t0\n"
            "[0] 5 Neu Trier\n"
            "[0] 2 Meier Bonn\n"      // by number
            "[1] 1 Meier Koeln\n"     // the name alone: part of key 2
            "[0] 2 Meier Bonn\n"      // name and number
            "[2] 1 Meier Koeln\n"     // number 0 is below 1: the next greater key
            "[3]\n"                   // beyond the last name
            "[4]\n"                   // no current record to move from
            "[4]\n"
            "[4]\n"
            "[4]\n"
            "[2] 1 Meier Koeln\n"     // "A" lies before every name
            "[0] 2 Meier Bonn\n"
            "[0] 3 Zander Bremen\n"
            "[0] 2 Meier Bonn\n"
            "[0] 2 Meier Bonn\n"      // no steps: the same record again
            "[3]\n"                   // before the first key
            "[0] 2 Meier Bonn\n"
            "[0] 2 Meier Bonn\n"
            "[0] 0  \n"               // deleted: the buffer is empty
            "[2] 3 Zander Bremen\n"   // 2 is gone
            "end");
}

// FILL writes 3, 1, 2, so the output 1, 2, 3 comes from key 2 and not from the order of writing.
// The loop ends because a move past the last key gives a status above 2.
TEST_F(DatabaseStatements, ListsTheTableInKeyOrder) {
  DbScript script(std::string(kCustomerRecord) + kCustomerHelpers + R"(
VOID MAIN() {
  FILL();
  DBREAD# H, 2, "";
  WHILE (DBERR(H) <= 2) { SHOW(); DBMOVE# H, 1; }
  DBCLOSE# H;
}
)");
  EXPECT_EQ(script.Run("MAIN"),
            "open 0\nw0 w0 w0 \n[1] 1 Meier Koeln\n[0] 2 Meier Bonn\n[0] 3 Zander Bremen\n");
}

// FALSCH binds FEHLT, which KU does not have, so the first open fails on a member and the second
// on the table name. H is set to -1 before each DBOPEN; printing it in the CATCH shows that a
// failed open stores no handle there.
TEST_F(DatabaseStatements, AFailedOpenLeavesNoHandleBehind) {
  DbScript script(R"(
RECORD FALSCH { DBFIELD & NR; INT ZAHL; DBFIELD & FEHLT; };
FALSCH REC;
INT H;
VOID TRYOPEN(STRING NAME) {
  H = -1;
  TRY { DBOPEN# H, NAME, REC; }
  CATCH (INT CLS, INT CODE, STRING TXT) { PRINT H, " ", CODE, " ", TXT, CHR(10); }
}
VOID MAIN() { TRYOPEN("KU"); TRYOPEN("XY"); }
)");
  // Taken after the program is compiled and loaded, so the comparison covers just the rows the run
  // itself adds.
  const std::int32_t rows_before = dvrun::Handles().HighWaterMark();
  const std::string out = script.Run("MAIN");
  EXPECT_TRUE(out.starts_with("-1 5 Symbol not found FEHLT\n-1 ")) << out;  // then: no table XY
  EXPECT_EQ(dvrun::Handles().HighWaterMark(), rows_before) << "no handle is left behind";
}

TEST_F(DatabaseStatements, MembersAreBoundWhereTheCompilerPlacedThem) {
  DbScript script(std::string(kCustomerRecord) + kCustomerHelpers + R"(
RECORD GEMISCHT { CHAR C; DBFIELD & ORT; STRING S; DBFIELD & NAME[2]; INT I; };
GEMISCHT G;
INT H2;
VOID MAIN() {
  FILL();
  G.C = 65; G.S = "frei"; G.I = 9;
  DBOPEN# H2, "KU", G;
  DBREAD# H2, 1, "3";
  PRINT RTRIM(DTOS(G.ORT)), " ", RTRIM(DTOS(G.NAME[0])), " ", RTRIM(DTOS(G.NAME[1])), " ", G.C, G.S, G.I;
  DBCLOSE# H2;
  DBCLOSE# H;
}
)");
  EXPECT_EQ(script.Run("MAIN"), "open 0\nw0 w0 w0 \nBremen Zander Zander Afrei9");
}

// The record holds NR, NAME, ORT in this order, and DBDIFF counts from its first argument to its
// second: NR to ORT is 2, ORT to NAME is -1. From NR the offsets 0 to 2 are valid. The "<2>" at
// both ends of the offset line is the error code for -1 and 3, not a field value, and NR keeps its
// leading blanks because RTRIM cuts just the right side.
TEST_F(DatabaseStatements, FieldArraysStayInsideTheTablesRecord) {
  DbScript script(std::string(kCustomerRecord) + kCustomerHelpers + R"(
VOID TRYOFFSET(INT N) {
  STRING S;
  TRY { S = RTRIM(DTOS(DBOFFSET(REC.NR, N))); }
  CATCH (INT CLS, INT CODE, STRING TXT) { S = ITOS(CODE); }
  PRINT "<", S, ">";
}
VOID MAIN() {
  FILL();
  DBREAD# H, 1, "3";
  PRINT DBDIFF(REC.NR, REC.NR), " ", DBDIFF(REC.NR, REC.ORT), " ", DBDIFF(REC.ORT, REC.NAME), CHR(10);
  TRYOFFSET(-1); TRYOFFSET(0); TRYOFFSET(1); TRYOFFSET(2); TRYOFFSET(3);
  PRINT CHR(10);
  DBPUTOFFSET(REC.NAME, 1, "Hamburg");
  PRINT RTRIM(DTOS(REC.ORT)), CHR(10);
  TRY { DBPUTOFFSET(REC.NAME, 2, "Nirgends"); }
  CATCH (INT CLS, INT CODE, STRING TXT) { PRINT CODE, " ", TXT, CHR(10); }
  DBCLOSE# H;
  TRY { PRINT DTOS(REC.NAME); }
  CATCH (INT CLS, INT CODE, STRING TXT) { PRINT CODE, " ", TXT, CHR(10); }
}
)");
  EXPECT_EQ(script.Run("MAIN"),
            "open 0\nw0 w0 w0 \n"
            "0 2 -1\n"
            "<2><       3><Zander><Bremen><2>\n"
            "Hamburg\n"
            "2 Index over-/underflow\n"
            "6 Field value not available\n");
}

// A server of another kind: status 3 for reads, a record link it cannot give, and one
// field "NR". It counts its closes.
class FakeServer final : public DVDBServer {
 public:
  FakeServer() { field_.Assign("42"); }
  ~FakeServer() { field_.Delete(); }  // a field's own buffer goes with Delete
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  using DVDBServer::DVDBRead;
  int DVDBOpen(const char*) override { return open_status; }
  int DVDBClose() override {
    ++closes;
    return 0;
  }
  // The status is made from the arguments so that a script can print them back: key 2 with two
  // values gives 4, key 1 with ten values gives 11. The joined text records the values' number and
  // order.
  int DVDBRead(int keyNo, int count, const SString* values) override {
    std::string texts;
    for (int i = 0; i < count; ++i) texts.append(i > 0 ? "|" : "").append(values[i].View());
    reads.push_back(texts);
    return keyNo + count;
  }
  // Leaves the link unset and returns 7, so the script must get an empty text from DBLINKREC and 7
  // from DBERR.
  int DVDBGetRecordLink(std::int64_t*) override { return 7; }
  // A std::string is built from the name, so it must not be null. Names other than NR get a null
  // pointer, which is why the records opened on this server bind NR alone.
  DBFieldBase* DVDBFindSymbol(const char* name) override { return std::string(name) == "NR" ? &field_ : nullptr; }
  // Option 3 with value 4 gives 304; swapped arguments would give 403.
  int DVDBOption(int option, int value) override { return option * 100 + value; }

  // Static because the servers are made while the script runs, before a test could set one up. A
  // test that changes it must set it back to 0 for the tests after it.
  static inline int open_status = 0;
  static inline std::vector<std::string> reads;  // the key values of each DVDBRead
  int closes = 0;

 private:
  DBField field_{"NR", 8, 0};
};

class FakeFactory final : public DVDBServerMgr {
 public:
  DVDBServer* CreateServer() override {
    ++created;
    last = new FakeServer;
    return last;
  }
  void ReleaseServer(DVDBServer* server) override {
    ++released;
    // Deleted as a FakeServer so that its destructor frees the field's buffer. The cast holds just
    // for servers made by CreateServer above.
    delete static_cast<FakeServer*>(server);
  }
  int created = 0;
  int released = 0;
  FakeServer* last = nullptr;
};

// Replaces each occurrence, even inside a longer word, so the name must appear nowhere else in the
// source. With ROW and 12, "H = ROW;" becomes "H = 12;". The search resumes at the inserted
// digits, which cannot match a name made of letters; an empty name would loop forever.
std::string WithId(std::string source, const char* name, std::uint32_t id) {
  const std::string word = std::to_string(id);
  for (std::size_t at = source.find(name); at != std::string::npos; at = source.find(name, at))
    source.replace(at, std::string(name).size(), word);
  return source;
}

// SETDBCALLBACK returns the factory it replaces. G first holds MAKER that way, puts it back and is
// then reused as a table handle, so both fake opens go to MAKER. H is closed while OTHER is
// current, yet its server must return to MAKER. ENGINE finally brings back the first factory, and
// KU opens normally.
TEST_F(DatabaseStatements, OpenStatusFactoriesAndServerAnswers) {
  FakeFactory maker;
  FakeFactory other;
  const std::uint32_t maker_id = dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &maker);
  const std::uint32_t other_id = dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &other);
  std::string source = R"(
RECORD NUR { DBFIELD & NR; };
NUR REC;
INT H;
INT G;
INT ENGINE;
VOID MAIN() {
  ENGINE = SETDBCALLBACK(MAKER);
  DBOPEN# H, "EGAL", REC;
  PRINT "open ", DBERR(H), CHR(10);
  DBREAD# H, 2, "a", "b"; PRINT "read ", DBERR(H), CHR(10);
  DBREAD# H, 1, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" + "0"; PRINT "read ", DBERR(H), CHR(10);
  PRINT "link <", DBLINKREC(H), "> ", DBERR(H), CHR(10);
  PRINT "type ", DBRECTYPE(H), " ", DBERR(H), " option ", DBOPTION(H, 3, 4), CHR(10);
  DBWRITE# H; PRINT "write ", DBERR(H), CHR(10);
  G = SETDBCALLBACK(OTHER);
  SETDBCALLBACK(G);
  DBOPEN# G, "EGAL", REC;
  DBCLOSE# G;
  SETDBCALLBACK(OTHER);
  DBCLOSE# H;
  SETDBCALLBACK(ENGINE);
  DBOPEN# G, "KU", REC;
  PRINT "engine ", DBERR(G), " link <", DBLINKREC(G), ">", CHR(10);
  DBCLOSE# G;
}
)";
  // The ids have to be in the source before DbScript compiles it, since its constructor does the
  // compiling.
  source = WithId(WithId(source, "MAKER", maker_id), "OTHER", other_id);
  FakeServer::open_status = 3;
  FakeServer::reads.clear();
  DbScript script(source);
  EXPECT_EQ(script.Run("MAIN"),
            "open 3\n"  // kept for DBERR; a table that did not open binds nothing
            "read 4\n"
            "read 11\n"
            "link <> 7\n"
            "type 9 0 option 304\n"
            "write 9\n"
            "engine 0 link <0>\n");
  // Few values and more than the handler keeps in its own frame, each in its place.
  EXPECT_EQ(FakeServer::reads, (std::vector<std::string>{"a|b", "1|2|3|4|5|6|7|8|9|100"}));
  EXPECT_EQ(maker.created, 2) << "SETDBCALLBACK gave back the factory it replaced";
  EXPECT_EQ(maker.released, 2) << "closed through the factory that made it";
  EXPECT_EQ(other.created + other.released, 0);
  // Both factories live on this test's stack, so their ids are removed before they go. The script
  // has closed its tables by now, and the EXPECT checks above let a failing test still get here.
  dvrun::UnregisterObject(maker_id);
  dvrun::UnregisterObject(other_id);
  FakeServer::open_status = 0;
}

// The script sets the current factory to 0 before it ends and leaves H open. The later release
// must therefore use the factory kept with the table, not the current one. The printed 42 is the
// fake field's value, read through the bound member.
TEST_F(DatabaseStatements, ATaskLeavingTablesOpenReleasesThemThroughTheirFactory) {
  FakeFactory maker;
  const std::uint32_t maker_id = dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &maker);
  {
    DbScript script(WithId(R"(
RECORD NUR { DBFIELD & NR; };
NUR REC;
INT H;
VOID MAIN() { SETDBCALLBACK(MAKER); DBOPEN# H, "EGAL", REC; PRINT DTOI(REC.NR); SETDBCALLBACK(0); }
)",
                                  "MAKER", maker_id));
    EXPECT_EQ(script.Run("MAIN"), "42");
    EXPECT_EQ(maker.released, 0);
  }  // the task's rows are released here
  EXPECT_EQ(maker.created, 1);
  EXPECT_EQ(maker.released, 1);
  dvrun::UnregisterObject(maker_id);
}

// With no server behind the row, DBREAD, DBWRITE, DBMOVE and DBLINKREC leave 9 in DBERR, DBOPTION
// returns -1, and DBRECTYPE returns 0 and sets DBERR to 0.
TEST_F(DatabaseStatements, ARowWithoutAServerAnswersNotProvided) {
  const std::int32_t row = dvrun::Handles().AllocHandleFor(nullptr, dvrun::kHandleDb, nullptr);
  DbScript script(WithId(R"(
INT H;
VOID MAIN() {
  H = ROW;
  DBREAD# H, 1, "x", "y"; PRINT DBERR(H), " ";
  DBWRITE# H; DBMOVE# H, 1; PRINT DBERR(H), " ";
  PRINT DBOPTION(H, 1, 2), " ", DBRECTYPE(H), " ", DBERR(H), " <", DBLINKREC(H), "> ", DBERR(H);
}
)",
                         "ROW", static_cast<std::uint32_t>(row)));
  EXPECT_EQ(script.Run("MAIN"), "9 9 -1 0 0 <> 9");
  // The test made this row itself and the script does not close it, so it is given back here.
  dvrun::Handles().FreeHandle(row, dvrun::kHandleDb);
}

// Lends a FakeServer for DBATTACH of "MASKE" and answers nothing for other names.
class LendingHost final : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    if (code == 4125) return reinterpret_cast<intptr_t>(&application);
    if (code == 4160) return reinterpret_cast<intptr_t>(&form);
    // The code is tested first, so the pointer is read as a name for 4113 alone; for other codes
    // it need not point to text.
    if (code != 4113 || std::string(static_cast<const char*>(first)) != "MASKE") return 0;
    return reinterpret_cast<intptr_t>(&lent);
  }
  FakeServer lent;
  int application = 0;
  int form = 0;
};

// The status 2 is key 1 plus one value from the lent server. After DBDETACH the handle is no
// longer valid, so DBERR(H) raises an error instead of returning a status. The host is declared
// before the scripts and so outlives them.
TEST_F(DatabaseStatements, AttachedServersStayWithTheirHost) {
  LendingHost host;
  DbScript script(R"(
INT H;
VOID MAIN() {
  DBATTACH# H, "MASKE";
  DBREAD# H, 1, "x"; PRINT DBERR(H), " ";
  DBCLOSE# H;
  DBATTACH# H, "MASKE";
  DBDETACH# H;
  TRY { DBERR(H); } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT TXT, " "; }
  TRY { DBATTACH# H, "ANDERE"; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT CODE, " ", TXT; }
}
)",
                  &host);
  EXPECT_EQ(script.Run("MAIN"), "2 Resource of bad Type - DB/Unknown/Closed 11 DBATTACH() failed: ANDERE");
  EXPECT_EQ(host.lent.closes, 0) << "the host's table stays open";

  DbScript objects("INT APP;\nINT FORM;\nVOID MAIN() { APP = DBGETAPP(); FORM = DBGETFORM(); }\n", &host);
  objects.Run("MAIN");
  dvrun::ScriptModule* module = objects.Program().Modules().front();
  // The INT globals lie in the data segment in order of declaration, four bytes each: APP at 0,
  // FORM at 4. They hold object ids, not pointers, hence the lookup through ObjectFromId.
  const auto word = [&](int offset) { return dvrun::test::WordAt(module->SegmentBase(dvcommon::Segment::kData) + offset); };
  EXPECT_EQ(dvrun::ObjectFromId(word(0), dvrun::ObjectKind::kHostObject), &host.application);
  EXPECT_EQ(dvrun::ObjectFromId(word(4), dvrun::ObjectKind::kHostObject), &host.form);
  DbScript alone("INT APP;\nVOID MAIN() { APP = DBGETAPP(); }\n");
  alone.Run("MAIN");
  EXPECT_EQ(dvrun::test::WordAt(alone.Program().Modules().front()->SegmentBase(dvcommon::Segment::kData)), 0u)
      << "no host call-back";
}

// args: installation folder. Writes customer 100, reads and tries to lock customer 1,
// then locks its own record and holds it until its input ends.
QVT_TEST_CHILD(db_script_peer) {
  // Points this process at the parent's folder and writes the table definition there again; the
  // parent's customer 1 stays readable, as the expected "r0 Eltern" shows.
  dbscripttest::MakeCustomerInstallation(args.at(0));
  DbScript script(std::string(kCustomerRecord) + R"(
VOID LOCKIT() {
  DBOPEN# H, "KU", REC;
  DBCLEAR# H; REC.NR = 100; REC.NAME = "Kind"; REC.ORT = "X"; DBWRITE# H;
  PRINT "w", DBERR(H);
  DBREAD# H, 1, "1"; PRINT " r", DBERR(H), " ", RTRIM(DTOS(REC.NAME));
  DBLOCK# H; PRINT " l", DBERR(H);
  DBREAD# H, 1, "100"; DBLOCK# H; PRINT " m", DBERR(H);
}
VOID DONE() { DBCLOSE# H; }
)");
  // The flush matters: the parent waits for this line while the child goes on holding its lock.
  std::cout << script.Run("LOCKIT") << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  // H kept its value since LOCKIT, so this closes the same table and frees the lock on customer
  // 100.
  script.Run("DONE");
  return 0;
}

TEST_F(DatabaseStatements, TwoProcessesSeeEachOthersRecordsAndLocks) {
  DbScript script(std::string(kCustomerRecord) + R"(
VOID FIRST() {
  DBOPEN# H, "KU", REC;
  DBCLEAR# H; REC.NR = 1; REC.NAME = "Eltern"; REC.ORT = "Y"; DBWRITE# H;
  DBREAD# H, 1, "1"; DBLOCK# H; PRINT DBERR(H);
}
VOID PEER() {
  DBREAD# H, 1, "100"; PRINT DBERR(H), " ", RTRIM(DTOS(REC.NAME));
  DBLOCK# H; PRINT " ", DBERR(H);
}
VOID AFTER() { DBREAD# H, 1, "100"; DBLOCK# H; PRINT DBERR(H); DBCLOSE# H; }
)");
  // The parent must hold customer 1 before the child starts, or the child's lock on it would
  // succeed and print l0 instead of l1.
  ASSERT_EQ(script.Run("FIRST"), "0");
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> peer =
      platform::ChildProcess::Start(testsupport::ChildArgv("db_script_peer", {dir_.path()}), options);
  ASSERT_TRUE(peer.has_value());
  std::string said;
  // Blocks until the child has printed, which it does after taking its lock on customer 100. PEER
  // can then count on finding that record locked.
  ASSERT_TRUE(peer->ReadOutputLine(&said));
  EXPECT_EQ(said, "w0 r0 Eltern l1 m0");
  EXPECT_EQ(script.Run("PEER"), "0 Kind 1");
  // Closing the pipe ends the child's read loop. It has to come before Wait, because the child
  // does not exit while its input is open.
  peer->CloseInput();
  ASSERT_EQ(peer->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(peer->ExitCode(), 0);
  EXPECT_EQ(script.Run("AFTER"), "0");
}

}  // namespace
