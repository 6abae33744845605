// The record maintenance over the demo's document application "BK": a document number
// not stored gives message 24 and no free entry; a record with lines keeps them when it
// is changed and saved; the document operations of scripts reach the documents attached
// to the maintenance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvt/app/field_codes.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"
#include "Qvtappl/mask/mask_job_fields.h"

namespace {

using namespace qvtdocs;

// Deleter for the maintenances held by unique_ptr: it gives back one use of the object instead of
// calling delete on it.
struct VerwReleaser {
  void operator()(QVTVerw* verw) const { verw->Uses().Release(); }
};

// The demo's definition gives no full access; this maintenance has it.
class FullAccessVerw : public QVTVerw {
 public:
  // The constructor body runs after the members below are initialised, so the seams may refer to
  // them. They hold a reference to this object and read its members at each call; a test can
  // therefore change reversal or reference at any time.
  explicit FullAccessVerw(const AppRecord& job) : QVTVerw(job) { ReplaceSeams(std::make_unique<Seams>(*this)); }
  // The answer of the reversal; unset: the real one.
  std::optional<int> reversal;
  // Counts each call of StornoDocument, whether answered by the test or by the real code, so a
  // test can compare it before and after a command to see that no reversal was begun.
  int reversals = 0;
  // The no-reference flag of the main mask's definition, set again over the demo's.
  bool noReference = false;
  // Keeps the flag as well as setting it, because OpenApp applies the kept value once more. The
  // lines option is passed on as it stands, since SetMainMaskValues takes both values together.
  void SetNoReference(bool on) {
    noReference = on;
    SetMainMaskValues(NoLinesOption() ? 1 : 0, on ? 1 : 0);
  }
  bool OpenApp(const CString& name, bool design) override {
    // The flag is set after the base class has opened the application, so that it wins over the
    // definition. With the default false, a definition that asks for no reference is overridden
    // too.
    const bool opened = QVTVerw::OpenApp(name, design);
    SetNoReference(noReference);
    return opened;
  }
  // The reference mask; none when null.
  QVTMask* reference = nullptr;
  // The key editors opened (without a frame none opens; the test reports the choice).
  std::vector<CString> keyEditors;

 private:
  // The reversal's answer, the key editors and the reference mask as the test sets them;
  // full access.
  class Seams final : public VerwSeams {
   public:
    explicit Seams(FullAccessVerw& verw) : verw_(verw) {}
    // A set answer replaces the booking: with kOk the change goes on though nothing was reversed,
    // with 0 or kEscape it stops in key entry. The count goes up before the choice, so the real
    // path is counted as well.
    int StornoDocument() override {
      ++verw_.reversals;
      return verw_.reversal.has_value() ? *verw_.reversal : VerwSeams::StornoDocument();
    }
    // Answers 1 without opening anything. The name is noted with " wait" behind it when the caller
    // waits, so a comparison with plain "bk" also checks that it does not.
    int StartKeyEditorFor(const CString& application, bool wait) override {
      verw_.keyEditors.push_back(application + (wait ? " wait" : ""));
      return 1;
    }
    MainMaskRights MainRights() const override {
      // The other rights stay as the real seams give them; fullAccess alone is raised.
      MainMaskRights rights = VerwSeams::MainRights();
      rights.fullAccess = true;
      return rights;
    }
    QVTMask* ReferenceMask() override { return verw_.reference; }

