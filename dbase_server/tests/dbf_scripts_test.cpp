// DURVO programs compiled by the built dvc and run by the built dvr over dBase tables:
// the program loads "DVXDB.DLL", installs its manager with SETDBCALLBACK and works on the
// customer table (kunden_fixture.h) through the table statements. Each row is one
// program body between DBOPEN and DBCLOSE, and what it prints.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "console_compiler/tests/console_session.h"
#include "dbase_server/tests/kunden_fixture.h"

namespace dvxdb_test {
namespace {

using console_test::ConsoleResult;
using console_test::ConsoleSession;

// Runs whole DURVO programs end to end and judges them by what they print. RunBody puts a row's
// statements between an open and a close, and RunProgram stores the text as PROG.DV, compiles it
// and runs it. Tests that write also read raw table bytes back to see what was stored. The rows of
// one test share the table made in SetUp, so a row sees what earlier rows wrote. Every program
// starts with this head: bodies use its K, H and L, and SHOW prints the status and the name held
// in K.
constexpr const char* kProgramHead = R"(CLOAD "DVXDB.DLL";
FUNCTION CCALL INT DBFGetServerMgr();
FUNCTION CCALL INT DBFSchemaOpen();
FUNCTION CCALL INT DBFSchemaAdd(INT LIST, DBFIELD F);
FUNCTION CCALL INT DBFCreate(STRING TABLE, INT LIST);
FUNCTION CCALL INT DBFSchemaClose(INT LIST);
RECORD KREC { DBFIELD & KUNDNR; DBFIELD & NAME; DBFIELD & DATUM; DBFIELD & AKTIV; DBFIELD & BETRAG; };
KREC K;
INT H;
INT L;
VOID SHOW() { PRINT DBERR(H), ":", RTRIM(DTOS(K.NAME)), " "; }
)";

// One program body run between opening `open_text` and closing it, and what it prints.
struct BodyCase {
  const char* name;
  // Pasted between the quotes of the DBOPEN# statement, so it must not contain a quote itself.
  const char* open_text;
  const char* body;
  // Compared whole, including the blank SHOW leaves after each name.
  const char* output;
};

class DbfScriptsTest : public ::testing::Test {
 protected:
  // Googletest skips the test body if an ASSERT inside MakeCustomerTable fails here, so no program
  // runs over a half-made table.
  void SetUp() override { MakeCustomerTable(session_.Folder()); }

  // Compiles and runs MacMain with `body` between opening `open_text` and closing it; what
  // it printed, or the compiler's complaint.
  std::string RunBody(const std::string& open_text, const std::string& body) {
    // The head is turned into a std::string first because two character pointers cannot be joined
    // with +.
    const std::string program = std::string(kProgramHead) + "INT MacMain() {\n SETDBCALLBACK(DBFGetServerMgr());\n" +
                                " DBOPEN# H, \"" + open_text + "\", K;\n" + body + "\n DBCLOSE# H;\n RETURN 0;\n}\n";
    return RunProgram(program);
  }
  std::string RunProgram(const std::string& program) {
    session_.Write("PROG.DV", program);
    // PROG.DV is overwritten by each call, so a test may compile many programs in one session.
    ConsoleResult compiled = session_.Run("dvc", {"/NS", "PROG"});
    // A compiler complaint is returned as if it were output: it matches no expected text, so the
    // failed comparison shows it.
    if (compiled.exit_code != 0) return "compile: " + compiled.out + compiled.err;
    return session_.Run("dvr", {"PROG"}).out;
  }
  // Runs each case's body on its open text and checks what it printed.
  template <std::size_t N>
  void ExpectOutputs(const BodyCase (&cases)[N]) {
    for (const BodyCase& c : cases) {
      // Names the row in a failure message, since the rows share one EXPECT line.
      SCOPED_TRACE(c.name);
      EXPECT_EQ(RunBody(c.open_text, c.body), c.output);
    }
  }
  std::string TableBytes() const { return session_.Read("kunden.dbf"); }

