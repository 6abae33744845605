// Tests of RivoIn and RivoInEx: round trips into empty tables, imports into changed
// tables with and without keeping positions, symbol files of each kind, and damaged
// input that must be reported by line while the table stays sound.
#include <gtest/gtest.h>

#include "testsupport/scripted_message_boxes.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/tests/recording_sink.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"

namespace {

using servtest::Customer;
using servtest::Installation;
using servtest::RecordingSink;

// Defaults for the arguments a test does not vary: empty symbol file names and all three switches
// at 0. A test sets only the members it is about.
struct ImportOptions {
  std::string symbols;
  std::string extended_symbols;
  std::string text_symbols;
  int one_transaction = 0;
  int keep_positions = 0;
  int oem = 0;
};

// The table name comes last so that most calls can leave it at KD; the test of empty keys passes
// KT.
int Import(const char* file, const ImportOptions& o = {}, const char* table = "KD") {
  // The last three arguments are plain ints, so exchanging two of them would still compile. Their
  // order is one transaction, keep positions, OEM text.
  return RivoInEx(SString(table).Release(), SString(file).Release(),
                  SString(o.symbols.c_str()).Release(), SString(o.extended_symbols.c_str()).Release(),
                  SString(o.text_symbols.c_str()).Release(), o.one_transaction, o.keep_positions, o.oem);
}

// With a nonzero remove, a complete export also deletes the table and its chains in AP, so the
// import that follows starts from empty tables.
int ExportKd(const char* file, int remove) {
  return RivoOut(SString("KD").Release(), SString(file).Release(), remove);
}

// Counters of the import progress: records, new, changed, positions.
std::vector<int> Counted(RecordingSink& sink) {
  // The lookup by [] enters a 0 for a control that was never shown, which is why the sink cannot
  // be const. The values are the last ones shown, so with a sink used for several runs they belong
  // to the latest.
  return {sink.counters[1014], sink.counters[1015], sink.counters[1016], sink.counters[1017]};
}

// Every used slot of AP belongs to exactly one chain: nothing leaked, nothing shared.
void ExpectChainsAccountForEveryPosition(const std::vector<Customer>& customers) {
  // A position record left without a chain makes the count of AP larger than this sum; one linked
  // from two chains is added twice here and makes the sum larger.
  std::size_t chained = 0;
  for (const Customer& c : customers) chained += c.positions.size();
  EXPECT_EQ(static_cast<std::size_t>(servtest::UsedRecords("AP")), chained);
}

// The same file is read twice into one installation. The first pass creates the records, the
// second finds them by key and replaces their values and chains.
TEST(RivoIn, ReadsAnExportBackIntoEmptyTables) {
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  ASSERT_EQ(ExportKd("KD.RIV", 1), 0);
  RecordingSink sink;
  // The order matters: the counts expected below are those of empty tables for 0 and of filled
  // tables for 1.
  for (int oneTransaction : {0, 1}) {
    SCOPED_TRACE(oneTransaction);
    ImportOptions options;
    options.one_transaction = oneTransaction;
    ASSERT_EQ(Import("KD.RIV", options), 0);
    if (oneTransaction == 0) {
      // Three records, all new, with chains of 3, 0 and 1 positions, hence 4.
      EXPECT_EQ(Counted(sink), (std::vector<int>{3, 3, 0, 4}));
    } else {
      EXPECT_EQ(Counted(sink), (std::vector<int>{3, 0, 3, 4}));  // the same records again
    }
    EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
    // After the second pass AP must still hold 4 records. If the import wrote new chains without
    // giving up the old ones, it would hold 8.
    ExpectChainsAccountForEveryPosition(servtest::SampleCustomers());
  }
  EXPECT_EQ(sink.captions.front(), "Rivo - Einlesen");
  EXPECT_TRUE(sink.cancel_allowed);
}

// The file holds customers 1, 2 and 3, the table 1, 2 and 4. One import thus changes records,
// creates one and must leave one alone.
TEST(RivoIn, ChangesAndCreatesRecordsOfAChangedTable) {
  struct Case {
    const char* what;
    int keep_positions;
    std::vector<servtest::Position> first_chain;  // customer 1's chain afterwards
    int positions_counted;
  };
  const std::vector<servtest::Position> changedChain = {{1, "geaendert"}};
  const Case cases[] = {
      {"positions from the file", 0, servtest::SampleCustomers()[0].positions, 4},
      {"positions kept", 1, changedChain, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new installation for each case, so that the second one does not start from the tables the
    // first import left.
    Installation install;
    servtest::StoreCustomers(servtest::SampleCustomers());
    ASSERT_EQ(ExportKd("KD.RIV", 1), 0);
    // The table now: customer 1 changed with another chain, 3 missing, 4 new.
    std::vector<Customer> changed = servtest::SampleCustomers();
    changed[0].name = "Meier neu";
    changed[0].positions = changedChain;
    // Index 2 is customer 3, the one the import has to create again.
    changed.erase(changed.begin() + 2);
    changed.push_back({4, "Vogel", "", "", {{0, "Nagel", 100}}});
    servtest::StoreCustomers(changed);
    RecordingSink sink;
    ImportOptions options;
    options.keep_positions = c.keep_positions;
    ASSERT_EQ(Import("KD.RIV", options), 0);
    // Of three records read, customer 3 is new and 1 and 2 are changed. Customer 4 is not in the
    // file and is counted nowhere. With positions kept, none is counted, although the file
    // contains four.
    EXPECT_EQ(Counted(sink), (std::vector<int>{3, 1, 2, c.positions_counted}));
    std::vector<Customer> expected = servtest::SampleCustomers();
    // Only the chain depends on the switch: the name "Meier neu" gives way to the file's "Meier"
    // in both cases.
    expected[0].positions = c.first_chain;
    if (c.keep_positions != 0) expected[2].positions.clear();  // created without a chain
    // Customer 4 is expected unchanged behind customer 3, although it was in the table before
    // customer 3 was created again.
    expected.push_back(changed.back());
    const std::vector<Customer> now = servtest::LoadCustomers();
    EXPECT_EQ(now, expected);
    ExpectChainsAccountForEveryPosition(now);
  }
}

TEST(RivoIn, SymbolListsNameTheLinesAndKeyFieldsMustBeAmongThem) {
  struct Case {
    const char* what;
    const char* symbols;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"other order, unknown symbol skipped", "Liste\r\nSYMBOLE\r\nNAME\r\nFREMD\r\nNR\r\n", 0, nullptr},
      {"key field missing", "SYMBOLE\r\nNAME\r\n", 1,
       "Unvollständiger Primaerschluessel in Symboldatei KD.SYM"},
      {"letter case differs", "SYMBOLE\r\nNAME\r\nnr\r\n", 1,
       "Unvollständiger Primaerschluessel in Symboldatei KD.SYM"},
      {"no name on line 4", "Liste\r\nSYMBOLE\r\nNAME\r\nN\x01R\r\n", 1,
       "Symboldatei KD.SYM, Zeile 4: kein gueltiger Symbolname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    install.WriteText("KD.SYM", c.symbols);
    // The same input serves every case. Under the first list, "Lehmann" goes to NAME, "x" belongs
    // to the unknown FREMD and is dropped, and 7 goes to NR. Dropping the symbol without its line
    // would shift "x" into NR.
    install.WriteText("IN.RIV", "Lehmann\r\nx\r\n       7\r\n*eor*\r\n");
    ScriptedMessageBoxes boxes({kIdOk});
    ImportOptions options;
    options.symbols = "KD.SYM";
    EXPECT_EQ(Import("IN.RIV", options), c.result);
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.shown().empty());
      const std::vector<Customer> now = servtest::LoadCustomers();
      ASSERT_EQ(now.size(), 1u);
      EXPECT_EQ(now[0].nr, 7);
      EXPECT_EQ(now[0].name, "Lehmann");
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      // The expected text contains an umlaut, so it is converted to code page 1252 before the
      // comparison.
      EXPECT_EQ(boxes.shown()[0].text, qvtserv::Text1252(c.message).GetData());
      // A refused symbol file stops the import before a record is stored.
      EXPECT_TRUE(servtest::LoadCustomers().empty());
    }
  }
}