   private:
    FullAccessVerw& verw_;
  };
};

// Fixture with the demo's document application open for plain record maintenance. main_ is a bare
// pointer to a mask obtained from verw_ and must not be used once that is closed. DocumentModes
// builds on this and switches to document mode after the application is open.
class DocumentMaintenance : public apptest::AppTest {
 protected:
  void SetUp() override {
    demo::WriteBookingRule(FormFolder());
    verw_.reset(new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    verw_->CloseAll();
    verw_.reset();
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  // Counts the lines in the tables, not those in the buffer: the head is read by its number, then
  // the line buffer is emptied and filled again. -1 means there is no such head. As a side effect
  // main_ holds the head just read.
  int StoredLines(const std::string& number) {
    main_->clearbuf();
    *main_->FieldLink("bknr") = number.c_str();
    if (main_->Read(1, main_->FieldLink("bknr"), 0) != 0) return -1;
    QVTMask* positions = verw_->Files().MaskAt(2);
    positions->Lines().Clear();
    return verw_->Positions().ReadX(0, 0);
  }

  std::unique_ptr<FullAccessVerw, VerwReleaser> verw_;
  QVTMask* main_ = nullptr;
};

TEST_F(DocumentMaintenance, ADocumentNumberNotStoredGivesMessage24) {
  verw_->RestartEntry(verwkind::kDocuments, 1);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  main_->clearbuf();
  *main_->FieldLink("bknr") = "9999";
  // No answers are scripted because no box is expected; the check below that none was shown is
  // what rules out the question of free entry.
  ScriptedMessageBoxes boxes;
  Command(shellcmd::kEnter);
  EXPECT_EQ(shell_.messages, std::vector<int>{24});
  EXPECT_TRUE(boxes.shown().empty());  // no question of free entry
  EXPECT_EQ(verw_->Record().status, 0);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
}

// Browsing past the first or the last stored document tells that no document is there,
// as a number not stored does, and goes back to key entry.
TEST_F(DocumentMaintenance, BrowsingPastTheDocumentsGivesMessage24) {
  main_->clearbuf();
  main_->Invalidate();
  *main_->FieldLink("bknr") = "500";
  *main_->FieldLink("bkart") = "1";
  main_->Write();
  main_->UnLockCurrent();
  // With 500 as the one document stored, each direction leaves the stored range at once. The
  // messages are cleared per round, since the check compares the whole list with {24}, and the
  // document is read again because the round before ended with status 0.
  for (const int command : {shellcmd::kNext, shellcmd::kPrevious}) {
    SCOPED_TRACE(command);
    shell_.messages.clear();
    verw_->RestartEntry(verwkind::kDocuments, 1);
    main_->clearbuf();
    *main_->FieldLink("bknr") = "500";
    Command(shellcmd::kEnter);
    ASSERT_EQ(verw_->Record().status, 2);
    ScriptedMessageBoxes boxes;
    Command(command);
    EXPECT_EQ(shell_.messages, std::vector<int>{24});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(verw_->Record().status, 0);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }
}

// Plain entry leads a change into data entry, not into the document mode. The line count is taken
// from the tables before and after the save, as a save that wrote the head alone or an empty line
// buffer could lose the three lines.
TEST_F(DocumentMaintenance, ASavedRecordKeepsItsLines) {
  doctest::StoreDirect(*verw_, "500", "1", {"Schrauben", "#Text dazu", "Muttern"});
  ASSERT_EQ(StoredLines("500"), 3);
  verw_->RestartEntry(verwkind::kPlain, 0);
  main_->clearbuf();
  *main_->FieldLink("bknr") = "500";
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  main_->FieldLink("bkname")->Copy("Neuer Kunde");
  Command(shellcmd::kStore);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(StoredLines("500"), 3);
  // StoredLines has just read the head again, so bkname is the stored value and not what was
  // typed. The comparison takes 11 characters, the length of "Neuer Kunde", and ignores what
  // follows in the field.
  EXPECT_EQ(std::string(main_->FieldLink("bkname")->GetData()).substr(0, 11), "Neuer Kunde");
}

// The hook appends "48," to a script variable, so the text shows how often it ran: "48," after the
// change, "48,48," after the save. The test opens a maintenance of its own because the fixture's
// names no script program.
TEST_F(DocumentMaintenance, Hook48RunsOnLine1WhenARecordWithLinesIsChanged) {
  doctest::StoreDirect(*verw_, "500", "1", {"Schrauben", "Muttern"});
  doctest::WriteParameters(1, {{"panabere", "2"}});
  WriteMask("AKT.ms",
            "STRING LOG;\r\n"
            "INT bk@Akt() { LOG = LOG + \"48,\"; RETURN 0; }\r\n"
            "STRING HookLog() { RETURN LOG; }\r\n",
            {{48, "bk@Akt"}});
  std::unique_ptr<FullAccessVerw, VerwReleaser> verw(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "AKT.ms", .name = "Belege"}));
  verw->Create(9, false);
  ASSERT_TRUE(verw->OpenApp("BK", false));
  verw->Pages().Build();
  verw->OnOpenWindow(nullptr, false);
  verw->RestartEntry(verwkind::kPlain, 0);
  verw->Parameters().pa_read(1);  // the parameters the record's lines are edited with
  QVTMask* main = verw->Files().MaskAt(1);
  main->clearbuf();
  *main->FieldLink("bknr") = "500";
  verw->OnFunctionKey(0, shellcmd::kEnter);
  ASSERT_EQ(verw->Record().status, 2);
  verw->OnFunctionKey(0, shellcmd::kChange);
  ASSERT_EQ(verw->State().Mode(), verwmode::kDataEntry);
  dvrun::MacMacro* program = verw->ScreenMask().Document()->GetMac();
  ASSERT_NE(program, nullptr);
  EXPECT_STREQ(program->ExecAtS(program->FindFunction("HookLog")).GetData(), "48,");
  verw->OnFunctionKey(0, shellcmd::kStore);  // and again before the lines are written
  EXPECT_STREQ(program->ExecAtS(program->FindFunction("HookLog")).GetData(), "48,48,");
  verw->CloseAll();
}

TEST_F(DocumentMaintenance, ScriptsStoreADocumentThroughTheMaintenance) {
  verw_->SetMode(QVTBaseApp::kModeDocument);
  verw_->State().SetFunction(1);
  verw_->Parameters().pa_read(1);
  SString number("77");
  // Without the documents attached every operation answers 1.
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegInit(1), 1);
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegSpeichern(), 1);
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegStart(number), 1);

  doctest::RecordingUi ui;
  // The recording window is a local object, so the previous one is put back at the end of the
  // test. Attaching the documents on the next line is what turns the answers 1 above into 0.
  DocumentUi* previous = SetDocumentUi(&ui);
  AppDocuments& documents = DocumentsOf(*verw_);
  // The counter stands at the next number to be given: if it reads 100, the new document becomes
  // 100 and the counter must read 101 after the store.
  const std::string before = doctest::StoredCounter();
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegInit(1), 0);
  EXPECT_EQ(documents.DocumentNumber(), before);
  EXPECT_EQ(documents.LockedDocument(), 0);
  documents.LoadDocumentLines();
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegNummerAnzeige(), 0);
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegSpeichern(), 0);
  EXPECT_TRUE(doctest::HeadStored(before));
  EXPECT_EQ(doctest::StoredCounter(), std::to_string(std::stoi(before) + 1));

  // A started document takes the number given and the record read as the locked one.
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegStart(number), 0);
  EXPECT_EQ(documents.DocumentNumber(), "77");
  EXPECT_EQ(documents.LockedDocument(), main_->GetCurrent());
  SetDocumentUi(previous);
}

// Fixture for document mode, with three stored documents that differ in their function: 500 of
// function 1 with two lines, 600 of function 3 and 700 of function 2 with one line each. Entry
// starts for function 1, so 500 is the current function's own document.
class DocumentModes : public DocumentMaintenance {
 protected:
  void SetUp() override {
    DocumentMaintenance::SetUp();
    previous_ = SetDocumentUi(&ui_);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    doctest::StoreDirect(*verw_, "500", "1", {"Schrauben", "Muttern"});
    doctest::StoreDirect(*verw_, "600", "3", {"Bolzen"});
    doctest::StoreDirect(*verw_, "700", "2", {"Scheiben"});
    DocumentsOf(*verw_);
    verw_->RestartEntry(verwkind::kDocuments, 1);
  }
  void TearDown() override {
    // The base closes the maintenance while ui_ is still the document window; the previous window
    // comes back after that.
    DocumentMaintenance::TearDown();
    SetDocumentUi(previous_);
  }
  void Read(const char* number) {
    main_->clearbuf();
    *main_->FieldLink("bknr") = number;
    Command(shellcmd::kEnter);
  }

  doctest::RecordingUi ui_;
  DocumentUi* previous_ = nullptr;
};

