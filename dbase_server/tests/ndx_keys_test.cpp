// Keys of ".NDX" indexes that scripts append and change through DVXDB stay findable: the
// order in which the xbase library's own insertion lost keys (numbers of two ascending
// runs in turn), text keys of varying length, and records whose keys a rewrite changes.
// A DURVO program run by dvr writes the keys and looks each up through the index; the
// xbase library, as another program would, then finds them in the files as well.
#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <optional>
#include <string>

#include "console_compiler/tests/console_session.h"
#include "dbase_server/dbf_files.h"
#include "dbase_server/tests/kunden_fixture.h"

namespace dvxdb_test {
namespace {

constexpr const char* kHead = R"(CLOAD "DVXDB.DLL";
FUNCTION CCALL INT DBFGetServerMgr();
RECORD NREC { DBFIELD & NR; DBFIELD & NR2; };
NREC N;
INT H;
INT I;
INT MISSING;
)";

std::string RunNumbers(console_test::ConsoleSession& session, const std::string& body) {
  session.Write("PROG.DV", std::string(kHead) + "INT MacMain() {\n SETDBCALLBACK(DBFGetServerMgr());\n" +
                               " DBOPEN# H, \"ZAHLEN;ZAHLEN1,n;ZAHLEN2,n\", N;\n" + body +
                               "\n DBCLOSE# H;\n RETURN 0;\n}\n");
  const console_test::ConsoleResult compiled = session.Run("dvc", {"/NS", "PROG"});
  if (compiled.exit_code != 0) return "compile: " + compiled.out + compiled.err;
  const console_test::ConsoleResult run = session.Run("dvr", {"PROG"});
  return run.out + run.err;
}

// How many keys the xbase library walks through "zahlen1.ndx" from the first on, as
// another program would, each larger than the one before; -1 when the file's check fails.
int KeysInOrder(const std::string& folder) {
  if (dvxdb::CheckTableFile(folder + "/zahlen1.ndx", true) != std::optional<std::string>("")) return -1;
  xbXBase library;
  xbDbf dbf(&library);
  if (dbf.OpenDatabase((folder + "/zahlen.dbf").c_str()) != XB_NO_ERROR) return -1;
  xbNdx by_nr(&dbf);
  if (by_nr.OpenIndex((folder + "/zahlen1.ndx").c_str()) != XB_NO_ERROR) return -1;
  int walked = 0;
  xbLong previous = 0;
  for (xbShort rc = by_nr.GetFirstKey(); rc == XB_NO_ERROR; rc = by_nr.GetNextKey()) {
    if (dbf.GetLongField("NR") <= previous) break;
    previous = dbf.GetLongField("NR");
    ++walked;
  }
  dbf.CloseDatabase();
  return walked;
}

// Appends 2,000 keys of two ascending runs in turn (100001, 200001, 100002, ...), with
// NR2 counting the appends, then looks every NR up.
constexpr const char* kTwoRuns = R"(
 DBOPTION(H, 1, 1);
 FOR (I = 0; I < 2000; I = I + 1) {
   DBCLEAR# H;
   IF (I MOD 2 == 0) N.NR = 100001 + I / 2; ELSE N.NR = 200001 + I / 2;
   N.NR2 = I;
   DBWRITE# H;
 }
 MISSING = 0;
 FOR (I = 0; I < 2000; I = I + 1) {
   IF (I MOD 2 == 0) DBREAD# H, 1, ITOS(100001 + I / 2); ELSE DBREAD# H, 1, ITOS(200001 + I / 2);
   IF (DBERR(H) != 0 || N.NR2 != I) MISSING = MISSING + 1;
 }
 PRINT "fehlen ", MISSING;)";