// Lines after *faktu* follow AP.SYM, where MENGE precedes ARTIKEL, so 5 is the quantity and
// "Schraube" the article. Lines after *text* follow TEXT.SYM.
TEST(RivoIn, PositionRecordsTakeTheExtendedAndTheTextSymbolFile) {
  Installation install;
  install.WriteText("KD.SYM", "SYMBOLE\r\nNR\r\nNAME\r\n");
  install.WriteText("AP.SYM", "SYMBOLE\r\nMENGE\r\nARTIKEL\r\n");
  install.WriteText("TEXT.SYM", "SYMBOLE\r\nZEILE\r\n");
  // "\x81" is the 850 code of the letter that 1252 writes "\xFC".
  install.WriteText("IN.RIV",
                    "       1\r\nM\x81ller\r\n*faktu*\r\n     5\r\nSchraube\r\n*text*\r\nZeile\r\n*eor*\r\n");
  ImportOptions options;
  options.symbols = "KD.SYM";
  options.extended_symbols = "AP.SYM";
  options.text_symbols = "TEXT.SYM";
  // Without this switch the byte 0x81 would not be converted to the 0xFC expected below.
  options.oem = 1;
  ASSERT_EQ(Import("IN.RIV", options), 0);
  const std::vector<Customer> now = servtest::LoadCustomers();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].name, "M\xFCller");
  EXPECT_EQ(now[0].positions, (std::vector<servtest::Position>{{0, "Schraube", 5}, {1, "Zeile"}}));
}

