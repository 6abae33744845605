// The sequential import through its run: descriptions and inputs written here, imported
// into the table IM of the scratch installation (or a SEQOUT file), with the records,
// counters and messages that result. Input kinds, conversions, lookup and counting,
// scripts, and the errors of descriptions, inputs and scripts.
#include "maintenance/seq_import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>

#include <filesystem>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/compiler_entry.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_session.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/recording_sink.h"
#include "maintenance/tests/serv_fixture.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/codepage.h"
#include "testsupport/file_kill.h"
#include "testsupport/table_server_process.h"

namespace {

using servtest::Installation;
using servtest::RecordingSink;

// Indexes into the counters of the RecordingSink; RunImport copies the three values into its
// result.
constexpr int kRecords = 1014;
constexpr int kCreated = 1015;
constexpr int kChanged = 1016;

// The columns of IM by field number: 1 NR, 2 NAME, 3 TEXT1, 4 TEXT2, 5 AKTIV, 6 BETRAG.
std::string Trimmed(const char* text) {
  std::string value = platform::TextOrEmpty(text);
  // A text of blanks alone gives npos here, which erases the whole string; the next line then
  // works with npos + 1 = 0 and leaves it empty.
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// Every record of IM in key order, as "NR|NAME|<column>" with the chosen third column.
std::vector<std::string> Rows(int column = 3) {
  // The table is opened and closed again on each call, so a test can call this after an import and
  // sees what was stored, not what a buffer still holds.
  QVTFile table;
  table.Open("IM");
  std::vector<std::string> rows;
  const char lowest[kMaxKeyLength + 1] = {};
  // The walk starts with a read on key 1, the NR key, and goes on with ReadNext until a non-zero
  // result. If the first read fails, as for an empty table, the vector stays empty, which tests of
  // failed runs rely on.
  for (int found = table.Read(1, lowest, 0, true); found == 0; found = table.ReadNext()) {
    DBField* f = table.Buffer().GetDBFields();
    // NR and NAME stand in front whatever the column is. An empty field leaves its place between
    // the bars, so record 1 without a name reads "1||Hallo" for column 3.
    rows.push_back(Trimmed(f[1].GetData()) + "|" + Trimmed(f[2].GetData()) + "|" + Trimmed(f[column].GetData()));
  }
  table.Close();
  return rows;
}

// What one import left behind: done is the return value of RunSeqImport, and messages keep the
// order in which they were shown, so back() is the last box.
struct ImportRun {
  bool done = false;
  std::vector<std::string> messages;  // UTF-8
  int records = 0, created = 0, changed = 0;
};

// Writes the description "T.IMP" and the input "IN.TXT", runs the import and collects
// what it showed.
ImportRun RunImport(const Installation& install, const std::string& description, const std::string& input,
                 const std::string& inputArgument = "") {
  // Relative names work here because the constructor of Installation makes its folder the current
  // one. Both files are replaced on each run, while the table IM keeps its records, so several
  // runs on one Installation build on each other.
  install.WriteText("T.IMP", description);
  install.WriteText("IN.TXT", input);
  // The message boxes and the sink stand ready before the import starts; what they recorded is
  // read after it returns.
  ScriptedMessageBoxes boxes;
  RecordingSink sink;
  ImportRun run;
  // With an empty inputArgument the FILENAME of the description stays in force; otherwise the
  // argument names the input file.
  run.done = qvtserv::RunSeqImport(SString("T.IMP"), SString(inputArgument.c_str()));
  // The box texts are in code page 1252. They are converted because the expected texts with
  // umlauts, such as "Pufferüberlauf", are compared as UTF-8.
  for (const auto& shown : boxes.shown())
    run.messages.push_back(platform::ToUtf8(platform::CodePage::k1252, shown.text));
  run.records = sink.counters[kRecords];
  run.created = sink.counters[kCreated];
  run.changed = sink.counters[kChanged];
  return run;
}

// The brackets show where one message ends and the next begins. A test can therefore look for
// "[Fehler ..." and know that the text opens a message.
std::string Messages(const ImportRun& run) {
  std::string all;
  for (const std::string& m : run.messages) all += "[" + m + "]";
  return all;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// It ends with a newline, so further keyword lines or a layout can be appended directly.
const char* const kHead = "QVTNAME=IM\nFILENAME=IN.TXT\n";

// One input kind with the rows it must give; column is the number of the IM field that Rows shows
// in third place.
struct KindCase {
  const char* name;
  std::string description;  // after kHead
  std::string input;
  int column;
  std::vector<std::string> rows;
};

TEST(SeqImport, ReadsEveryTextKindAndConvertsByFieldType) {
  // A field line gives name, start, length, a fourth item that is 0 throughout, flags and a text.
  // In "columns", NR takes columns 1 to 4 and NAME, with length -1, the rest from column 5. In
  // "fixed records" the line end after two records of 8 bytes makes no third record. In "records
  // ended by a line", *faktu* ends the values of record 11, so "weg" is dropped, and the last,
  // lone *eor* makes no record. In "layouts chosen by name" the unnamed first entry takes the
  // layout name, and the line with X matches neither layout and is skipped.
  const KindCase cases[] = {
      {"semicolons", "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n",
       "1;Anna\r\n2;Bert\r\n", 3, {"1|Anna|", "2|Bert|"}},
      {"tabulators", "FILETYPE=1\nFIELDSEP=9\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n",
       "1\tAnna, Bert\n", 3, {"1|Anna, Bert|"}},
      {"quoted comma",
       "FILETYPE=1\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n\"TEXT1\",0,0,0,0,\"\"\nEND\n",
       "7,\"a,b\",c\n", 3, {"7|a,b|c"}},
      {"separator chosen by the first quote",
       "FILETYPE=1\nFIELDSEP=0\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n\"TEXT1\",0,0,0,0,\"\"\nEND\n",
       "\"3\"|\"Carl\"|\"x,y\"\n", 3, {"3|Carl|x,y"}},
      {"columns", "FILETYPE=2\nFIELDSA=\"\"\n\"NR\",1,4,0,0,\"\"\n\"NAME\",5,-1,0,0,\"\"\nEND\n",
       "0004Dora\n  5\n", 3, {"4|Dora|", "5||"}},
      {"fixed records", "FILETYPE=3\nRECLEN=8\nFIELDSA=\"\"\n\"NR\",1,2,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n",
       "06Emil  07Fritz \n", 3, {"6|Emil|", "7|Fritz|"}},
      {"line per value", "FILETYPE=4\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n",
       "8\nGerd\n9\nHans\n", 3, {"8|Gerd|", "9|Hans|"}},
      {"records ended by a line",
       "FILETYPE=5\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n\"TEXT1\",0,0,0,0,\"\"\nEND\n",
       "10\nIda\nx\n*eor*\n11\n*faktu*\nweg\n*eor*\n12\nJan\n*eor*\n*eor*\n", 3,
       {"10|Ida|x", "11||", "12|Jan|"}},
      {"yes and no", "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"AKTIV\",0,0,0,0,\"\"\nEND\n",
       "1;Ja\n2;nein\n3;true\n", 5, {"1||1", "2||0", "3||1"}},
      {"entry text added to numbers",
       "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"BETRAG\",0,0,0,0,\"100\"\nEND\n",
       "1;5,5\n2;-1\n", 6, {"1||105.50", "2||99.00"}},
      {"text carried into the continuation",
       "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"TEXT1\",0,0,0,0,\"\"\n"
       "\"TEXT2\",0,0,0,8,\"\"\nEND\n",
       "1;Hallo liebe Welt\n", 4, {"1||liebe Welt"}},
      {"layouts chosen by name",
       "FILETYPE=1\nFIELDSEP=59\nFIELDSA=K\n\"\",0,0,0,0,\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n"
       "FIELDSB=L\n\"\",0,0,0,0,\"\"\n\"NR\",0,0,0,0,\"\"\n\"TEXT1\",0,0,0,0,\"\"\nEND\n",
       "K;1;Anna\n\"L\";2;Bert\nX;3;Carl\n", 3, {"1|Anna|", "2||Bert"}},
      {"continued field line and comments",
       "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n* Kommentar\n\n\"NR\",0,\\\n0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n",
       "5;Olga\n", 3, {"5|Olga|"}},
  };
  // A new Installation for each case starts with an empty IM, so the rows of one case cannot show
  // up in the next.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const ImportRun run = RunImport(install, kHead + c.description, c.input);
    // A failed expectation does not leave the loop, so the remaining cases still run; the messages
    // of the import are printed to explain the failure.
    EXPECT_TRUE(run.done) << Messages(run);
    EXPECT_EQ(Rows(c.column), c.rows);
  }
}

// TEXT1 holds 10 characters, and flag 8 on TEXT2 hands it what did not fit. The first 10
// characters of "Hallo liebe Welt" are "Hallo lieb"; the cut moves back to the blank, and "liebe
// Welt" goes on with exactly 10. "Donaudampfschiff" has no blank, so it is cut hard after
// "Donaudampf" and "schiff" is carried.
TEST(SeqImport, TheCarryFitsTheTextAtItsLastBlank) {
  Installation install;
  const ImportRun run = RunImport(install,
                               std::string(kHead) +
                                   "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n"
                                   "\"TEXT1\",0,0,0,0,\"\"\n\"TEXT2\",0,0,0,8,\"\"\nEND\n",
                               "1;Hallo liebe Welt\n2;Donaudampfschiff\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(Rows(3), (std::vector<std::string>{"1||Hallo", "2||Donaudampf"}));
  EXPECT_EQ(Rows(4), (std::vector<std::string>{"1||liebe Welt", "2||schiff"}));
}

// A dBase table of three fields (the last one byte long), a deleted record between two
// live ones, and the end mark.
std::string DBaseFile(unsigned char version = 3) {
  // The fixed head of 32 bytes. Lengths and counts are stored low byte first, and the upper bytes
  // stay 0 because the values here fit into one byte.
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(version);
  bytes[4] = 3;                                 // records
  // 32 bytes of head, three descriptors of 32 and the closing 13 make 129. That is beyond a signed
  // char, hence the cast. The records begin at this offset.
  bytes[8] = static_cast<char>(32 + 3 * 32 + 1);  // header length 129
  // The leading 1 is the deletion mark in front of the fields; then come NR with 4 bytes, NAME
  // with 10 and AKTIV with 1.
  bytes[10] = 1 + 4 + 10 + 1;                   // record length 16
  // Appends a descriptor of 32 bytes with the name at 0, the type at 11 and the length at 16. The
  // descriptors therefore start at 32, 64 and 96 in the order of the calls, and the damaged heads
  // below reach into them by these offsets.
  auto field = [&](const char* name, char type, int length) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(name), name);
    d[11] = type;
    d[16] = static_cast<char>(length);
    bytes += d;
  };
  field("NR", 'N', 4);
  field("NAME", 'C', 10);
  field("AKTIV", 'L', 1);
  // The 13 that closes the descriptors, at byte 128, the last one inside the header length.
  bytes += '\r';
  // A blank as deletion mark, NR right-aligned in 4 bytes, NAME filled up to 10 and the logical
  // value: 16 bytes, as the head says. The record of Bert begins with '*' and so counts as
  // deleted.
  bytes += "    1Anna      T";
  bytes += "*   2Bert      T";
  bytes += "    3Carl      F";
  // The end mark brings the file to 129 + 3 * 16 + 1 = 178 bytes.
  bytes += '\x1a';
  return bytes;
}

// The entries carry neither start nor length, and no FIELDSEP is given: the descriptors in the
// dBase file say where the values lie.
const char* const kDBaseDescription =
    "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=6\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n"
    "\"AKTIV\",0,0,0,0,\"\"\nEND\n";

TEST(SeqImport, ReadsADBaseTableOverItsDeletedRecords) {
  Installation install;
  const ImportRun run = RunImport(install, kDBaseDescription, DBaseFile());
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(Rows(5), (std::vector<std::string>{"1|Anna|1", "3|Carl|0"}));
  // The record counter includes the deleted record, the created counter does not: 3 read, 2
  // stored.
  EXPECT_EQ(run.records, 3);
  EXPECT_EQ(run.created, 2);
}

// Each case takes the good file and breaks one property of its head. The run must fail with a text
// naming that property, and IM must stay empty because the head is checked before a record is
// stored.
TEST(SeqImport, ADamagedDBaseHeadIsAClearError) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string shortHead = DBaseFile();
  // Together with the next line this gives 0x7FFF, a header length of 32767 for a file of 178
  // bytes.
  shortHead[8] = static_cast<char>(0xFF);  // header length beyond the file
  shortHead[9] = 0x7F;
  std::string wideField = DBaseFile();
  // Byte 16 of the second descriptor. With NAME at 11 the fields and the mark add up to 17, but
  // the head still says 16.
  wideField[32 + 32 + 16] = 11;  // NAME one byte longer than the record holds
  std::string emptyField = DBaseFile();
  // Byte 48 of the file, the one the expected message names.
  emptyField[32 + 16] = 0;  // NR of no bytes
  // The record length is lowered to 12 to match the shortened fields. Otherwise the sum would be
  // wrong as well, and the case would not show that the zero length itself is refused.
  emptyField[10] = 1 + 10 + 1;
  std::string unterminated = DBaseFile();
  // The three descriptors end exactly at 128, so the 13 at that offset now lies outside the head.
  unterminated[8] = static_cast<char>(128);  // the descriptors fill the head: no 13
  std::string noRecordLength = DBaseFile();
  noRecordLength[10] = 0;
  std::string longestRecord = DBaseFile();
  // Both bytes at 255 make 65535, the largest value the two bytes can hold.
  longestRecord[10] = static_cast<char>(0xFF);
  longestRecord[11] = static_cast<char>(0xFF);
  std::string moreRecords = DBaseFile();
  // Four records would need 129 + 4 * 16 = 193 bytes; the file has 178.
  moreRecords[4] = 4;  // one record more than the file holds
  const Case cases[] = {
      {"version 2", DBaseFile(2), "Eingabedatei nicht DBASE Version 3/4"},
      {"head beyond the file", shortHead, "Kopflänge reicht über das Dateiende"},
      {"field beyond the record", wideField, "Satzlänge ist nicht die Summe der Feldlängen"},
      {"field of length 0", emptyField, "Feldlänge passt nicht zum Feldtyp (Byte 48)"},
      {"no terminator", unterminated, "ohne Abschluss 13"},
      {"record length 0", noRecordLength, "Satzlänge unter 2"},
      {"record length 65535", longestRecord, "Satzlänge ist nicht die Summe der Feldlängen"},
      {"records beyond the file", moreRecords, "Sätze reichen über das Dateiende"},
      {"three bytes", "\x03\x00\x00", "Kopf kürzer als 32 Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const ImportRun run = RunImport(install, kDBaseDescription, c.bytes);
    EXPECT_FALSE(run.done);
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(run.messages.empty());
    EXPECT_TRUE(Contains(run.messages.back(), "Import fehlgeschlagen :\n")) << Messages(run);
    EXPECT_TRUE(Contains(run.messages.back(), c.message)) << Messages(run);
    EXPECT_TRUE(Rows().empty());
  }
}

// Semicolon-separated lines (59 is ';') with NR first and NAME second. Options such as NOCHANGE
// can be put in front of it, and a MACROSOURCE block after it.
const char* const kPlainLayout = "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\nEND\n";

TEST(SeqImport, LooksRecordsUpByThePrimaryKeyAndCountsThem) {
  // One Installation serves all the runs below: each finds the records of the runs before it.
  Installation install;
  ImportRun run = RunImport(install, std::string(kHead) + kPlainLayout, "1;Anna\n2;Bert\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(run.created, 2);
  // NR 2 is already stored and is changed to Berta, NR 3 is new. That gives one of each counter
  // for two records read.
  run = RunImport(install, std::string(kHead) + kPlainLayout, "2;Berta\n3;Carl\n");
  EXPECT_EQ(run.records, 2);
  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(run.changed, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anna|", "2|Berta|", "3|Carl|"}));

  // With NOCHANGE the stored record 1 keeps Anna and is not counted as changed; 4 is new and is
  // created.
  run = RunImport(install, std::string(kHead) + "NOCHANGE=1\n" + kPlainLayout, "1;Anton\n4;Dora\n");
  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(run.changed, 0);
  // With NOCREATE it is the other way round: 1 becomes Anton, and 5 is dropped because it is not
  // stored yet.
  run = RunImport(install, std::string(kHead) + "NOCREATE=1\n" + kPlainLayout, "1;Anton\n5;Emil\n");
  EXPECT_EQ(run.created, 0);
  EXPECT_EQ(run.changed, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anton|", "2|Berta|", "3|Carl|", "4|Dora|"}));
  // The input file given to the run replaces FILENAME.
  install.WriteText("ANDERS.TXT", "6;Frieda\n");
  // IN.TXT is written empty here, so the one created record can come only from ANDERS.TXT.
  run = RunImport(install, std::string(kHead) + kPlainLayout, "", "ANDERS.TXT");
  EXPECT_EQ(run.created, 1);
}

TEST(SeqImport, ImportsThroughTheTableServer) {
  Installation install;
  // The server works on the folder of the installation, so its tables are the ones this test looks
  // at.
  testsupport::TableServerProcess server(install.Folder());
  ASSERT_NE(server.Port(), 0);
  // Written once the port is known and before InitQVTPathes is called again below.
  testsupport::WriteClientConfig(install.File("TBLCLI.CFG"), server.Port(),
                                 testsupport::TableServerProcess::kSecret, "\\");
  // The constructor of Installation has already started the data layer with local files. It is
  // shut down here so that InitQVTPathes starts it anew with the client configuration.
  ld_shutdown();
  // Back to local files at the end, however the test ends: the connection closes before
  // the server does, and the next test of this process must not find a client set up.
  struct LocalAgain {
    // localAgain is declared after server and install and so is destroyed before them, also when
    // an ASSERT leaves the test early. The destructor of Installation does not clear the client
    // flag, so it has to happen here.
    ~LocalAgain() {
      ld_shutdown();
      ClearQVTDBClientFlag();
      ClearDBMap();
    }
  } localAgain;
  ASSERT_EQ(InitQVTPathes(), 0);
  // Makes sure that the runs below really go through the server; with local files they would pass
  // as well and prove nothing.
  ASSERT_NE(qvtdb::TableServerConnection(), nullptr);
  ImportRun run = RunImport(install, std::string(kHead) + kPlainLayout, "1;Anna\n2;Bert\n");
  ASSERT_TRUE(run.done) << Messages(run);
  run = RunImport(install, std::string(kHead) + "NOCHANGE=1\n" + kPlainLayout, "2;Berta\n3;Carl\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(run.changed, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anna|", "2|Bert|", "3|Carl|"}));
  // The data file lies in the installation's own Mandant0 folder, where the server keeps it.
  EXPECT_TRUE(std::filesystem::exists(install.File("Mandant0/QVT1IM00.REL")));
}

// Answers of the script functions: a non-zero result of the MACROSEARCH function means that the
// record was not found, and 0 from the MACROJOB function skips the record.
TEST(SeqImport, ScriptFunctionsLookUpVetoAndNumber) {
  struct Case {
    const char* name;
    std::string options;
    std::string script;
    int created;
    std::vector<std::string> rows;
  };
  // With NOCREATE a search that never finds leaves nothing to write, and the run still counts as
  // done. In the last case N keeps its value between calls: START sets it to 5, the first record
  // writes 5 into TEXT1 and raises it, the second writes 6. Were START run for each record, both
  // would show 5.
  const Case cases[] = {
      {"a search that never finds makes every record new", "MACROSEARCH=SUCHE\n",
       "INT SUCHE() { RETURN 1; }\n", 2, {"1|Anna|", "2|Bert|"}},
      {"with NOCREATE nothing is written", "MACROSEARCH=SUCHE\nNOCREATE=1\n", "INT SUCHE() { RETURN 1; }\n", 0,
       {}},
      {"a job answering 0 skips the record", "MACROJOB=PRUEFE\n",
       "INT PRUEFE() { IF (DTOI(NR) == 2) RETURN 0; RETURN 1; }\n", 1, {"1|Anna|"}},
      {"init and end run once", "MACROINIT=START\nMACROEND=ENDE\nMACROJOB=PRUEFE\n",
       "INT N;\nINT START() { N = 5; RETURN 0; }\nINT PRUEFE() { TEXT1 = ITOS(N); N = N + 1; RETURN 1; }\n"
       "INT ENDE() { RETURN 0; }\n",
       2, {"1|Anna|5", "2|Bert|6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const ImportRun run = RunImport(install, std::string(kHead) + c.options + kPlainLayout + "MACROSOURCE\n" + c.script +
                                              "ENDMACROSOURCE\n",
                                 "1;Anna\n2;Bert\n");
    EXPECT_TRUE(run.done) << Messages(run);
    EXPECT_EQ(run.created, c.created);
    EXPECT_EQ(run.changed, 0);
    EXPECT_EQ(Rows(), c.rows);
  }
}

// The script does the lookup itself, through key 1 of the table being imported into. DBERR is kept
// in E before the detach and then returned. For NR 1, stored by the first run, it is 0, so the
// record is changed; for NR 2 the read fails, so one is created.
TEST(SeqImport, ASearchFunctionReadsTheTargetTableAsItsDatabase) {
  Installation install;
  ASSERT_TRUE(RunImport(install, std::string(kHead) + kPlainLayout, "1;Anna\n").done);
  const ImportRun run = RunImport(
      install,
      std::string(kHead) + "MACROSEARCH=SUCHE\n" + kPlainLayout +
          "MACROSOURCE\nINT H;\nINT E;\n"
          "INT SUCHE() { DBATTACH# H, \"im\"; DBREAD# H, 1, DTOS(NR); E = DBERR(H); DBDETACH# H; RETURN E; }\n"
          "ENDMACROSOURCE\n",
      "1;Anton\n2;Bert\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(run.changed, 1);
  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anton|", "2|Bert|"}));
}

// Flag 1 adds the input to the stored number, flag 2 stores the text of the entry, and flag 4
// leaves the field alone. The input lines have three values for five entries, so TEXT1 and TEXT2
// take none from the input; otherwise the record would end too early.
TEST(SeqImport, EntryFlagsAddKeepAndLeaveOutValues) {
  Installation install;
  const std::string layout =
      "FILETYPE=1\nFIELDSEP=59\nOEMCHARSET=1\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n\"NAME\",0,0,0,0,\"\"\n"
      "\"BETRAG\",0,0,0,1,\"\"\n\"TEXT1\",0,0,0,2,\"fest\"\n\"TEXT2\",0,0,0,4,\"nie\"\nEND\n";
  ASSERT_TRUE(RunImport(install, std::string(kHead) + layout, "1;M\x81ller;2,5\n").done);
  // The same NR again, so the second run meets a stored BETRAG of 2.50 and adds 10 to it.
  const ImportRun run = RunImport(install, std::string(kHead) + layout, "1;M\x81ller;10\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(Rows(6), std::vector<std::string>{"1|M\xFCller|12.50"});  // 850 to 1252; added
  EXPECT_EQ(Rows(3), std::vector<std::string>{"1|M\xFCller|fest"});
  EXPECT_EQ(Rows(4), std::vector<std::string>{"1|M\xFCller|"});
}

TEST(SeqImport, AbbruchEndsTheRunBetweenRecords) {
  Installation install;
  install.WriteText("T.IMP", std::string(kHead) + kPlainLayout);
  install.WriteText("IN.TXT", "1;Anna\n2;Bert\n3;Carl\n");
  // This test builds its own sink instead of calling RunImport, because the sink has to ask for
  // the end at record 2.
  RecordingSink sink(/*cancelAtRecords=*/2);
  ScriptedMessageBoxes boxes;
  // A run ended by the user still returns true. Records 1 and 2 stay stored, and Carl is not
  // imported.
  EXPECT_TRUE(qvtserv::RunSeqImport(SString("T.IMP"), SString()));
  EXPECT_EQ(sink.captions, std::vector<std::string>{"Dateiimport"});
  // The target is shown first, the input file second.
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"IM", "IN.TXT"}));
  EXPECT_TRUE(sink.cancel_allowed);
  EXPECT_EQ(sink.closed, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anna|", "2|Bert|"}));
}

// The numbers replace the x, y and z of the input. PRUEFE counts its calls in N, which starts at
// 0, and vetoes the second record. Carl then gets 1002, not 1001, so the vetoed Bert has used up a
// number.
TEST(SeqImport, AutonumberNumbersEveryRecordThatPassesTheTests) {
  Installation install;
  const ImportRun run =
      RunImport(install,
             std::string(kHead) + "AUTONUMBER=1000\nMACROJOB=PRUEFE\n" + kPlainLayout +
                 "MACROSOURCE\nINT N;\nINT PRUEFE() { N = N + 1; IF (N == 2) RETURN 0; RETURN 1; }\nENDMACROSOURCE\n",
             "x;Anna\ny;Bert\nz;Carl\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1000|Anna|", "1002|Carl|"}));
}

// A script that does not compile always fails the run, also when its error list
// cannot be read: its lookups and vetoes are never silently left out.
TEST(SeqImport, AScriptThatDoesNotCompileFailsTheRun) {
  // UNBEKANNT is declared nowhere, which makes the compilation fail.
  const std::string description =
      std::string(kHead) + "MACROJOB=PRUEFE\n" + kPlainLayout + "MACROSOURCE\nINT PRUEFE() { RETURN UNBEKANNT; }\nENDMACROSOURCE\n";
  {
    Installation install;
    const ImportRun run = RunImport(install, description, "1;Anna\n");
    EXPECT_FALSE(run.done);
    // The three boxes in order: the compiler's error with its place in the script, the failed
    // initialisation of the script, and the failed import. The count is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(run.messages.size(), 3u) << Messages(run);
    EXPECT_TRUE(Contains(run.messages[0], "SEQIMP(1)")) << run.messages[0];
    EXPECT_EQ(run.messages[1], "Fehler beim Initialisieren des Makros  :\n");
    EXPECT_EQ(run.messages[2], "Import fehlgeschlagen :\n");
    EXPECT_TRUE(Rows().empty());
  }
  {
    Installation install;
    std::filesystem::create_directory(install.File("ERRS"));  // cannot be written or read
    // How many messages come before the last one is left open here; what matters is that the run
    // fails and IM stays empty.
    const ImportRun run = RunImport(install, description, "1;Anna\n");
    EXPECT_FALSE(run.done);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_TRUE(Contains(run.messages.back(), "Import fehlgeschlagen :\n")) << Messages(run);
    EXPECT_TRUE(Rows().empty());
  }
}

TEST(SeqImport, ACompiledProgramIsLoadedByItsName) {
  Installation install;
  install.WriteText("PRUEF.DV", "INT JA() { RETURN 1; }\nINT NEIN() { RETURN 0; }\n");
  SString source("PRUEF.DV");
  // The error count lives outside this test, so it is set to 0 before the compilation.
  dvclib::Compiler().total_errors = 0;
  dvclib::CompileMacroFile(source, nullptr);
  // Compiling PRUEF.DV must leave PRUEF.DX beside it; the descriptions below name that file and
  // contain no MACROSOURCE block.
  ASSERT_TRUE(install.Exists("PRUEF.DX"));
  // The same program is used twice with different functions. NEIN answers 0, so the record is
  // skipped; JA answers 1, and the same input line is stored.
  ImportRun run = RunImport(install, std::string(kHead) + "MACRONAME=PRUEF.DX\nMACROJOB=NEIN\n" + kPlainLayout, "1;Anna\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(run.created, 0);
  run = RunImport(install, std::string(kHead) + "MACRONAME=PRUEF.DX\nMACROJOB=JA\n" + kPlainLayout, "1;Anna\n");
  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"1|Anna|"});
}

