// Document numbers under the counter lock, the document fields shown, loading and
// storing: a new document takes and counts on the counter, a typed-in or kept number
// leaves it, the counter wait shows and can be given up, and a store that fails on the
// way neither counts on nor reports done.
#include <gtest/gtest.h>

#include <algorithm>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using doctest::FakeHost;
using doctest::RecordingUi;
using namespace qvtdocs;

bool Ran(const FakeHost& host, int hook) {
  return std::find(host.hooksRun.begin(), host.hooksRun.end(), hook) != host.hooksRun.end();
}

class DocumentNumbers : public ::testing::Test {
 protected:
  DocumentNumbers() {
    host_.SetParam("paname", "Rechnung");
    host_.SetParam("paname", "Lieferschein", 2);
  }
  FakeHost host_;
  RecordingUi ui_;
  AppDocuments docs_{host_, ui_};
};

TEST_F(DocumentNumbers, ANewDocumentStoresWithTheCountersNumberAndCountsOn) {
  docs_.LoadDocumentLines();
  EXPECT_EQ(host_.HeadField(2), "0");
  EXPECT_EQ(host_.HeadField(4), "1");
  ASSERT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_TRUE(host_.counterLocked);
  EXPECT_EQ(host_.MainKey(), "100");
  EXPECT_EQ(host_.scriptVariables["AppBelegNummer"], "100");
  EXPECT_EQ(host_.scriptVariables["AppBelegArt"], "1");
  EXPECT_TRUE(Ran(host_, kHookPreFixUp) && Ran(host_, kHookPostFixUp) && Ran(host_, kHookDocumentNumber));
  EXPECT_EQ(ui_.waits, 0);

  host_.lines = {FakeHost::Item("A1"), FakeHost::Text("zu A1")};
  ASSERT_EQ(docs_.StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(host_.counter, 101);
  EXPECT_EQ(host_.bookings, 1);
  ASSERT_EQ(host_.stored.count("100"), 1u);
  EXPECT_EQ(host_.stored["100"].lines.size(), 2u);
  EXPECT_EQ(host_.stored["100"].head[4], "1");
  EXPECT_TRUE(host_.head.empty());  // the mask is cleared for the next document
  EXPECT_EQ(host_.systemFields["__beleg"], "");
  EXPECT_EQ(ui_.waitCursor, 0);
}

TEST_F(DocumentNumbers, ATypedInNumberLeavesTheCounter) {
  docs_.LoadDocumentLines();
  ASSERT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  host_.SetMainKey("4711");  // typed over the counter's number
  ASSERT_EQ(docs_.StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(host_.counter, 100);
  EXPECT_EQ(host_.stored.count("4711"), 1u);
}

TEST_F(DocumentNumbers, AStoredDocumentOfTheSameKindKeepsItsNumber) {
  host_.head = {{1, "0042"}, {4, "1"}};
  docs_.SetLockedDocument(7);
  docs_.SetSourceNumber("0042");
  docs_.LoadDocumentLines();
  EXPECT_EQ(docs_.DocumentNumber(), "0042");
  EXPECT_EQ(host_.HeadField(2), "1");
  host_.hooksRun.clear();
  ASSERT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(host_.MainKey(), "0042");
  EXPECT_FALSE(Ran(host_, kHookPostFixUp));
  EXPECT_FALSE(Ran(host_, kHookDocumentNumber));
  EXPECT_TRUE(Ran(host_, kHookNetDate));
  ASSERT_EQ(docs_.StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(host_.counter, 100);
}

TEST_F(DocumentNumbers, TheCounterWaitShowsAndCanBeGivenUp) {
  host_.counterLockedByOther = true;
  ui_.onWait = [&] { host_.counterLockedByOther = false; };  // the other user stores meanwhile
  EXPECT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(ui_.waits, 1);
  EXPECT_TRUE(host_.counterLocked);

  host_.counterLocked = false;
  host_.counterLockedByOther = true;
  ui_.onWait = nullptr;
  ui_.giveUp = true;
  EXPECT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kEscape);
  EXPECT_EQ(ui_.waits, 2);
  EXPECT_FALSE(host_.counterLocked);
}

TEST_F(DocumentNumbers, HookTwelveCancelsBeforeTheCounterIsLocked) {
  host_.hooks[kHookPreFixUp] = [] { return 1; };
  EXPECT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kEscape);
  EXPECT_FALSE(host_.counterLocked);
}

// A booking that fails half-way must not count the number on nor report done.
TEST_F(DocumentNumbers, AFailedBookingNeitherCountsOnNorReportsDone) {
  docs_.LoadDocumentLines();
  ASSERT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  host_.onBooking = [] { throw QVTError("Lager gesperrt"); };
  EXPECT_EQ(docs_.StoreDocument(), 0);
  EXPECT_EQ(host_.counter, 100);
  EXPECT_EQ(host_.stored.count("100"), 0u);
  ASSERT_EQ(ui_.warnings.size(), 1u);
  EXPECT_EQ(ui_.warnings[0], "Beleg 100 nicht gespeichert: Lager gesperrt");
  EXPECT_EQ(ui_.waitCursor, 0);  // a failed store gives the cursor back too
}

// The follow-ups are part of the store: their failure takes the store back, and the
// document is in the buffers again as it was stored, its sources read meanwhile gone.
TEST_F(DocumentNumbers, AFollowUpFailureTakesTheStoreBackAndLeavesTheDocumentInTheBuffers) {
  host_.SetParam("parestbeleg", "1");
  host_.hooks[kHookFollowUpInit] = [this]() -> int {
    host_.ClearLines();
    host_.head[1] = "0007";
    throw QVTError("Tabelle defekt");
  };
  docs_.LoadDocumentLines();
  ASSERT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
  host_.lines = {FakeHost::Item("A1")};
  EXPECT_EQ(docs_.StoreDocument(), 0);
  ASSERT_EQ(ui_.warnings.size(), 1u);
  EXPECT_EQ(ui_.warnings[0],
            "Beleg 100 nicht gespeichert: Tabelle defekt\n(zur\xFC" "ckgenommen: Buchungen, Positionen, Kopf)");
  EXPECT_EQ(host_.MainKey(), "100");
  ASSERT_EQ(host_.lines.size(), 1u);
}

// What was written before the head failed is taken back, and the report names it.
TEST_F(DocumentNumbers, AHeadThatCannotBeWrittenNamesWhatWasTakenBack) {
  struct FailingHead : FakeHost {
    void WriteHead() override { throw QVTError("Platte voll"); }
  } host;
  AppDocuments docs(host, ui_);
  docs.LoadDocumentLines();
  ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);
  host.lines = {FakeHost::Item("A1")};
  EXPECT_EQ(docs.StoreDocument(), 0);
  EXPECT_EQ(host.counter, 100);
  ASSERT_EQ(ui_.warnings.size(), 1u);
  EXPECT_EQ(ui_.warnings[0], "Beleg 100 nicht gespeichert: Platte voll\n(zur\xFC" "ckgenommen: Buchungen, Positionen)");
}

