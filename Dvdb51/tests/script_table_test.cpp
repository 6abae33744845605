// DURVO programs compiled by dvc and run by dvr on previous-generation tables through the
// DVDB51 library: keyed reads, steps, writes, deletes and the server's answers; and a
// second process (this test) holding record locks and writing under the context lock.
#include <gtest/gtest.h>

#include <string>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/tests/context_test_support.h"
#include "Dvdb51/tests/script_run_support.h"

namespace {

using namespace dvdb51_test;

// Key 2 runs from ORT (flag 0x10, padded) on into DATUM (year first).
std::string ScriptDsc() {
  // The fields take 20 + 20 + 10 = 50 bytes. With the six-byte slot head that is 56, so slots are
  // 64 bytes and the first record lies at 64, right behind the header slot, where the first script
  // reads it by position.
  return DscText({"6,3", "1", "QVT-KU00", "2", "1,20", "2,30", "3,0", "20,8", "20,8", "10,10",
                  "0,0,0,0,0,0,0,0,0", "0,0,0,0,0,16,0,0,0", "0,0,0,0,0,0,0,0,0", "0", "SYMBOLE",
                  "NAME", "ORT", "DATUM"});
}

// Run puts this in front of each script. H and REC are global, so PUT, SHOW and the script body
// share one handle and one record. OPEN sets the callback and the selector before DBOPEN#, which
// depends on both.
constexpr const char* kPrologue = R"(CLOAD "DVDB51.DLL";
FUNCTION CCALL INT DVDB51GetServerMgr();
FUNCTION CCALL INT SetReadFrom510DSC(INT N);
FUNCTION CCALL INT exitthrow(STRING T);
RECORD KUNDE { DBFIELD & NAME; DBFIELD & ORT; DBFIELD & DATUM; };
KUNDE REC;
INT H;
VOID PUT(STRING N, STRING O, STRING D) {
  DBCLEAR# H; REC.NAME = N; REC.ORT = O; REC.DATUM = D; DBWRITE# H;
}
VOID SHOW(STRING WHAT) {
  PRINT WHAT, " [", DBERR(H), "] ", RTRIM(DTOS(REC.NAME)), "|", RTRIM(DTOS(REC.ORT)), "|", DTOS(REC.DATUM), CHR(10);
}
VOID OPEN() {
  SETDBCALLBACK(DVDB51GetServerMgr());
  SetReadFrom510DSC(1);
  DBOPEN# H, "KU", REC;
}
)";

class ScriptTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngine();
    WriteFile(dir_.File("KU01.DSC"), ScriptDsc());
  }
  // The body must define MacMain, the function dvr runs by default. When dvc fails, the result
  // carries its exit code and messages, and dvr is not started.
  ProgramRun Run(const std::string& body) {
    WriteFile(dir_.File("PROG.DV"), std::string(kPrologue) + body);
    return CompileAndRun(dir_.path(), "PROG");
  }
  testsupport::TempDir dir_;
};