TEST_F(DocumentModes, AChangeStartsOnlyAfterItsReversalWasPrepared) {
  Read("500");
  ASSERT_EQ(verw_->Record().status, 2);
  ASSERT_EQ(verw_->Record().docFunction, 1);
  ASSERT_NE(OperationsOf(*verw_)->LockedDocument(), 0);
  // The document is read once and used for both rounds, which works because a refused change
  // leaves it read and locked. An answer of 0 is a failed reversal and is explained in a box;
  // kEscape is a reversal given up and shows none.
  for (const int answer : {0, shellcmd::kEscape}) {
    SCOPED_TRACE(answer);
    verw_->reversal = answer;
    ScriptedMessageBoxes boxes({kIdOk});
    Command(shellcmd::kChange);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);  // not changed, not re-booked
    EXPECT_EQ(verw_->Record().status, 2);                   // still read and locked
    EXPECT_EQ(verw_->Record().lockState, 0);
    EXPECT_EQ(boxes.shown().size(), answer == 0 ? 1u : 0u);  // a failure says why
  }
  // Without a set answer the real reversal runs. The count is taken after the two refused rounds,
  // so it must rise by exactly one.
  verw_->reversal.reset();
  const int before = verw_->reversals;
  Command(shellcmd::kChange);
  EXPECT_EQ(verw_->reversals, before + 1);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  Command(shellcmd::kOk);  // the head is done: its close
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  Command(shellcmd::kEscape);  // a changed document is not abandoned half reversed
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  Command(shellcmd::kOk);  // printed and booked
  EXPECT_TRUE(ui_.warnings.empty());
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(OperationsOf(*verw_)->LockedDocument(), 0);
  EXPECT_TRUE(doctest::HeadStored("500"));
}

TEST_F(DocumentModes, KeyEntryShowsTheNumberTheNextNewDocumentOfTheFunctionGets) {
  doctest::WriteParameters(2, {{"pabelegnr", "40"}});
  auto shown = [&] { return std::string(TrimmedNumber(main_->FieldLink("bknr")->GetData())); };
  // Function 1 shows the stored counter, function 2 the 40 written to its pabelegnr. Restarting
  // entry must change the number shown, the documents' own number and the job field together.
  for (const int function : {1, 2}) {
    SCOPED_TRACE(function);
    verw_->RestartEntry(verwkind::kDocuments, function);
    const std::string next = function == 1 ? doctest::StoredCounter() : "40";
    EXPECT_EQ(shown(), next);
    EXPECT_EQ(std::string(DocumentsOf(*verw_).DocumentNumber()), next);
    EXPECT_EQ(maskjob::GetJobA(*main_), function);  // the head's job field: the current function
    EXPECT_TRUE(main_->FieldLink("bknr")->Is(kFieldFlagNotEditable));  // the number is the counter's
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }

  // A new document stored under that number counts the counter on; key entry then shows
  // the next one, and the counter is not held meanwhile. The document has no lines: its
  // function stores empty documents.
  doctest::WriteParameters(1, {{"paleersumme", "1"}});
  verw_->SetNoReference(true);
  verw_->RestartEntry(verwkind::kDocuments, 1);
  // The number shown before the store is the one the document must get. If it is 100, key entry
  // and the stored counter must both show 101 afterwards.
  const std::string first = shown();
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_TRUE(doctest::HeadStored(first));
  EXPECT_EQ(shown(), std::to_string(std::stoi(first) + 1));
  EXPECT_EQ(doctest::StoredCounter(), shown());
  EXPECT_EQ(maskjob::GetJobA(*main_), 1);
  // A second application tries the counter's lock: 0 means it was obtained, so showing the next
  // number does not hold the counter. The lock is given back at once, as it was taken for this
  // check alone.
  doctest::AppPtr other = doctest::OpenInvoices();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Parameters().bn_lock(), 0);  // free for another application
  other->Parameters().bn_unlock();
}

// In key entry OK starts the document and finishes its head in one step, where kChange would stop
// in kDocument first. Escape leaves the close of a new document, unlike that of a changed one.
TEST_F(DocumentModes, OkOnANewDocumentGoesStraightToItsClose) {
  verw_->SetNoReference(true);
  verw_->RestartEntry(verwkind::kDocuments, 1);
  Command(shellcmd::kOk);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  Command(shellcmd::kEscape);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
}

TEST_F(DocumentModes, TheFunctionOfTheDocumentDecidesWhetherItMayChange) {
  doctest::WriteParameters(1, {{"pabelegart", "18"}});  // 0x10 + function 2
  verw_->Parameters().pa_read(1);
  verw_->reversal = shellcmd::kOk;
  struct Case {
    const char* number;
    bool accepted;
  };
  // 18 is 0x10 + 2, so besides its own documents function 1 may change those of function 2: 700
  // and 500 pass, 600 of function 3 is refused with message 54. The reversal is answered with kOk,
  // so the function check alone decides the outcome.
  for (const Case& c : {Case{"600", false}, Case{"700", true}, Case{"500", true}}) {
    SCOPED_TRACE(c.number);
    shell_.messages.clear();
    Read(c.number);
    ASSERT_EQ(verw_->Record().status, 2);
    Command(shellcmd::kChange);
    EXPECT_EQ(verw_->State().Mode(), c.accepted ? verwmode::kDocument : verwmode::kKeyEntry);
    EXPECT_EQ(shell_.messages, c.accepted ? std::vector<int>{} : std::vector<int>{54});
    // An accepted document is left again, so that the next round reads from key entry and not from
    // inside an edit.
    if (c.accepted) Command(shellcmd::kEscape);
  }
}

TEST_F(DocumentModes, EscapeWithAPendingKeyTextAsksWhetherToKeepIt) {
  for (const int answer : {kIdYes, kIdNo}) {
    SCOPED_TRACE(answer);
    verw_->SetNoReference(true);  // a new document without a reference record
    verw_->RestartEntry(verwkind::kDocuments, 1);
    Command(shellcmd::kChange);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
    // The pending key is set by hand in the running document, and it is what makes Escape ask.
    // Both answers go back to key entry: Yes keeps "500" pending, No empties it. It is cleared
    // after the check so that the next round starts without it.
    OperationsOf(*verw_)->SetPendingKey("500");
    ScriptedMessageBoxes boxes({answer});
    Command(shellcmd::kEscape);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, "Bearbeitung fortsetzen ?");
    EXPECT_EQ(OperationsOf(*verw_)->PendingKey(), answer == kIdYes ? "500" : "");
    OperationsOf(*verw_)->SetPendingKey("");
  }
}