TEST(RivoIn, DamagedInputIsReportedByLineAndTheTableStaysSound) {
  struct Case {
    const char* what;
    const char* second_record;  // lines 6 on, after a sound first record
    const char* message;
  };
  // Line numbers name the line that ends the damaged record.
  const Case cases[] = {
      {"hex digits wrong", "       2\r\nB\r\n*bin*\r\n16;\r\n4G \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
      {"fewer bytes than counted", "       2\r\nB\r\n*bin*\r\n3;\r\n41 42 \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
      {"no count", "       2\r\nB\r\n*bin*\r\n41 42 \r\n*endbin*\r\n*faktu*\r\nX\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 11: fehlerhafter Binaerwert"},
      {"more bytes than counted", "       2\r\nB\r\n*bin*\r\n1;\r\n41 42 \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
      {"a count beyond the text", "       2\r\nB\r\n*bin*\r\n99999999999;\r\n41 \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
      {"a damaged pair among sound ones",
       "       2\r\nB\r\n*bin*\r\n4;\r\n41 42 4G 44 \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
      {"small hex digits", "       2\r\nB\r\n*bin*\r\n2;\r\n4a 42 \r\n*endbin*\r\n*eor*\r\n",
       "Rivo-Datei IN.RIV, Zeile 12: fehlerhafter Binaerwert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    install.WriteText("IN.RIV", std::string("       1\r\nA\r\n*faktu*\r\nSchraube\r\n*eor*\r\n") +
                                    c.second_record);
    ScriptedMessageBoxes boxes({kIdOk});
    EXPECT_EQ(Import("IN.RIV"), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, c.message);
    const std::vector<Customer> now = servtest::LoadCustomers();
    ASSERT_EQ(now.size(), 1u);  // the first record stands, the damaged one is not stored
    // The first record gives no quantity after "Schraube" and no binary blocks; missing values at
    // the end are no error, and the quantity stays 0.
    EXPECT_EQ(now[0].positions, (std::vector<servtest::Position>{{0, "Schraube", 0}}));
    // AP may hold only "Schraube": no position of the damaged record may have been stored.
    ExpectChainsAccountForEveryPosition(now);
  }
}

// A record whose key values are all empty was not written, but its position records
// were, and stayed behind without any record linking them.
TEST(RivoIn, ARecordWithAnEmptyKeyStoresNothing) {
  Installation install;
  install.WriteText("IN.RIV",
                    "\r\nohne Kuerzel\r\n*faktu*\r\nSchraube\r\n*text*\r\nZeile\r\n*eor*\r\n"
                    "K5\r\nFuenf\r\n*text*\r\nZeile\r\n*eor*\r\n");
  RecordingSink sink;
  ASSERT_EQ(Import("IN.RIV", {}, "KT"), 0);
  // The record with the empty key is counted as read and as new although it is not stored. Its two
  // positions are not counted; the 1 is the line of K5.
  EXPECT_EQ(Counted(sink), (std::vector<int>{2, 2, 0, 1}));
  EXPECT_EQ(servtest::UsedRecords("KT"), 1);
  EXPECT_EQ(servtest::UsedRecords("AP"), 1);  // only the chain of K5
}

TEST(RivoIn, ValuesAfterTheLastMarkerAreNotImported) {
  Installation install;
  install.WriteText("IN.RIV", "       1\r\nEins\r\n*eor*\r\n       2\r\nZwei\r\n");
  // The incomplete rest is dropped without an error: the result is still 0.
  ASSERT_EQ(Import("IN.RIV"), 0);
  const std::vector<Customer> now = servtest::LoadCustomers();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].name, "Eins");
}

// Binary values need not have the blanks RivoOut writes after each pair.
TEST(RivoIn, BinaryPairsWithoutTheirBlanksAreSound) {
  Installation install;
  // Blocks fill the binary fields in order, the first bild, the second muster. Their counts, 3 and
  // 2, may be smaller than the 16 and 17 bytes RivoOut writes for these fields, and the third
  // block may be left out.
  install.WriteText("IN.RIV", "       1\r\nEins\r\n*bin*\r\n3;\r\n0A0B 0C\r\n*endbin*\r\n"
                              "*bin*\r\n2;\r\n4142\r\n*endbin*\r\n*eor*\r\n");
  ASSERT_EQ(Import("IN.RIV"), 0);
  const std::vector<Customer> now = servtest::LoadCustomers();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].bild, "\x0A\x0B\x0C");
  EXPECT_EQ(now[0].muster, "AB");
}

TEST(RivoIn, AMissingInputFileIsReported) {
  Installation install;
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(Import("FEHLT.RIV"), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Kann Eingabedatei FEHLT.RIV nicht oeffnen");
}

}  // namespace