  ConsoleSession session_;
};

// The expected moves follow from the fixture's records: 10 Zander, 20 Meier, 30 Müller, 40 Abel.
// By name the order is Abel, Meier, Müller, Zander, so -3 from Zander lands on Abel, while -3 from
// Meier runs out of keys, gives 3 and stays on Meier. In record order Meier is record 2 and Abel,
// record 4, is the last. Key 25 lies between 20 and 30 and is therefore missed with 2.
TEST_F(DbfScriptsTest, ReadsAndMoves) {
  // Where a body needs the ü of code page 1252, the raw string is interrupted by an ordinary
  // "\xFC", because escapes are not replaced inside raw strings. The fixture's 12.5 in BETRAG is
  // expected to print as 13.
  const BodyCase cases[] = {
      {"key 1 by number, key 2 by text", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 1, "20"; SHOW(); DBREAD# H, 2, "Abel"; SHOW();)", "0:Meier 0:Abel "},
      {"without indexes key 1 gives 3", "KUNDEN", R"(DBREAD# H, 1, "20"; PRINT DBERR(H);)", "3"},
      {"a key number above the count keeps the current key", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 2, "Abel"; DBREAD# H, 3, "x"; PRINT DBERR(H), " "; DBMOVE# H, 1; SHOW();)", "3 0:Meier "},
      {"record numbers 0 and abc give 3, -1 the last", "KUNDEN",
       R"(DBREAD# H, 0, "0"; PRINT DBERR(H), " "; DBREAD# H, 0, "abc"; PRINT DBERR(H), " "; DBREAD# H, 0, "-1"; SHOW();)",
       "3 3 0:Abel "},
      {"a record number past the end reaches CATCH", "KUNDEN",
       R"(TRY { DBREAD# H, 0, "5"; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT TXT; })",
       "Fehler beim lesen des Datensatzes"},
      {"move 0 reads again after a keyed read", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 2, "Meier"; K.NAME = "anders"; DBMOVE# H, 0; SHOW();)", "0:Meier "},
      {"-3 steps three keys back, at the first key 3", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 2, "Zander"; DBMOVE# H, -3; SHOW(); DBREAD# H, 2, "Meier"; DBMOVE# H, -3; SHOW();)",
       "0:Abel 3:Meier "},
      {"record order steps by record number", "KUNDEN",
       R"(DBREAD# H, 0, "1"; DBMOVE# H, 1; SHOW(); DBMOVE# H, 5; SHOW();)", "0:Meier 3:Meier "},
      {"a missed key gives 2 and keeps the values", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 2, "Meier"; DBREAD# H, 2, "Nobody"; SHOW(); DBREAD# H, 1, "25"; SHOW();)", "2:Meier 2:Meier "},
      {"types read: date, flag, float, text from 850", "KUNDEN;KUNDNR,n;NAME",
       R"(DBREAD# H, 1, "30"; PRINT DTOS(K.DATUM), " ", DTOI(K.AKTIV), " ", LTRIM(DTOS(K.BETRAG)), " ", RTRIM(DTOS(K.NAME)) == "M)"
       "\xFC"
       R"(ller";)",
       "15.03.1999 0 13 1"},
      {"DBLOCK stays unsupported", "KUNDEN", R"(DBLOCK# H, 1; PRINT DBERR(H);)", "9"},
      {"option 1 gives the previous flag, others -1", "KUNDEN",
       R"(PRINT DBOPTION(H, 1, 1), " ", DBOPTION(H, 1, 0), " ", DBOPTION(H, 2, 1);)", "0 1 -1"},
  };
  ExpectOutputs(cases);
}

TEST_F(DbfScriptsTest, WritesConvertAndReachTheFile) {
  // Here the stored bytes matter rather than the printed text, so these rows have their own type.
  struct Case {
    const char* name;
    const char* assignment;
    std::string stored;  // the bytes of record 1 from DATUM to AKTIV
  };
  // Text dates are turned into year, month and day with leading zeros: 1.3.2005 becomes 20050301.
  // A date that does not exist is stored as eight blanks without an error, just like the empty
  // text. The flag is written as Y or N, although the fixture itself stored T.
  const Case cases[] = {
      {"day and month of one digit", R"(K.DATUM = "1.3.2005"; K.AKTIV = 1;)", "20050301Y"},
      {"a day the month lacks", R"(K.DATUM = "31.02.2001"; K.AKTIV = 0;)", "        N"},
      {"the empty text", R"(K.DATUM = ""; K.AKTIV = 0;)", "        N"},
  };
  // Record 1 starts after the header (32 + 5 * 32 + 1 bytes) with its deletion mark.
  constexpr std::size_t kDatum = 193 + 1 + 6 + 20;
  // Each row rewrites record 1, found by its key 10, so the rows need no fresh table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunBody("KUNDEN;KUNDNR,n;NAME", std::string(R"(DBREAD# H, 1, "10"; )") + c.assignment +
                                                  R"( DBWRITE# H; PRINT DBERR(H);)"),
              "0");
    // The 9 bytes are the 8 of DATUM and the 1 of AKTIV, which follows it directly; kDatum works
    // out to 220.
    EXPECT_EQ(TableBytes().substr(kDatum, 9), c.stored);
  }
  // Texts are stored in code page 850.
  EXPECT_EQ(RunBody("KUNDEN", R"(DBREAD# H, 0, "1"; K.NAME = "M)"
                              "\xFC"
                              R"(nch"; DBWRITE# H; PRINT DBERR(H);)"),
            "0");
  // NAME begins at byte 200, after the header, the deletion mark and the 6 bytes of KUNDNR. The
  // script's byte FC has to arrive as 81, the ü of code page 850.
  EXPECT_EQ(TableBytes().substr(193 + 1 + 6, 5), "M\x81nch");
}