TEST(SeqImport, ScriptInitialisationFailuresNameTheProgram) {
  Installation install;
  ImportRun run = RunImport(install,
                         std::string(kHead) + "MACROJOB=FEHLT\n" + kPlainLayout +
                             "MACROSOURCE\nINT PRUEFE() { RETURN 1; }\nENDMACROSOURCE\n",
                         "1;Anna\n");
  EXPECT_FALSE(run.done);
  // A script inside the description has no name, so the message has nothing between "Makros" and
  // the colon. A program named by MACRONAME appears there, as NIRGENDS does below.
  EXPECT_TRUE(Contains(Messages(run), "[Fehler beim Initialisieren des Makros  :\nFunktion nicht gefundenFEHLT]"))
      << Messages(run);
  run = RunImport(install, std::string(kHead) + "MACRONAME=NIRGENDS\n" + kPlainLayout, "1;Anna\n");
  EXPECT_FALSE(run.done);
  EXPECT_TRUE(Contains(Messages(run), "[Fehler beim Initialisieren des Makros NIRGENDS :\n")) << Messages(run);
  EXPECT_TRUE(Rows().empty());
}

// With SEQOUT, QVTNAME names a text file instead of a table, and entries without a field name are
// allowed. Each value becomes a line, with the entry's text in front and trailing blanks removed.
TEST(SeqImport, SeqOutWritesValueLinesAndCutsTheOldFile) {
  const std::string layout = "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"\",0,0,0,0,\"\"\n\"\",0,0,0,0,\">\"\nEND\n";
  Installation install;
  // 200 bytes are longer than the 34 of the new output, so any rest of the old file would show in
  // the comparison.
  install.WriteText("AUS.TXT", std::string(200, 'x'));
  ImportRun run = RunImport(install, "QVTNAME=AUS.TXT\nFILENAME=IN.TXT\nSEQOUT=1\n" + layout, "1;Anna  \n2;Bert\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(install.ReadText("AUS.TXT"), "1\r\n>Anna\r\n*eor*\r\n2\r\n>Bert\r\n*eor*\r\n");
  EXPECT_EQ(run.created, 2);
  // SEQOUT=2 leaves out the *eor* line after each record. The file again becomes shorter, from 34
  // to 10 bytes.
  run = RunImport(install, "QVTNAME=AUS.TXT\nFILENAME=IN.TXT\nSEQOUT=2\n" + layout, "3;Carl\n");
  ASSERT_TRUE(run.done) << Messages(run);
  EXPECT_EQ(install.ReadText("AUS.TXT"), "3\r\n>Carl\r\n");
  // The output file must already exist: a name that is not there ends the run with an error, and
  // no file is made.
  run = RunImport(install, "QVTNAME=FEHLT.TXT\nFILENAME=IN.TXT\nSEQOUT=2\n" + layout, "3;Carl\n");
  EXPECT_FALSE(run.done);
  EXPECT_FALSE(install.Exists("FEHLT.TXT"));
}

// An import killed at any write of its output leaves the old file or the whole new one,
// never new lines over old ones.
TEST(SeqImport, AKilledSeqOutRunLeavesTheOldFileOrTheNew) {
  const std::string layout = "FILETYPE=1\nFIELDSEP=59\nFIELDSA=\"\"\n\"\",0,0,0,0,\"\"\n\"\",0,0,0,0,\">\"\nEND\n";
  Installation install;
  std::string input, fresh;
  // Builds the input and the output expected from it side by side, in the form of SEQOUT=2. The
  // output comes to 377,780 bytes, enough to need more than one write.
  for (int i = 0; i < 20000; ++i) {
    input += std::to_string(i) + ";Name " + std::to_string(i) + "\n";
    fresh += std::to_string(i) + "\r\n>Name " + std::to_string(i) + "\r\n";
  }
  // Neither the length nor the content matches the new output, so a mixture of the two equals
  // neither string.
  const std::string old(300000, 'x');
  ImportRun run;
  // The first function restores the old file, the second runs the import, the third judges what a
  // kill left, and the last one checks the run that got through. The result is the number of steps
  // tried.
  const int steps = testsupport::ForEveryKill(
      [&] { install.WriteText("AUS.TXT", old); },
      [&] { run = RunImport(install, "QVTNAME=AUS.TXT\nFILENAME=IN.TXT\nSEQOUT=2\n" + layout, input); },
      [&](int kill_at) {
        const std::string now = install.ReadText("AUS.TXT");
        EXPECT_TRUE(now == old || now == fresh) << "killed at " << kill_at << ": " << now.size() << " bytes";
        // A run that reports success must have put the new file in place.
        EXPECT_FALSE(run.done && now == old) << "killed at " << kill_at;
      },
      [&] {
        ASSERT_TRUE(run.done) << Messages(run);
        EXPECT_EQ(install.ReadText("AUS.TXT"), fresh);
      });
  // Guards the test itself: with a single write there would be hardly a point at which old and new
  // could mix.
  EXPECT_GT(steps, 4) << "the output is written in several pieces";
}

TEST(SeqImport, InputErrorsNameTheRecordAndTheField) {
  struct Case {
    const char* name;
    std::string input;
    const char* message;
  };
  // In each case the first line is good and the fault lies in record 2, field 2; both are counted
  // from 1. The long value has 1023 characters, one more than allowed.
  const Case cases[] = {
      {"no closing quote", "1;Anna\n2;\"Bert\n", "SEQIMP : Fehler in Eingabedatei\nZeile : 2 Feld : 2"},
      {"record ends early", "1;Anna\n2\n", "SEQIMP : Fehler in Eingabedatei\nZeile : 2 Feld : 2"},
      {"value over 1022 characters", "1;Anna\n2;" + std::string(1023, 'b') + "\n",
       "SEQIMP : Pufferüberlauf in Eingabedatei\nZeile : 2 Feld : 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const ImportRun run = RunImport(install, std::string(kHead) + kPlainLayout, c.input);
    EXPECT_FALSE(run.done);
    ASSERT_FALSE(run.messages.empty());
    // The whole text is compared, so the message may hold nothing besides the kind of fault and
    // its place.
    EXPECT_EQ(run.messages.back(), std::string("Import fehlgeschlagen :\n") + c.message);
    // Records before the error stay written.
    EXPECT_EQ(Rows(), std::vector<std::string>{"1|Anna|"});
  }
}

TEST(SeqImport, FaultyDescriptionsFailWithAClearText) {
  struct Case {
    const char* name;
    std::string description;
    std::string message;
  };
  std::string manyEntries = "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=1\nFIELDSA=\"\"\n";
  for (int i = 0; i < 501; ++i) manyEntries += "\"\",0,0,0,0,\"\"\n";
  manyEntries += "END\n";
  // Faults found while reading the description name a line. For a block that is never closed, it
  // is the line that opens it: 3 for FIELDSA, 1 for MACROSOURCE. Faults that show up later, such
  // as an unknown symbol or a missing input file, come without a line.
  const Case cases[] = {
      {"layout without END", "QVTNAME=IM\nFILETYPE=1\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\n",
       "Importbeschreibung Zeile 3: Satzaufbau ohne END"},
      {"more than 500 entries", manyEntries, "Importbeschreibung Zeile 505: mehr als 500 Felder im Satzaufbau"},
      {"layout name of 12 characters", "FIELDSA=ABCDEFGHIJKL\nEND\n",
       "Importbeschreibung Zeile 1: Name des Satzaufbaus ist zu lang"},
      {"QVTNAME too long", "QVTNAME=" + std::string(261, 'Q') + "\n", "Importbeschreibung Zeile 1: QVTNAME ist zu lang"},
      {"FILENAME too long", "FILENAME=" + std::string(271, 'F') + "\n",
       "Importbeschreibung Zeile 1: FILENAME ist zu lang"},
      {"RECLEN 0 for fixed records",
       "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=3\nRECLEN=0\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\nEND\n",
       "Importbeschreibung Zeile 4: RECLEN 0 bei FILETYPE 3"},
      {"start out of bounds", "QVTNAME=IM\nFIELDSA=\"\"\n\"NR\",-2,2,0,0,\"\"\nEND\n",
       "Importbeschreibung Zeile 3: Beginn oder Länge ausserhalb der Grenzen"},
      {"field line of five items", "QVTNAME=IM\nFIELDSA=\"\"\n\"NR\",1,2,0,0\nEND\n",
       "Importbeschreibung Zeile 3: Feldzeile mit weniger als sechs Angaben"},
      {"symbol without quotes", "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=1\nFIELDSA=\"\"\nNR,0,0,0,0,\"\"\nEND\n",
       "Symbol nicht gefunden : NR,0,0,0,0,"},
      {"no symbol at all", "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=1\nFIELDSA=\"\"\n\"\",0,0,0,0,\"\"\nEND\n",
       "SEQ-Import : Keine gültigen Symbole"},
      {"unknown kind", "QVTNAME=IM\nFILENAME=IN.TXT\nFILETYPE=7\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\nEND\n",
       "Unbekannter Dateityp"},
      {"missing input", "QVTNAME=IM\nFILENAME=WEG.TXT\nFILETYPE=1\nFIELDSA=\"\"\n\"NR\",0,0,0,0,\"\"\nEND\n",
       "Kann Eingabedatei WEG.TXT nicht öffnen"},
      {"source without end", "MACROSOURCE\nINT F() { RETURN 1; }\n",
       "Importbeschreibung Zeile 1: MACROSOURCE ohne ENDMACROSOURCE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    const ImportRun run = RunImport(install, c.description, "1\n");
    EXPECT_FALSE(run.done);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.back(), "Import fehlgeschlagen :\n" + c.message);
  }
  Installation install;
  ScriptedMessageBoxes boxes;
  // Without a description the import does not begin, so there is one box, and it lacks the "Import
  // fehlgeschlagen" line of the cases above.
  EXPECT_FALSE(qvtserv::RunSeqImport(SString("FEHLT.IMP"), SString()));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Importbeschreibung nicht gefunden : FEHLT.IMP");
}

// A device or a fifo named as the description or as the input would grow without end or
// block for ever; each ends the run at once with an error.
TEST(SeqImport, ADeviceOrAFifoAsDescriptionOrInputEndsWithAnError) {
  Installation install;
  // Nobody writes to these fifos, so a plain open for reading would wait for ever.
  ASSERT_EQ(::mkfifo(install.File("ROHR.IMP").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(install.File("ROHR.TXT").c_str(), 0600), 0);
  for (const char* description : {"/dev/zero", "ROHR.IMP"}) {
    SCOPED_TRACE(description);
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(qvtserv::RunSeqImport(SString(description), SString()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(Contains(boxes.shown()[0].text, std::string("Importbeschreibung ") + description + " nicht lesbar"))
        << boxes.shown()[0].text;
  }
  // The lower case of rohr.txt is deliberate: the description turns it into ROHR.TXT, the name of
  // the fifo. /dev/zero likewise appears in the message as /DEV/ZERO, and must still be recognised
  // as something other than a regular file.
  for (const char* input : {"/dev/zero", "rohr.txt"}) {
    SCOPED_TRACE(input);
    const ImportRun run = RunImport(install, std::string("QVTNAME=IM\nFILENAME=") + input + "\n" + kPlainLayout, "");
    EXPECT_FALSE(run.done);
    ASSERT_FALSE(run.messages.empty());
    std::string named = input;  // the description's keyword lines are read in upper case
    for (char& c : named) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(run.messages.back().starts_with("Import fehlgeschlagen :\nKann Eingabedatei " + named + " nicht öffnen: "))
        << run.messages.back();
    EXPECT_TRUE(Contains(run.messages.back(), " ist keine Datei, sondern ein ")) << run.messages.back();
  }
}

TEST(SeqImport, TheExportsRunTheImport) {
  Installation install;
  install.WriteText("T.IMP", std::string(kHead) + kPlainLayout);
  install.WriteText("IN.TXT", "1;Anna\n");
  install.WriteText("B.TXT", "2;Bert\n");
  ScriptedMessageBoxes boxes;
  // The first call takes its input from FILENAME, the second from B.TXT. Both records are
  // expected, and a successful import shows no message box.
  seqimport(SString("T.IMP").Release());
  seqimportfile(SString("T.IMP").Release(), SString("B.TXT").Release());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|Anna|", "2|Bert|"}));
}

}  // namespace