TEST_F(DocumentModes, DeleteBooksTheReversalAndRemovesHeadAndLines) {
  Read("500");
  ASSERT_EQ(verw_->Record().status, 2);
  {
    ScriptedMessageBoxes boxes({kIdYes, kIdYes});  // "Satz löschen ?", "Beleg vorher stornieren ?"
    Command(shellcmd::kDelete);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().back().text, "Beleg vorher stornieren ?");
  }
  // The head must be gone after both answers were Yes, while 700 shows that another document
  // stays. Status 0 means that no record counts as read any more.
  EXPECT_FALSE(doctest::HeadStored("500"));
  EXPECT_TRUE(doctest::HeadStored("700"));
  EXPECT_EQ(verw_->Record().status, 0);
}

TEST_F(DocumentModes, ScriptsTakeLinesOverOnlyFromAMaintenanceTheyCreatedAndWhenHook7Agrees) {
  std::unique_ptr<FullAccessVerw, VerwReleaser> other(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  other->Create(9, false);
  ASSERT_TRUE(other->OpenApp("BK", false));
  SString missing("404");
  EXPECT_EQ(verw_->ScriptServer()->DVAppBelegLoad(missing), 1);  // no maintenance created for it
  // The second maintenance plays the one a script would have created: holding it makes it the
  // source that DVAppBelegLoad reads from. Before this call the answer was 1.
  verw_->Called().HoldSubMaintenance(other.get());
  // The answers tell the refusals apart: below 0 for this number of twelve characters, not 0 for a
  // document that is not stored, and kEscape when hook 7 does not agree.
  SString tooLong("123456789012");
  EXPECT_LT(verw_->ScriptServer()->DVAppBelegLoad(tooLong), 0);
  EXPECT_NE(verw_->ScriptServer()->DVAppBelegLoad(missing), 0);
  QVTMask* positions = verw_->Files().MaskAt(2);
  positions->Lines().Clear();
  SString found("700");
  {
    // Document 700 is stored, so it is the missing hook that refuses it, and it does so silently:
    // no box, no message, and the line buffer emptied above stays empty.
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(verw_->ScriptServer()->DVAppBelegLoad(found), shellcmd::kEscape);  // no hook 7: refused
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(shell_.messages.empty());
  }
  EXPECT_EQ(positions->Lines().Count(), 0);
  // The held maintenance is let go before it is closed, so that verw_ does not go on holding a
  // closed one.
  verw_->Called().DropSubMaintenance();
  other->CloseAll();

  // With hook 7 agreeing, the lines are appended behind the lines there are.
  WriteMask("TAKE.ms", "INT bk@Take() { RETURN 0; }\r\n", {{7, "bk@Take"}});
  std::unique_ptr<FullAccessVerw, VerwReleaser> taker(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "TAKE.ms", .name = "Belege"}));
  taker->Create(9, false);
  ASSERT_TRUE(taker->OpenApp("BK", false));
  taker->Pages().Build();
  taker->OnOpenWindow(nullptr, false);
  taker->SetMode(QVTBaseApp::kModeDocument);
  taker->RestartEntry(verwkind::kDocuments, 1);
  std::unique_ptr<FullAccessVerw, VerwReleaser> source(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  source->Create(9, false);
  ASSERT_TRUE(source->OpenApp("BK", false));
  taker->Called().HoldSubMaintenance(source.get());
  QVTMask* lines = taker->Files().MaskAt(2);
  lines->Lines().Clear();
  SString first("500");
  EXPECT_EQ(taker->ScriptServer()->DVAppBelegLoad(first), 0);
  EXPECT_EQ(lines->Lines().Count(), 2);
  EXPECT_EQ(taker->ScriptServer()->DVAppBelegLoad(found), 0);
  // The two lines of 500 are still there and the one of 700 stands behind them, which makes 3. A
  // load that replaced the buffer would give 1 here.
  EXPECT_EQ(lines->Lines().Count(), 3);
  taker->Called().DropSubMaintenance();
  source->CloseAll();
  taker->CloseAll();
}

TEST_F(DocumentModes, AKeyPathBeyondTheMasksKeysIsStoredBackAsItsLast) {
  // The parameter counts keys from 0 and keyNumber counts them from 1. With one key, 5 lies beyond
  // the end, so entry uses key 1 and the parameter is put right to 0.
  doctest::WriteParameters(1, {{"pafeld", "5"}});
  verw_->Parameters().pa_read(1);
  verw_->RestartEntry(verwkind::kDocuments, 1);
  EXPECT_EQ(verw_->Record().keyNumber, 1);  // the demo's heads have one key
  EXPECT_EQ(std::atoi(verw_->Parameters().DocumentParameter("pafeld")->GetData()), 0);
}

TEST_F(DocumentModes, LinesOfADocumentAreEditedInLineModeAndOkGoesOnToTheClose) {
  Read("500");
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  Command(shellcmd::kLines);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
  PosLineEditor* lines = verw_->Lines().LineEditor();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->CurrentLine(), 3);  // the new line behind the document's two
  Command(poslines::kUp);
  EXPECT_EQ(lines->CurrentLine(), 2);
  std::int32_t place = 0;
  std::int32_t index = 0;
  EXPECT_EQ(std::atoi(verw_->Files().FindAppSymbol("__poszeile", 0, &place, &index)->GetData()), 2);
  EXPECT_EQ(std::atoi(verw_->Files().FindAppSymbol("__posnpos", 0, &place, &index)->GetData()), 2);
  // The pasted text holds two lines parted by a line break, so the buffer goes from 2 lines to 4.
  EXPECT_TRUE(lines->PasteLines("Lieferung\r\nfrei Haus"));
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 4);
  // A beep is the sign of a refused command, so an unchanged count shows that opening and leaving
  // the line menu were both accepted.
  const int beeps = shell_.beeps;
  Command(poslines::kLineMenu);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLineMenu);
  Command(shellcmd::kEscape);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(shell_.beeps, beeps);
  Command(shellcmd::kOk);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  // The line editor ends with line mode, so the pointer in lines must not be used from here on.
  EXPECT_EQ(verw_->Lines().LineEditor(), nullptr);
  Command(shellcmd::kOk);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  // The count comes from the tables again: the close must have written the two pasted lines along
  // with the two the document had before.
  EXPECT_EQ(StoredLines("500"), 4);
}