TEST_F(DocumentNumbers, StoringFlagsTheHeadAndDeletesWhatTheParametersSay) {
  struct Case {
    const char* symbol;
    bool flagged;
    const char* deletion;  // "" for none
  };
  const Case cases[] = {
      {"pafreigabe", true, ""},
      {"parestpos", false, "100 1"},  // the stored document's lines go, its head stays
      {"panabuloe", false, "100 3"},  // the whole document goes after its booking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    FakeHost host;
    RecordingUi ui;
    AppDocuments docs(host, ui);
    host.identities = {kIdentHeadFlag};
    host.SetParam(c.symbol, "1");
    host.SetParam("parestbeleg", "1");  // follow-ups run, with no source to follow
    docs.LoadDocumentLines();
    ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);
    host.lines = {FakeHost::Item("A1")};
    ASSERT_EQ(docs.StoreDocument(), shellcmd::kOk);
    EXPECT_EQ(host.stored["100"].head[101], c.flagged ? "1" : "");
    EXPECT_EQ(host.deletes.empty() ? "" : host.deletes[0], std::string(c.deletion));
    EXPECT_TRUE(host.lines.empty());
  }
}

TEST_F(DocumentNumbers, PrintDocumentFixesTheNumberPrintsAndRunsThePrintHooks) {
  host_.SetParam("paform", "RECH");
  host_.SetParam("padruck", "1");
  docs_.LoadDocumentLines();
  host_.hooksRun.clear();
  EXPECT_EQ(docs_.PrintDocument(), shellcmd::kOk);
  EXPECT_EQ(host_.MainKey(), "100");
  EXPECT_EQ(host_.forms.made.size(), 1u);
  const std::vector<int> hooks = {kHookPreFixUp, kHookPostFixUp, kHookDocumentNumber, kHookNetDate,
                                  kHookFormName, kHookPrintSpecial, kHookDirectDebit, kHookPositionLabel};
  EXPECT_EQ(host_.hooksRun, hooks);

  // A reversal prints nothing; a cancelled number prints nothing either.
  host_.reversals = 1;
  EXPECT_EQ(docs_.PrintDocument(), shellcmd::kOk);
  EXPECT_EQ(host_.forms.made.size(), 1u);
  host_.reversals = 0;
  host_.hooks[kHookPreFixUp] = [] { return 1; };
  EXPECT_EQ(docs_.PrintDocument(), shellcmd::kEscape);
  EXPECT_EQ(host_.forms.made.size(), 1u);
  host_.hooksRun.clear();
  EXPECT_EQ(docs_.RunLabelHook(), 0);
  EXPECT_EQ(host_.hooksRun, std::vector<int>{kHookLabel});
}

