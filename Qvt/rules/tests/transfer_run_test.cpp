// Accounting transfer rules saved as the designer saves them and run over the demo's
// document application, on local files and through the table server: the booking text
// file byte for byte and as the accounting converter reads it, the groups' events and
// condition slots, the refused rules, and a record whose lock is refused is not written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <string_view>

#include "Qvt/rules/booking_text_file.h"
#include "Qvt/rules/qvt_fib.h"
#include "Qvt/rules/rule_file.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "accounting_converter/booking_file.h"
#include "accounting_converter/booking_reader.h"
#include "platform/files/native_path.h"
#include "testsupport/child_process.h"

namespace rulestest {
namespace {

using tabletest::TableMode;

TEST(BookingTextFile, AFieldIsNumberLengthAndTypeInThreePlacesEachThenTheValueCutOrPadded) {
  struct Case {
    int number, length, type;
    const char* value;
    const char* bytes;
  };
  // Number 12, length 5 and type 8 give " 12  5  8", nine characters, and "AB" is filled with
  // blanks to five. Number 0 yields no bytes at all. 996 puts CR LF behind its value and so ends a
  // line, while 999 with length 0 keeps only the nine-character head.
  const Case cases[] = {
      {12, 5, 8, "AB", " 12  5  8AB   "},
      {12, 3, 8, "ABCDEF", " 12  3  8ABC"},
      {7, 4, 2, "", "  7  4  2    "},
      {0, 5, 8, "AB", ""},
      {996, 1, 8, "X", "996  1  8X\r\n"},
      {999, 0, 8, "lost", "999  0  8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(BookingTextFile::FormatField(c.number, c.length, c.type, c.value), c.bytes);
  }
}

// The file size limit of the process stands in for a full disk.
TEST(BookingTextFile, AFailedWriteEndsWithAnErrorAndRemovesThePartialFile) {
  apptest::Installation inst;
  BookingTextFile file;
  file.Create();
  std::string native;
  ASSERT_TRUE(platform::NativePath(file.Name(), &native).ok());
  ASSERT_TRUE(testsupport::ReadWholeFile(native).empty());
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit fail with an
  // error that the file class can turn into a QVTError.
  const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // Only the soft limit drops; the hard one stays, so the process may raise the soft limit again
  // afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    // A field takes 9 + 20 = 29 bytes, so the 35th passes the limit (35 * 29 = 1015). Close is
    // inside the try as well, because buffered bytes may meet the limit only there.
    for (int i = 0; i < 1000; ++i) file.PutField(1, 20, 8, "Buchung");
    file.Close();
  } catch (const QVTError& error) {
    failed = true;
    EXPECT_NE(std::string(error.what()).find("Fehler beim Schreiben der Buchungsdatei"), std::string::npos);
  }
  // Limit and signal handling belong to the whole process, so both are put back before the checks;
  // later tests write files too.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousSignal);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(access(native.c_str(), F_OK), -1);
}

class TransferRunTest : public RulesTest {
 protected:
  // Head B0001 "Meierhof" as the main mask's current record.
  void ReadHead() {
    // The record has to be stored before the read: the key put into "bknr" is what Read searches
    // with, and 0 means it was found.
    WriteHead("B0001", "Meierhof");
    QVTMask* main = app->Files().MaskAt(1);
    *main->FieldLink("bknr") = "B0001";
    ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
  }
  static std::string ReadNative(const std::string& name) {
    std::string native;
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_TRUE(platform::NativePath(name, &native).ok());
    return testsupport::ReadWholeFile(native);
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, TransferRunTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

// Two groups answer the record's event, one does not; one is held back by its condition
// slot and one has no condition slot at all.
TEST_P(TransferRunTest, EachMatchingGroupWritesOneLineThatTheConverterReadsBack) {
  // The second value is a set of event bits, the braces list the function slots. Event 1 reaches
  // "kopf", "nein", "ohne" and also "zwei", as 1 | 2 contains 1; "anders" has only bit 2.
  const std::vector<GroupSpec> groups = {
      {"kopf", 1, {0, 2, 5}},     {"zwei", 1 | 2, {0, 2, 5}}, {"anders", 2, {0, 2, 5}},
      {"nein", 1, {0, 2, 5}},     {"ohne", 1, {2, 5}},
  };
  // The rule starts without groups so that the loop can add each one directly followed by its own
  // output fields.
  std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kOutputRule, {});
  for (const GroupSpec& spec : groups) {
    AddGroup(*doc, QVTBUDoc::kOutputRule, spec);
    const std::string s = spec.symbol;
    if (s == "kopf") {
      AddOutput(*doc, "nr", "bknr", 1, 8, 8);
      // Five places for "Meierhof" leave "Meier" in the file, while "bknr" above is padded from
      // five characters to eight.
      AddOutput(*doc, "name", "bkname", 2, 5, 8);
      AddOutput(*doc, "leer", "", 0, 4, 8);
      AddOutput(*doc, "ende", "", 996, 1, 8);
    } else if (s == "zwei") {
      AddOutput(*doc, "nr2", "bknr", 3, 6, 8);
      AddOutput(*doc, "ende2", "", 996, 0, 8);
    } else {
      // Number 4 is used by none of the writing groups, so a group that wrote by mistake would
      // show up in the file as "  4  8  8". The symbol in front keeps the field names distinct.
      AddOutput(*doc, (s + "nr").c_str(), "bknr", 4, 8, 8);
      AddOutput(*doc, (s + "ende").c_str(), "", 996, 0, 8);
    }
  }
  // The extra function is slot 0 of "nein": it logs its call and answers 0, which holds the group
  // back before its slots 2 and 5.
  SaveRule(*doc, RuleScript(groups, "INT nein@ONGENERAL() { LOG = LOG + \"nein0,\"; RETURN 0; }\r\n"), "bkfib.ps");
  ReadHead();

  QVTFib rule("bkfib.ps", *app);
  EXPECT_TRUE(rule.Condition());
  rule.OpenBookingFile();
  const std::string name = rule.BookingFileName();
  EXPECT_EQ(name.substr(name.size() - 4), ".$TM");
  rule.ProcessGroups(1, false);
  // Groups run in the order they were added, and a writing group calls its slots as 0, 2, 5.
  // "ohne" logs nothing, not even slot 2 or 5: without a condition slot a group does not write.
  EXPECT_EQ(TakeLog(rule), "kopf0,kopf2,kopf5,zwei0,zwei2,zwei5,nein0,");
  EXPECT_EQ(rule.CloseBookingFile(), name);
  EXPECT_EQ(rule.LockFailures(), 0);
  EXPECT_TRUE(rule.LockFailureReport().empty());

  // "leer" has number 0 and therefore leaves no trace between "Meier" and 996. The blank before
  // the first CR LF is the one place of "ende"; "ende2" has length 0 and adds none.
  const std::string expected =
      "  1  8  8B0001   "
      "  2  5  8Meier"
      "996  1  8 \r\n"
      "  3  6  8B0001 "
      "996  0  8\r\n";
  EXPECT_EQ(ReadNative(name), expected);

  zorb::BookingFile file;
  std::string native;
  ASSERT_TRUE(platform::NativePath(name, &native).ok());
  ASSERT_TRUE(file.Open(native));
  zorb::BookingReader reader(1024, false);
  std::string_view line;
  ASSERT_TRUE(file.NextLine(&line));
  // The closing 996 counts as a field: 1, 2 and 996 make three here, 3 and 996 make two on the
  // next line. Padding blanks stay part of the value.
  EXPECT_EQ(reader.ReadLine(line, 1), 3);
  EXPECT_EQ(reader.Value(1), "B0001   ");
  EXPECT_EQ(reader.Field(1).length, 8);
  EXPECT_EQ(reader.Field(1).type, 8);
  EXPECT_EQ(reader.Value(2), "Meier");
  ASSERT_TRUE(file.NextLine(&line));
  EXPECT_EQ(reader.ReadLine(line, 2), 2);
  EXPECT_EQ(reader.Value(3), "B0001 ");
  EXPECT_FALSE(file.NextLine(&line));
}

TEST_P(TransferRunTest, ARecordWhoseLockIsRefusedIsNotWrittenAndIsReported) {
  const std::vector<GroupSpec> groups = {{"schreib", 1, {0, 6}, "bk"}};
  std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kOutputRule, groups);
  SaveRule(*doc, RuleScript(groups, ""), "bkfib.ps");
  ReadHead();
  GiveUpMaskUi ui;
  ModalWindow window;
  app->SetBaseWindow(&window);