// ---- taking another document's lines over (mode 12) ----

// The stored head of number (its position), 0 when there is none.
std::int64_t HeadPosition(const std::string& number) {
  // A mask of its own is opened for the search, so the buffers and the current record of the
  // maintenance under test are not disturbed.
  QVTMask bk(0, nullptr);
  bk.Open("bk", "", false);
  bk.Invalidate();
  *bk.FieldLink("bknr") = number.c_str();
  return bk.Read(1, bk.FieldLink("bknr"), 0) == 0 ? bk.GetCurrent() : 0;
}

// The taker is a second maintenance beside the fixture's verw_. Both work on the same tables, so
// it can edit 500 and take over the line of 700, which the base SetUp has stored.
class TakeOver : public DocumentModes {
 protected:
  // A maintenance whose mask document takes the lines of another document (hook 7
  // answers 0) and counts hooks 8 and 9, with document 500 opened in line mode.
  void OpenTaker(bool withHook7) {
    // Hooks 8 and 9 leave their number in LOG, so the text shows which of them ran and in what
    // order; bk@Take leaves nothing. withHook7 decides whether bk@Take is entered in the hook
    // list, as its function is in the script either way.
    WriteMask("TAKE.ms",
              "STRING LOG;\r\n"
              "EXTERN DBFIELD __silent;\r\n"
              "INT bk@Take() { RETURN 0; }\r\n"
              "INT bk@Write() { LOG = LOG + \"8,\"; RETURN 0; }\r\n"
              "INT bk@Finish() { LOG = LOG + \"9,\"; RETURN 0; }\r\n"
              "STRING HookLog() { RETURN LOG; }\r\n",
              withHook7 ? std::vector<std::pair<int, std::string>>{{7, "bk@Take"}, {8, "bk@Write"}, {9, "bk@Finish"}}
                        : std::vector<std::pair<int, std::string>>{{8, "bk@Write"}, {9, "bk@Finish"}});
    taker_.reset(new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "TAKE.ms", .name = "Belege"}));
    taker_->Create(9, false);
    ASSERT_TRUE(taker_->OpenApp("BK", false));
    taker_->Pages().Build();
    taker_->OnOpenWindow(nullptr, false);
    taker_->SetMode(QVTBaseApp::kModeDocument);
    DocumentsOf(*taker_);
    taker_->RestartEntry(verwkind::kDocuments, 1);
    // With the reversal answered by kOk, the three commands below take document 500 through
    // reading (kEnter), document mode (kChange) and line mode (kLines) without booking anything.
    taker_->reversal = shellcmd::kOk;
    QVTMask* main = taker_->Files().MaskAt(1);
    main->clearbuf();
    *main->FieldLink("bknr") = "500";
    taker_->OnFunctionKey(0, shellcmd::kEnter);
    taker_->OnFunctionKey(0, shellcmd::kChange);
    taker_->OnFunctionKey(0, shellcmd::kLines);
    ASSERT_EQ(taker_->State().Mode(), verwmode::kLines);
  }
  void TearDown() override {
    // A test may stop in the middle of a changed document, so change mode is switched off before
    // closing. The taker goes first, while the base still has its own maintenance open and the
    // recording window in place.
    if (taker_ != nullptr) {
      taker_->Closing().SetDocumentChangeMode(false);
      taker_->CloseAll();
      taker_.reset();
    }
    DocumentModes::TearDown();
  }
  int Lines() { return taker_->Files().MaskAt(2)->Lines().Count(); }
  // The key editor reports its end: the link of the document chosen, or none.
  void KeyEditorEnds(std::int64_t chosen) {
    // The position chosen goes over as a pointer and null means no choice. A 0 from HeadPosition,
    // given for a document that is not stored, is therefore reported like a key editor left
    // without a choice.
    taker_->Call(shellcmd::kOk, chosen != 0 ? new std::int64_t(chosen) : nullptr, nullptr);
  }
  std::string HookLog() {
    dvrun::MacMacro* program = taker_->ScreenMask().Document()->GetMac();
    return program->ExecAtS(program->FindFunction("HookLog")).GetData();
  }

  std::unique_ptr<FullAccessVerw, VerwReleaser> taker_;
};

TEST_F(TakeOver, LOnTheNewLineTakesTheLinesOfTheDocumentChosenInTheKeyEditor) {
  OpenTaker(true);
  PosLineEditor* lines = taker_->Lines().LineEditor();
  ASSERT_EQ(lines->CurrentLine(), 3);
  lines->KeyLine("L");
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLoadLines);
  EXPECT_EQ(taker_->keyEditors, std::vector<CString>{"bk"});  // the document table's, not waited for
  const int beeps = shell_.beeps;
  taker_->OnFunctionKey(0, shellcmd::kNext);  // the choice is the key editor's
  EXPECT_EQ(shell_.beeps, beeps + 1);
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLoadLines);

  KeyEditorEnds(HeadPosition("700"));
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(Lines(), 3);  // "Scheiben" behind the two of 500
  EXPECT_EQ(lines->CurrentLine(), 4);
  EXPECT_EQ(HookLog(), "8,9,");
  EXPECT_TRUE(shell_.messages.empty());

  // The key editor left without a choice: back to the lines, nothing taken.
  lines->KeyLine("L");
  ASSERT_EQ(taker_->State().Mode(), verwmode::kLoadLines);
  KeyEditorEnds(0);
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(Lines(), 3);
  // Escape in mode 12 gives up as well.
  lines->KeyLine("L");
  taker_->OnFunctionKey(0, shellcmd::kEscape);
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(Lines(), 3);
}