TEST_F(DocumentNumbers, ShowDocumentNumberNamesTheSourceWhileOneIsLoaded) {
  docs_.SetDocumentNumber("100");
  docs_.SetSourceNumber("0007");
  docs_.SetLoadedKind(2);
  docs_.ShowDocumentNumber();
  EXPECT_EQ(host_.systemFields["__qbelegname"], "Lieferschein");
  EXPECT_EQ(host_.systemFields["__quellbeleg"], "0007");
  EXPECT_EQ(host_.systemFields["__belegname"], "Rechnung");
  EXPECT_EQ(host_.systemFields["__beleg"], "100");

  docs_.SetLoadedKind(1);
  host_.appKind = 1;
  host_.SetMainKey("K-1");
  docs_.ShowDocumentNumber();
  EXPECT_EQ(host_.systemFields["__qbelegname"], "");
  EXPECT_EQ(host_.systemFields["__belegname"], "Belegnummer");
  EXPECT_EQ(host_.systemFields["__beleg"], "K-1");
}

TEST_F(DocumentNumbers, LoadingASourceTakesItsLinesAsNewOnesOfTheFunction) {
  host_.stored["0007"].lines = {FakeHost::Item("A1"), FakeHost::Text("fertig"), FakeHost::Item("A2")};
  host_.stored["0007"].lines[2].fields[146] = "1";
  host_.head = {{1, "0007"}, {2, "1"}, {4, "2"}};
  host_.identities = {kIdentFinished};
  host_.SetParam("pafertigkz", "1");
  host_.SetParam("paposcount", "1");
  docs_.SetLockedDocument(9);
  docs_.LoadDocumentLines();
  EXPECT_EQ(docs_.LoadedKind(), 2);
  EXPECT_EQ(host_.HeadField(2), "0");
  EXPECT_EQ(host_.HeadField(4), "1");
  // Text lines and finished lines are dropped.
  ASSERT_EQ(host_.lines.size(), 1u);
  EXPECT_EQ(host_.lines[0].fields[1], "A1");
  EXPECT_EQ(host_.scriptVariables["AppCurrentPos"], "1");
  EXPECT_TRUE(Ran(host_, kHookAutoPositionNumber));
}

TEST_F(DocumentNumbers, TooManyLinesEmptyTheBufferWithMessage26) {
  struct Overfull : FakeHost {
    int ReadLines(bool) override {
      lines = {Item("A")};
      return -1;
    }
  } host;
  host.head = {{1, "1"}, {4, "1"}};
  AppDocuments docs(host, ui_);
  docs.SetLockedDocument(1);
  docs.LoadDocumentLines();
  EXPECT_TRUE(host.lines.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "#26");
}

}  // namespace