  QVTFib rule("bkfib.ps", *app);
  rule.OpenBookingFile();
  rule.ProcessGroups(1, false);
  // The write function asks once whether the group writes, and once more as its slot.
  EXPECT_EQ(TakeLog(rule), "schreib6,schreib0,schreib6,");
  EXPECT_EQ(ui.dialogs, 0);
  {
    // Holds the record's lock until the block ends, so the same call that wrote above is now
    // refused.
    LockHolder holder(inst.Folder(), "B0001");
    rule.ProcessGroups(1, false);
    // The condition slot still runs, but the second "schreib6" is missing: the lock is asked for
    // after the condition and before the write slot.
    EXPECT_EQ(TakeLog(rule), "schreib6,schreib0,");
    EXPECT_EQ(ui.dialogs, 1);
  }
  EXPECT_EQ(rule.LockFailures(), 1);
  EXPECT_EQ(rule.LockFailureReport(), qvtrules::Ansi("1 Sätze waren gesperrt und wurden nicht geschrieben"));
  rule.CloseBookingFile();
  // The window is a local of this test while the application belongs to the fixture, so the
  // pointer is taken back before the window is destroyed.
  app->SetBaseWindow(nullptr);
}

TEST_P(TransferRunTest, RulesOfAnotherApplicationOrWithFieldsBeyondThreePlacesAreRefused) {
  struct Case {
    const char* what;
    const char* shortName;
    std::int32_t number, length, type;
    std::string error;
  };
  // Each row breaks one condition and keeps the others valid. "-1" would fit into three places as
  // text and is refused all the same.
  const Case cases[] = {
      {"other application", "zz", 1, 4, 8, qvtrules::Ansi("Falsche Anwendung für diese Buchungsvorschrift")},
      {"number 1000", "bk", 1000, 4, 8, qvtrules::Ansi("Ausgabefeld f: Nummer 1000, Länge 4, Typ 8 passen nicht in drei Stellen")},
      {"negative number", "bk", -1, 4, 8, qvtrules::Ansi("Ausgabefeld f: Nummer -1, Länge 4, Typ 8 passen nicht in drei Stellen")},
      {"length 1000", "bk", 5, 1000, 8, qvtrules::Ansi("Ausgabefeld f: Nummer 5, Länge 1000, Typ 8 passen nicht in drei Stellen")},
  };
  const std::vector<GroupSpec> groups = {{"kopf", 1, {0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kOutputRule, groups, c.shortName);
    AddOutput(*doc, "f", "", c.number, c.length, c.type);
    // Every round overwrites the same file, and the last rule saved, the one with length 1000,
    // stays for the names tried below.
    SaveRule(*doc, RuleScript(groups, ""), "bkfib.ps");
    try {
      QVTFib rule("bkfib.ps", *app);
      // Loading happens in the constructor, so this line is reached only when a rule that must be
      // refused was accepted.
      ADD_FAILURE() << "loaded";
    } catch (const QVTFibError& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
  // A missing file, and names reaching outside the form folder (the rule is there).
  for (const char* name : {"fehlt.ps", "..\\Formular\\bkfib.ps", "../Formular/bkfib.ps"}) {
    SCOPED_TRACE(name);
    try {
      QVTFib rule(name, *app);
      ADD_FAILURE() << "loaded";
    } catch (const QVTFibError& error) {
      // The name follows the text without a blank. The rule left in the folder would be refused
      // for its length with another message, so this one shows that its contents were not what
      // stopped the two paths.
      EXPECT_EQ(error.what(), std::string("Fehler beim Laden der Buchungsvorschrift") + name);
    }
  }
}

}  // namespace
}  // namespace rulestest