TEST_F(TakeOver, NothingIsTakenWithoutHook7OrOnALineThatExists) {
  OpenTaker(false);
  PosLineEditor* lines = taker_->Lines().LineEditor();
  lines->KeyLine("L");
  ASSERT_EQ(taker_->State().Mode(), verwmode::kLoadLines);
  KeyEditorEnds(HeadPosition("700"));
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(Lines(), 2);  // the missing hook answers -1: refused
  // Hooks 8 and 9 are present in this mask, so the empty log shows that the refusal came before
  // either of them.
  EXPECT_EQ(HookLog(), "");

  ASSERT_TRUE(lines->GoToLine(1));
  lines->KeyLine("L");
  EXPECT_EQ(shell_.messages, std::vector<int>{25});
  EXPECT_EQ(taker_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(taker_->keyEditors.size(), 1u);  // no second key editor
}

// ---- the checks before a stored document is edited ----

// The demo's heads with a status (identity 1), an accounting mark (identity 53), the
// customer's name as field of identity 16 and a second key over it, which leads into the
// customers "KU".
class EditChecks : public apptest::AppTest {
 protected:
  void SetUp() override {
    demo::TableLayout head = demo::DocumentHeadLayout();
    head.columns.push_back({"bkstatus", "Status", 1, 0});
    head.columns.push_back({"bkfibu", "Fibu", 1, 0});
    // The second key is built on column 3. ownKeys is 1, so of the two keys the first alone counts
    // as the head's own, and the second is the path on which ReadCustomer gets to the customers.
    head.keys.push_back({{3}, 0});
    head.ownKeys = 1;
    head.noReference = false;
    // The checks find their fields by identity number, so these entries must name the columns
    // added above. bkname is a column the demo's head already has.
    head.specialText += "\r\n1,bkstatus\r\n53,bkfibu\r\n16,bkname";
    demo::WriteTableDefinition(head, FormFolder());
    demo::WriteTableDefinition(demo::TableLayout{"KU", "Kunden", {{"kuname", "Name", 30, 8}}, {{{1}, 0}}}, FormFolder());
    demo::WriteBookingRule(FormFolder());
    // The customers' table is opened apart from the maintenance and gets one record, Meier, the
    // name that ReadCustomer is called with in the tests.
    customers_ = std::make_unique<QVTMask>(0, nullptr);
    customers_->Open("KU", "", false);
    customers_->Invalidate();
    *customers_->FieldLink("kuname") = "Meier";
    ASSERT_EQ(customers_->Write(), 0);
    previous_ = SetDocumentUi(&ui_);
  }
  void Open(const char* program = "") {
    verw_.reset(new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = program, .name = "Belege"}));
    verw_->Create(9, false);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);
    // Set before key entry starts and before a customer is read, since ReferenceMask hands out
    // this pointer at each call. customers_ keeps the ownership.
    verw_->reference = customers_.get();
    main_ = verw_->Files().MaskAt(1);
    DocumentsOf(*verw_);
    verw_->RestartEntry(verwkind::kDocuments, 1);
  }
  void TearDown() override {
    // verw_ is empty when a test has closed it itself, as the one for hook 50 does. The
    // maintenance goes before customers_, because it holds a bare pointer to that mask.
    if (verw_ != nullptr) {
      verw_->Closing().SetDocumentChangeMode(false);
      verw_->CloseAll();
      verw_.reset();
    }
    customers_.reset();
    SetDocumentUi(previous_);
  }
  void Store(const char* number, const char* function, const char* status, const char* booked) {
    doctest::StoreDirect(*verw_, number, function, {"Schrauben"});
    // StoreDirect is given no status and no accounting mark, so the head is read again, completed
    // and written a second time. Its lock is let go at the end, so that the test finds the head
    // free.
    main_->clearbuf();
    *main_->FieldLink("bknr") = number;
    ASSERT_EQ(main_->Read(1, main_->FieldLink("bknr"), 0), 0);
    *main_->FieldLink("bkstatus") = status;
    *main_->FieldLink("bkfibu") = booked;
    ASSERT_EQ(main_->Write(), 0);
    main_->UnLockCurrent();
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  void Read(const char* number) {
    verw_->RestartEntry(verwkind::kDocuments, 1);
    main_->clearbuf();
    *main_->FieldLink("bknr") = number;
    Command(shellcmd::kEnter);
  }
  // The user goes to the customer's key path and reads a customer there.
  void ReadCustomer(const char* name) {
    // A click on the customer's field switches entry to key 2. From there Enter reads by the
    // customer's name and not by the document number.
    verw_->Links().Reports()->OnFieldClicked(*main_->FieldLink("bkname"));
    ASSERT_EQ(verw_->Record().keyNumber, 2);
    main_->FieldLink("bkname")->Copy(name);
    Command(shellcmd::kEnter);
  }
  // Leaves a document edit that started.
  void Leave() {
    // While change mode is on, Escape does not leave the close of a changed document. Switched
    // off, it leads back to key entry, which the next case starts from.
    verw_->Closing().SetDocumentChangeMode(false);
    Command(shellcmd::kEscape);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }

  std::unique_ptr<QVTMask> customers_;
  std::unique_ptr<FullAccessVerw, VerwReleaser> verw_;
  QVTMask* main_ = nullptr;
  doctest::RecordingUi ui_;
  DocumentUi* previous_ = nullptr;
};

TEST_F(EditChecks, ADocumentBookedToAccountingIsNotChanged) {
  Open();
  doctest::WriteParameters(1, {{"pasperrenachfibu", "1"}});
  Store("501", "1", "2", "0");
  Store("502", "1", "0", "1");
  Store("503", "1", "0", "0");
  Store("504", "2", "2", "1");  // another function's document is not the function's booking
  verw_->Parameters().pa_read(1);
  verw_->reversal = shellcmd::kOk;
  struct Case {
    const char* number;
    bool accepted;
  };
  // The parameter blocks documents of function 1 that have status 2 (501) or the accounting mark 1
  // (502). 503 has neither and passes; 504 has both but belongs to function 2. A refusal gives
  // message 63 and stays in key entry.
  for (const Case& c : {Case{"501", false}, Case{"502", false}, Case{"503", true}, Case{"504", true}}) {
    SCOPED_TRACE(c.number);
    shell_.messages.clear();
    Read(c.number);
    ASSERT_EQ(verw_->Record().status, 2);
    Command(shellcmd::kChange);
    EXPECT_EQ(verw_->State().Mode(), c.accepted ? verwmode::kDocument : verwmode::kKeyEntry);
    EXPECT_EQ(shell_.messages, c.accepted ? std::vector<int>{} : std::vector<int>{63});
    if (c.accepted) Leave();
  }
}