TEST_F(DbfScriptsTest, AppendsReachBothIndexes) {
  // DBOPTION with 1, 1 makes DBWRITE# append instead of rewriting and prints the previous flag, 0.
  // The flag stays set, so the second write adds record 6 instead of changing record 5. Neu is
  // then found through the number index, Noch through the name index, and Noch again as the last
  // record by -1.
  EXPECT_EQ(RunBody("KUNDEN;KUNDNR,n;NAME",
                    R"(PRINT DBOPTION(H, 1, 1), " "; DBCLEAR# H; K.KUNDNR = 50; K.NAME = "Neu"; DBWRITE# H;
 K.KUNDNR = 60; K.NAME = "Noch"; DBWRITE# H; PRINT DBERR(H), " ";
 DBREAD# H, 1, "50"; SHOW(); DBREAD# H, 2, "Noch"; PRINT DTOI(K.KUNDNR), " "; DBREAD# H, 0, "-1"; SHOW();)"),
            "0 0 0:Neu 60 0:Noch ");
}

TEST_F(DbfScriptsTest, FailuresReachTheScript) {
  // The first two rows fail because no record was read after the open; the append flag is off, so
  // DBWRITE# means a rewrite and needs one. They change nothing, which leaves the third row's
  // delete as the only change to the file.
  const BodyCase cases[] = {
      {"a rewrite without a current record", "KUNDEN",
       R"(TRY { DBWRITE# H; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT TXT; })",
       "Fehler beim schreiben des Datensatzes"},
      {"a delete without a current record", "KUNDEN",
       R"(TRY { DBDELETE# H; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT TXT; })",
       "Fehler beim loeschen des Datensatzes"},
      {"a delete is written at once", "KUNDEN",
       R"(DBREAD# H, 0, "2"; DBDELETE# H; PRINT DBERR(H);)", "0"},
  };
  ExpectOutputs(cases);
  // Offset 239 is the 193 header bytes plus one record, whose 46 bytes are 1 + 6 + 20 + 8 + 1 +
  // 10.
  EXPECT_EQ(TableBytes()[193 + 46], '*');  // record 2's deletion mark (records of 46 bytes)
}

// Opens that fail: the script's CATCH gets the error and the open statement leaves no
// server behind (the run time closes and releases it).
TEST_F(DbfScriptsTest, OpenFailures) {
  // One index more than kMaxIndexes. Naming the same index 21 times is enough, as the number of
  // names decides and not whether they differ.
  std::string many = "KUNDEN";
  for (int i = 0; i < 21; ++i) many += ";KUNDNR,n";
  struct Case {
    const char* name;
    std::string open_text;
    std::string output;
  };
  // The messages carry the name as the script wrote it, so the second row shows that the missing
  // index is reported and not the one opened before it.
  const Case cases[] = {
      {"no such table", "FEHLT", "Kann Tabelle nicht oeffnen"},
      {"no such index after one that opened", "KUNDEN;KUNDNR,n;FEHLT", "Kann Index nicht oeffnen : FEHLT"},
      {"more than 20 indexes", many, "Kann Index nicht oeffnen : KUNDNR (mehr als 20 Indexe)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // RunBody does not fit here: the open has to stand inside TRY, and no DBCLOSE# may follow an
    // open that failed.
    const std::string program = std::string(kProgramHead) +
                                "INT MacMain() {\n SETDBCALLBACK(DBFGetServerMgr());\n"
                                " TRY { DBOPEN# H, \"" + c.open_text + "\", K; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT TXT; }\n"
                                " RETURN 0;\n}\n";
    EXPECT_EQ(RunProgram(program), c.output);
  }
  // A field variable the table lacks.
  const std::string lacking = std::string(kProgramHead) +
                              "RECORD XREC { DBFIELD & NAME; DBFIELD & FEHLT; };\nXREC X;\n"
                              "INT MacMain() {\n SETDBCALLBACK(DBFGetServerMgr());\n"
                              " TRY { DBOPEN# H, \"KUNDEN\", X; } CATCH (INT CLS, INT CODE, STRING TXT) { PRINT CODE, \" \", TXT; }\n"
                              " RETURN 0;\n}\n";
  // The table opens and NAME exists, so the error comes from binding the record's second field.
  // The 5 is the code CATCH receives, printed ahead of the text.
  EXPECT_EQ(RunProgram(lacking), "5 Symbol not found FEHLT");
}

TEST_F(DbfScriptsTest, SchemaAndCreation) {
  // Kept to show that creating a table over the existing KUNDEN reports success yet leaves its
  // bytes alone.
  const std::string before = TableBytes();
  // The fields of K describe the new table, which is why KUNDEN must be open while the list is
  // built. The expected text reads: four fields added (1111); NEU created (0), KUNDEN already
  // there (0), a folder that does not exist (1); then the list closed (1), and a second close and
  // a late add both refused (00), since the id no longer names a live list.
  const std::string body = R"(L = DBFSchemaOpen();
 PRINT DBFSchemaAdd(L, K.KUNDNR), DBFSchemaAdd(L, K.NAME), DBFSchemaAdd(L, K.DATUM), DBFSchemaAdd(L, K.AKTIV), " ";
 PRINT DBFCreate("NEU;NEU1,n", L), " ", DBFCreate("KUNDEN", L), " ", DBFCreate("FEHLT\\NEU", L), " ";
 PRINT DBFSchemaClose(L), DBFSchemaClose(L), DBFSchemaAdd(L, K.NAME);)";
  EXPECT_EQ(RunBody("KUNDEN", body), "1111 0 0 1 100");
  EXPECT_EQ(TableBytes(), before);
  EXPECT_TRUE(session_.Exists("NEU.DBF"));
  // DBFCreate takes only the table name from the open text, so the index named after it is not
  // made.
  EXPECT_FALSE(session_.Exists("NEU1.NDX"));
  const std::string created = session_.Read("NEU.DBF");
  // 162 bytes: the 32-byte prefix, four descriptors of 32 and two closing bytes, with no records.
  // It is an ASSERT because the lines below index into the text.
  ASSERT_EQ(created.size(), 32u + 4 * 32 + 2);
  // Descriptor i starts at 32 + 32 * i, with the name at its start, the type at byte 11 and the
  // length at byte 16. The lengths 6 and 20 must be those of the customer table's fields.
  EXPECT_EQ(created.substr(32, 6), std::string("KUNDNR", 6));
  EXPECT_EQ(created[32 + 11], 'N');
  EXPECT_EQ(created[32 + 16], 6);
  EXPECT_EQ(created[64 + 11], 'C');
  EXPECT_EQ(created[64 + 16], 20);
  EXPECT_EQ(created[96 + 11], 'D');
  EXPECT_EQ(created[128 + 11], 'L');
  // The new table opens and takes a record.
  EXPECT_EQ(RunProgram(std::string(kProgramHead) +
                       "RECORD NREC { DBFIELD & KUNDNR; DBFIELD & NAME; };\nNREC N;\n"
                       "INT MacMain() {\n SETDBCALLBACK(DBFGetServerMgr());\n DBOPEN# H, \"NEU\", N;\n"
                       " PRINT DBOPTION(H, 1, 1); N.KUNDNR = 7; N.NAME = \"Sieben\"; DBWRITE# H;\n"
                       " DBREAD# H, 0, \"1\"; PRINT DBERR(H), RTRIM(DTOS(N.NAME));\n DBCLOSE# H;\n RETURN 0;\n}\n"),
            "00Sieben");
}

}  // namespace
}  // namespace dvxdb_test