TEST(DbfIndexKeys, NumbersOfTwoRunsInTurnAreAllFound) {
  console_test::ConsoleSession session;
  MakeNumberTable(session.Folder(), "zahlen");
  EXPECT_EQ(RunNumbers(session, kTwoRuns), "fehlen 0");

  // Another program reads the same index, and it walks in key order.
  xbXBase library;
  xbDbf dbf(&library);
  ASSERT_EQ(dbf.OpenDatabase((session.Folder() + "/zahlen.dbf").c_str()), XB_NO_ERROR);
  xbNdx by_nr(&dbf);
  ASSERT_EQ(by_nr.OpenIndex((session.Folder() + "/zahlen1.ndx").c_str()), XB_NO_ERROR);
  int found = 0;
  for (int i = 0; i < 2000; ++i) {
    const int nr = (i % 2 == 0 ? 100001 : 200001) + i / 2;
    if (by_nr.FindKey(static_cast<xbDouble>(nr)) == XB_FOUND && dbf.GetLongField("NR2") == i) ++found;
  }
  EXPECT_EQ(found, 2000);
  dbf.CloseDatabase();
  EXPECT_EQ(KeysInOrder(session.Folder()), 2000);
}

TEST(DbfIndexKeys, ChangedKeysAreFoundUnderTheirNewValueOnly) {
  console_test::ConsoleSession session;
  MakeNumberTable(session.Folder(), "zahlen");
  // 1,000 records, then every third one and the 300 with the largest keys get a key
  // beyond the others (rewritten through index 2, which reads it by NR2), so whole
  // leaves empty and leave the tree; every key is then looked up through index 1.
  EXPECT_EQ(RunNumbers(session, R"(
 DBOPTION(H, 1, 1);
 FOR (I = 0; I < 1000; I = I + 1) { DBCLEAR# H; N.NR = 1000 - I; N.NR2 = I; DBWRITE# H; }
 DBOPTION(H, 1, 0);
 FOR (I = 0; I < 1000; I = I + 1) {
   IF (I MOD 3 == 0 || I < 300) { DBREAD# H, 2, ITOS(I); N.NR = 5000 + I; DBWRITE# H; }
 }
 MISSING = 0;
 FOR (I = 0; I < 1000; I = I + 1) {
   IF (I MOD 3 == 0 || I < 300) {
     DBREAD# H, 1, ITOS(5000 + I);
     IF (DBERR(H) != 0 || N.NR2 != I) MISSING = MISSING + 1;
     DBREAD# H, 1, ITOS(1000 - I);
     IF (DBERR(H) == 0) MISSING = MISSING + 1;
   } ELSE {
     DBREAD# H, 1, ITOS(1000 - I);
     IF (DBERR(H) != 0 || N.NR2 != I) MISSING = MISSING + 1;
   }
 }
 PRINT "fehlen ", MISSING;)"),
            "fehlen 0");
  EXPECT_EQ(KeysInOrder(session.Folder()), 1000);
}

TEST(DbfIndexKeys, TextKeysOfVaryingLengthAreAllFound) {
  console_test::ConsoleSession session;
  MakeCustomerTable(session.Folder());
  session.Write("PROG.DV", R"(CLOAD "DVXDB.DLL";
FUNCTION CCALL INT DBFGetServerMgr();
RECORD KREC { DBFIELD & KUNDNR; DBFIELD & NAME; };
KREC K;
INT H;
INT I;
INT MISSING;
INT MacMain() {
 SETDBCALLBACK(DBFGetServerMgr());
 DBOPEN# H, "KUNDEN;KUNDNR,n;NAME", K;
 DBOPTION(H, 1, 1);
 FOR (I = 1; I <= 1500; I = I + 1) { DBCLEAR# H; K.KUNDNR = 100 + I; K.NAME = "N" + ITOS((I * 7919) MOD 100000); DBWRITE# H; }
 MISSING = 0;
 FOR (I = 1; I <= 1500; I = I + 1) {
   DBREAD# H, 2, "N" + ITOS((I * 7919) MOD 100000);
   IF (DBERR(H) != 0 || K.KUNDNR != 100 + I) MISSING = MISSING + 1;
 }
 PRINT "fehlen ", MISSING;
 DBCLOSE# H;
 RETURN 0;
}
)");
  ASSERT_EQ(session.Run("dvc", {"/NS", "PROG"}).exit_code, 0);
  EXPECT_EQ(session.Run("dvr", {"PROG"}).out, "fehlen 0");
}

}  // namespace
}  // namespace dvxdb_test