TEST_F(EditChecks, AnotherReferenceForAStoredDocumentFollowsPakdwechsel) {
  Open();
  Store("500", "1", "0", "0");
  Store("700", "2", "0", "0");
  verw_->reversal = shellcmd::kOk;
  struct Case {
    const char* change;
    const char* number;
    bool accepted;
  };
  // With 500 of the current function 1 and 700 of function 2, value 0 refuses another reference
  // for 700, 1 allows it for 700 but not for 500, and 2 allows it for both.
  const Case cases[] = {
      {"0", "700", false}, {"1", "700", true}, {"1", "500", false}, {"2", "500", true}, {"2", "700", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.change) + " " + c.number);
    doctest::WriteParameters(1, {{"pakdwechsel", c.change}});
    verw_->Parameters().pa_read(1);
    shell_.messages.clear();
    Read(c.number);
    ASSERT_EQ(verw_->Record().status, 2);
    // Reading the customer gives status 2 as well, yet the locked document must still be the one
    // read before. A customer read on top of a locked document is what the change treats as
    // another reference; without one it would be a new document.
    ReadCustomer("Meier");
    ASSERT_EQ(verw_->Record().status, 2);
    ASSERT_NE(OperationsOf(*verw_)->LockedDocument(), 0);  // still the document read
    Command(shellcmd::kChange);
    EXPECT_EQ(verw_->State().Mode(), c.accepted ? verwmode::kDocument : verwmode::kKeyEntry);
    EXPECT_EQ(shell_.messages, c.accepted ? std::vector<int>{} : std::vector<int>{67});
    if (c.accepted) Leave();
  }
}

TEST_F(EditChecks, Hook50LearnsTheReferenceOfANewDocument) {
  WriteMask("REF.ms",
            "INT bk@Ref() { RETURN 0; }\r\n",
            {{50, "bk@Ref"}});
  // Both rounds take the same path up to OK on the head. Without the hook the document stays in
  // kDocument on the second OK too; with it the close opens, and the temporary string holds
  // "Kunden", the title SetUp gave the customers' table.
  for (const bool withHook : {false, true}) {
    SCOPED_TRACE(withHook);
    Open(withHook ? "REF.ms" : "");
    ReadCustomer("Meier");  // a new document for this customer
    ASSERT_EQ(verw_->Record().status, 2);
    EXPECT_EQ(OperationsOf(*verw_)->LockedDocument(), 0);
    Command(shellcmd::kChange);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
    Command(shellcmd::kOk);
    if (withHook) {
      EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
      EXPECT_EQ(verw_->ScreenMask().Document()->GV_TempString(), "Kunden");
    } else {
      EXPECT_EQ(verw_->State().Mode(), verwmode::kDocument);  // a missing hook keeps the head
      Command(shellcmd::kOk);
      EXPECT_EQ(verw_->State().Mode(), verwmode::kDocument);
    }
    Command(shellcmd::kEscape);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
    // The next round's Open puts a new maintenance into verw_, so the old one is closed first.
    // After the last round TearDown finds the pointer empty.
    verw_->CloseAll();
    verw_.reset();
  }
}

// A field control that keeps whether it was last locked or unlocked.
class RecordingControl : public FieldControl {
 public:
  void Lock() override { calls.push_back("Lock"); }
  void Unlock() override { calls.push_back("Unlock"); }
  void Detach() override {}
  // The calls stay in their order, so back() gives the latest state, and clearing the list
  // separates the start of an edit from its end.
  std::vector<std::string> calls;
};

TEST_F(EditChecks, TheDocumentsKeyCannotBeChangedWhileItIsEdited) {
  Open();
  Store("500", "1", "0", "0");
  verw_->reversal = shellcmd::kOk;
  Read("500");
  ASSERT_EQ(verw_->Record().status, 2);
  // The number and the customer (the reference key) as the window shows them.
  RecordingControl numberControl;
  RecordingControl customerControl;
  CPrintControl* number = nullptr;
  CPrintControl* customer = nullptr;
  // The items on the page carry the field's name with "zz" in front. Both are looked up by that
  // symbol, and the recording controls are then bound to their links, where the lock calls arrive.
  for (const auto& item : verw_->Pages().Page(1)->GetItemList()) {
    auto* control = dynamic_cast<CPrintControl*>(item.get());
    if (item->GetSymbol() == "zzbknr") number = control;
    if (item->GetSymbol() == "zzbkname") customer = control;
  }
  ASSERT_NE(number, nullptr);
  ASSERT_NE(customer, nullptr);
  number->Link().SetBoundControl(&numberControl);
  customer->Link().SetBoundControl(&customerControl);

  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  // The last call decides, as earlier ones may have come on the way into the document. Clearing
  // the list leaves for the check after Leave just the calls made on the way out.
  for (auto [item, control] : {std::pair{number, &numberControl}, std::pair{customer, &customerControl}}) {
    ASSERT_FALSE(control->calls.empty());
    EXPECT_EQ(control->calls.back(), "Lock");
    EXPECT_FALSE(item->Flags().Is(kItemEditable));
    control->calls.clear();
  }
  Leave();
  for (auto [item, control] : {std::pair{number, &numberControl}, std::pair{customer, &customerControl}}) {
    // Unlock may stand anywhere in the list here; the editable flag of the item tells the final
    // state.
    EXPECT_NE(std::find(control->calls.begin(), control->calls.end(), "Unlock"), control->calls.end());
    EXPECT_TRUE(item->Flags().Is(kItemEditable));  // editable again by the user's rights
  }
  // The controls are locals of this test and the items outlive them, so the links are cleared
  // before the controls go.
  number->Link().SetBoundControl(nullptr);
  customer->Link().SetBoundControl(nullptr);
}