TEST_F(ScriptTableTest, ReadStepWriteAndDelete) {
  // Key 1 sorts MEIER, MUELLER, SCHULZ, so two steps on from MEIER give SCHULZ, and one step back
  // from MEIER finds nothing and gives 3. Short years are widened, 5 to 2005 and 99 to 1999;
  // 30.2.2001 is no date and comes back empty. Writing after NAME was changed adds MEYER and
  // leaves MEIER in place. Reading the deleted position gives 0 but does not fill in the old
  // record: BLEIBT, set just before, is still there.
  const ProgramRun run = Run(R"(
INT MacMain() {
  OPEN();
  PRINT "open ", DBERR(H), CHR(10);
  TRY { DBMOVE# H, 1; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT "move ", CODE, " ", TXT, CHR(10); }
  PUT("MUELLER", "Bonn", "1.3.5");
  PUT("MEIER", "Koeln", "1.3.99");
  PUT("SCHULZ", "Aachen", "30.2.2001");
  DBREAD# H, 1, "MEI*"; SHOW("generic");
  DBREAD# H, 1, "MEIER"; SHOW("again");
  DBREAD# H, 1, "MUELLER"; SHOW("dates");
  DBREAD# H, 1, "SCHULZ"; SHOW("bad date");
  DBREAD# H, 2, "Bonn", "01.03.2005"; SHOW("key 2");
  DBREAD# H, 2, "Nirgends", "2.2.2002"; SHOW("key 2 missing");
  DBREAD# H, 3, "x"; PRINT "key 3 [", DBERR(H), "]", CHR(10);
  DBREAD# H, 0, "0"; PRINT "position 0 [", DBERR(H), "]", CHR(10);
  DBREAD# H, 0, "64"; SHOW("position 64");
  TRY { DBREAD# H, 0, "1"; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT "position 1 ", CODE, " ", TXT, CHR(10); }
  DBREAD# H, 1, "MEIER"; DBMOVE# H, 2; SHOW("move 2");
  DBMOVE# H, -2; SHOW("move -2");
  DBMOVE# H, 0; SHOW("move 0");
  DBMOVE# H, -1; PRINT "move -1 [", DBERR(H), "]", CHR(10);
  DBREAD# H, 1, "MEIER"; REC.NAME = "MEYER"; DBWRITE# H;
  DBREAD# H, 1, "MEIER"; SHOW("old");
  DBREAD# H, 1, "MEYER"; SHOW("new");
  REC.NAME = "MAYER";
  TRY { DBDELETE# H; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT "delete ", CODE, " ", TXT, CHR(10); }
  DBREAD# H, 1, "MUELLER"; DBDELETE# H; PRINT "deleted [", DBERR(H), "]", CHR(10);
  REC.NAME = "BLEIBT";
  DBREAD# H, 0, "64"; SHOW("deleted position");
  PRINT "link <", DBLINKREC(H), "> option ", DBOPTION(H, 1, 2), " type ", DBRECTYPE(H);
  DBTRANSON# H; PRINT " trans ", DBERR(H), CHR(10);
  TRY { exitthrow("Halt"); } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT "exitthrow ", CODE, " ", TXT, CHR(10); }
  DBCLOSE# H;
  RETURN 0;
}
)");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  // The position 1 line is checked in two pieces because the report's text has the file's path in
  // between, and the temporary folder is not known here.
  const char* expected[] = {
      "open 0\n",
      "IS_NEXT : Schlüsselpfad existiert nicht\n",  // the step before any keyed read
      "generic [0] MEIER|Koeln|01.03.1999\n",
      "again [0] MEIER|Koeln|01.03.1999\n",
      "dates [0] MUELLER|Bonn|01.03.2005\n",
      "bad date [0] SCHULZ|Aachen|\n",
      "key 2 [0] MUELLER|Bonn|01.03.2005\n",
      "key 2 missing [2] MUELLER|Nirgends|2.2.2002\n",  // copied as given
      "key 3 [3]\n",
      "position 0 [3]\n",
      "position 64 [0] MUELLER|Bonn|01.03.2005\n",
      "position 1 0 ",
      "Falsche Position\n",
      "move 2 [0] SCHULZ|Aachen|\n",
      "move -2 [0] MEIER|Koeln|01.03.1999\n",
      "move 0 [0] MEIER|Koeln|01.03.1999\n",
      "move -1 [3]\n",
      "old [0] MEIER|Koeln|01.03.1999\n",
      "new [0] MEYER|Koeln|01.03.1999\n",
      "delete 0 qvtdelete-ISAM-delete : MAYER\n",
      "deleted [0]\n",
      "deleted position [0] BLEIBT||\n",
      "link <0> option -1 type 0 trans 9\n",
      "exitthrow 0 Halt\n",
  };
  // Each search starts behind the last match, so the parts must come in this order, while other
  // text may stand between them.
  std::size_t at = 0;
  for (const char* part : expected) {
    const std::size_t found = run.out.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << part << "\" in:\n" << run.out;
    at = found + std::string(part).size();
  }
}

TEST_F(ScriptTableTest, FindSymbolIsCaseSensitive) {
  // Name in KLEIN does not match the descriptor's NAME, so the open throws code 5. OPEN() goes
  // first because it sets the callback and the selector that the second DBOPEN# relies on too.
  const ProgramRun run = Run(R"(
RECORD KLEIN { DBFIELD & Name; };
KLEIN K;
INT G;
INT MacMain() {
  OPEN();
  TRY { DBOPEN# G, "KU", K; PRINT "bound"; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT CODE, " ", TXT, CHR(10); }
  RETURN 0;
}
)");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("5 Symbol not found Name"), std::string::npos) << run.out;
}

// Without the selector, "KU" opens QVT1KU00.REL with the binary descriptor KU00.DBD; its
// record-type field makes DBRECTYPE answer.
TEST_F(ScriptTableTest, BinaryDescriptorRecordTypeAndRecordLink) {
  DbdBuilder b;
  b.Header(0x26, 2, "Kunden", "", 1, 1, 3)
      .Record(5)
      .Values({1, 20, 0})
      .Record(6)
      .Values({8 * 256 + 20, 0, 0, 0, 0, 0, 8 * 256 + 20, 0, 0, 0, 0, 'e', 10 * 256 + 10, 0, 0, 0,
               0, 0})
      .Record(16)
      .Text("NAME")
      .Text("ORT")
      .Text("DATUM");
  WriteFile(dir_.File("KU00.DBD"), b.Finish());
  // OPEN() is not used here: it would set the selector and lead to KU01.DSC, which SetUp has also
  // written. DBRECTYPE answers from the record in memory: 1 while ORT is t, and 0 once it is x,
  // with no read or write between.
  const ProgramRun run = Run(R"(
INT MacMain() {
  SETDBCALLBACK(DVDB51GetServerMgr());
  DBOPEN# H, "KU", REC;
  PUT("MEIER", "t", "1.3.5");
  DBREAD# H, 1, "MEIER"; SHOW("read");
  PRINT "type ", DBRECTYPE(H), " link <", DBLINKREC(H), "> ", DBERR(H), CHR(10);
  REC.ORT = "x";
  PRINT "type ", DBRECTYPE(H), CHR(10);
  DBCLOSE# H;
  RETURN 0;
}
)");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("read [0] MEIER|t|01.03.2005\ntype 1 link <0> 0\ntype 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("QVT1KU00.REL")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("QVT1KU00.IDX")));
}

// Two processes: this test holds a record lock and writes under the context lock while
// the script locks, writes and reads.
TEST_F(ScriptTableTest, TwoProcessesLockAndShareRecords) {
  // The script's SetReadFrom510DSC(1) acts in the script's process, so this one sets its own
  // selector, and does so before qvtopen.
  dvdb51::set_descriptor_text_selector(1);
  dvdb51::FileContext context;
  context.qvtopen("QVT1KU00", "KU01", dir_.path() + "/", dir_.path() + "/");
  Fill(context, {"MEIER", "Koeln", "1.3.99"});
  context.qvtwrite(0);
  // qvtlock takes no key and works on the record just read, so the read has to come first.
  ASSERT_EQ(context.qvtreadkey(1, "MEIER"), 0);
  ASSERT_EQ(context.qvtlock(), 0);
  // One script serves both runs. In the first, MEIER is locked by this test (lock 1), SCHULZ is
  // missing and gets written although that lock is held, and ZANDER is missing (2). In the second
  // the lock is gone (0), SCHULZ is found and so not written again, and ZANDER is read.
  const std::string script = R"(
INT MacMain() {
  OPEN();
  DBREAD# H, 1, "MEIER"; DBLOCK# H; PRINT "lock ", DBERR(H), CHR(10);
  DBUNLOCK# H;
  DBREAD# H, 1, "SCHULZ";
  IF (DBERR(H) != 0) PUT("SCHULZ", "Aachen", "3.4.1");
  DBREAD# H, 1, "ZANDER"; SHOW("other");
  DBCLOSE# H;
  RETURN 0;
}
)";
  ProgramRun run = Run(script);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("lock 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("other [2]"), std::string::npos) << run.out;
  context.qvtunlock();
  // The script's record is there for this process; this process's for the script.
  ASSERT_EQ(context.qvtreadkey(1, "SCHULZ"), 0);
  EXPECT_EQ(Value(context, 3), "03.04.2001");
  // SCHULZ is still in the buffer from the read above; clear, fill, write is the order PUT keeps
  // as well.
  context.clearbuf();
  Fill(context, {"ZANDER", "Bremen", "5.6.2007"});
  context.qvtwrite(0);
  run = Run(script);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("lock 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("other [0] ZANDER|Bremen|05.06.2007"), std::string::npos) << run.out;
  context.qvtclose();
  // The selector is set apart from the context, so closing the context is not enough to put it
  // back for later tests in this process.
  dvdb51::set_descriptor_text_selector(0);
}

}  // namespace