// A window whose focused field control holds the text the user typed into it; the
// control stores it into its field when asked, as every command does.
class TypingWindow : public apptest::FakeWindow, public MaintenanceWindow {
 public:
  class Control : public FieldControl {
   public:
    // Takes the typed text into the field and hands the field back, or null when no field is set.
    // Until this is called the field keeps its old content, which is the state the cases with
    // inControl begin from.
    DBFieldBase* Store(int /*command*/) override {
      if (field != nullptr) field->Copy(text.c_str());
      return field;
    }
    void Detach() override {}
    DField* field = nullptr;
    CString text;
  };
  MaintenanceWindow* AsMaintenanceWindow() override { return this; }
  void SetFKeys(const std::vector<int>&) override {}
  std::vector<int> PageKeys(int) override { return {}; }
  void ShowPageKeys(int, const std::vector<int>&) override {}
  void ShowKeyEntry(int, const std::vector<int>&) override {}
  void SetStatusText(const CString&) override {}
  void EnableTabs(bool) override {}
  CString BaseTitle() const override { return "Belege"; }
  void SetTitle(const CString&) override {}
  // The control counts as focused once its field is set, so assigning an empty Control takes the
  // focus away. The method is const but must return a pointer to non-const, hence the cast.
  FieldControl* FocusControl() const override { return focus.field != nullptr ? const_cast<Control*>(&focus) : nullptr; }
  Control focus;
};

TEST_F(EditChecks, ADocumentStartsOnlyUnderTheKeyTheLastReadFound) {
  Open();
  Store("500", "1", "0", "0");
  doctest::WriteParameters(1, {{"pakdwechsel", "2"}});  // another reference is allowed
  verw_->Parameters().pa_read(1);
  verw_->reversal = shellcmd::kOk;
  TypingWindow window;
  verw_->Links().SetWindow(&window);
  struct Case {
    const char* name;
    bool documentRead;      // document 500 read by its number first
    const char* customer;   // then a customer read through the customer's key path
    const char* number;     // typed over the number, not read
    const char* name2;      // typed over the customer, not read
    bool inControl;         // the typed text is still in the focused control only
    bool noReference;
    bool alarm;
  };
  const Case cases[] = {
      {"the document as read", true, nullptr, nullptr, nullptr, false, false, false},
      {"its number typed again", true, nullptr, "500", nullptr, false, false, false},
      {"another number typed", true, nullptr, "501", nullptr, false, false, true},
      {"another number in the control", true, nullptr, "501", nullptr, true, false, true},
      {"another customer read", true, "Meier", nullptr, nullptr, false, false, false},
      {"another customer read, in the control", true, "Meier", nullptr, "Meier", true, false, false},
      {"another customer typed", true, "Meier", nullptr, "Schulz", false, false, true},
      {"a new document for a customer", false, "Meier", nullptr, nullptr, false, false, false},
      {"a new document, another customer typed", false, "Meier", nullptr, "Schulz", true, false, true},
      {"no reference: the number is not checked", true, nullptr, "501", nullptr, false, true, false},
  };
  // Each round starts key entry over and builds its state in order: document read, customer read,
  // then text typed without Enter. The alarm depends on the content, not on the typing: "501" over
  // the 500 read gives it, "500" typed again does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    verw_->SetNoReference(c.noReference);
    window.focus = {};
    verw_->RestartEntry(verwkind::kDocuments, 1);
    if (c.documentRead) Read("500");
    if (c.customer != nullptr) ReadCustomer(c.customer);
    ASSERT_EQ(verw_->Record().status, 2);
    // Typing goes either into the field itself or into the focused control alone. In the second
    // case the field still agrees with the last read, so the command must fetch the control's text
    // before it compares.
    auto type = [&](const char* symbol, const char* text) {
      DField* field = main_->FieldLink(symbol);
      if (c.inControl) {
        window.focus.field = field;
        window.focus.text = text;
      } else {
        field->Copy(text);
      }
    };
    if (c.number != nullptr) type("bknr", c.number);
    if (c.name2 != nullptr) type("bkname", c.name2);
    // Taken anew in each round because the accepted cases raise the count. In an alarm case it
    // must stand still, which shows that the key is checked before the reversal.
    const int reversals = verw_->reversals;
    ScriptedMessageBoxes boxes({kIdOk});
    Command(shellcmd::kChange);
    if (c.alarm) {
      EXPECT_EQ(boxes.shown().size(), 1u);
      if (!boxes.shown().empty()) {
        EXPECT_EQ(boxes.shown().front().text, "neuer Schl\xFCssel vor Belegstart nicht mit ENTER best\xE4tigt !");
      }
      EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
      EXPECT_EQ(verw_->Record().status, 0);  // key entry starts over
      EXPECT_EQ(OperationsOf(*verw_)->LockedDocument(), 0);
      EXPECT_EQ(verw_->reversals, reversals);  // nothing reversed
      EXPECT_FALSE(rulestest::LockedForOthers(Folder(), "500"));
    } else {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(verw_->State().Mode(), verwmode::kDocument);
      if (verw_->State().Mode() == verwmode::kDocument) Leave();
    }
  }
  // The window is a local object, so the maintenance's link to it is cleared before it goes.
  verw_->Links().SetWindow(nullptr);
}

TEST_F(EditChecks, ADocumentApplicationWithoutArticlesEndsAloneWhenADocumentStarts) {
  // This definition replaces the one SetUp wrote. The table list and fileCount are cut to two
  // together, so the application still opens and the document can be read; the lack of the
  // articles shows when the edit is started.
  demo::TableLayout head = demo::DocumentHeadLayout();
  head.tablesText = "bk\r\nbp";  // no mask of file identity 5
  head.fileCount = 2;
  head.columns.push_back({"bkstatus", "Status", 1, 0});
  head.columns.push_back({"bkfibu", "Fibu", 1, 0});
  demo::WriteTableDefinition(head, FormFolder());
  Open();
  Store("500", "1", "0", "0");
  apptest::FakeWindow window;
  verw_->Links().SetWindow(&window);
  Read("500");
  ASSERT_EQ(verw_->Record().status, 2);
  ScriptedMessageBoxes boxes({kIdOk});
  // Compared after the command, the count shows the order of the checks: the articles' mask is
  // looked for before the reversal, so nothing is booked for a document that cannot be edited.
  const int reversals = verw_->reversals;
  Command(shellcmd::kChange);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text, "\"artikelfp\" in Anwendung nicht definiert !");
  EXPECT_EQ(window.closes, 1);  // this application's window goes; no fatal end
  EXPECT_EQ(verw_->reversals, reversals);  // nothing booked, nothing locked
  EXPECT_NE(verw_->State().Mode(), verwmode::kDocument);
  verw_->Links().SetWindow(nullptr);
}

}  // namespace
