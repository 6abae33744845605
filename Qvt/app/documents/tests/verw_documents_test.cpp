// The record maintenance over the demo's document application "BK": a document number
// not stored gives message 24 and no free entry; a record with lines keeps them when it
// is changed and saved; the document operations of scripts reach the documents attached
// to the maintenance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"

namespace {

using namespace qvtdocs;

struct VerwReleaser {
  void operator()(QVTVerw* verw) const { verw->Release(); }
};

// The demo's definition gives no full access; this maintenance has it.
class FullAccessVerw : public QVTVerw {
 public:
  using QVTVerw::QVTVerw;
  // The answer of the reversal; unset: the real one.
  std::optional<int> reversal;
  int reversals = 0;
  bool noReference = false;
  int StornoDocument() override {
    ++reversals;
    return reversal.has_value() ? *reversal : QVTVerw::StornoDocument();
  }

 protected:
  MainMaskRights MainRights() const override {
    MainMaskRights rights = QVTVerw::MainRights();
    rights.fullAccess = true;
    return rights;
  }
  bool NoReferenceFlag() const override { return noReference; }
};

class DocumentMaintenance : public apptest::AppTest {
 protected:
  void SetUp() override {
    demo::WriteBookingRule(FormFolder());
    std::filesystem::copy_file(FormFolder() + "BK.BU", FormFolder() + "bk01.bu");
    verw_.reset(new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->BuildGroupTable();
    main_ = verw_->MaskAt(1);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    verw_->CloseAll();
    verw_.reset();
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  int StoredLines(const std::string& number) {
    main_->clearbuf();
    *main_->FieldLink("bknr") = number.c_str();
    if (main_->Read(1, main_->FieldLink("bknr"), 0) != 0) return -1;
    QVTMask* positions = verw_->MaskAt(2);
    positions->BBHClear();
    return verw_->ReadX(0, 0);
  }

  std::unique_ptr<FullAccessVerw, VerwReleaser> verw_;
  QVTMask* main_ = nullptr;
};

TEST_F(DocumentMaintenance, ADocumentNumberNotStoredGivesMessage24) {
  verw_->RestartEntry(verwkind::kDocuments, 1);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
  main_->clearbuf();
  *main_->FieldLink("bknr") = "9999";
  ScriptedMessageBoxes boxes;
  Command(verwcmd::kEnter);
  EXPECT_EQ(shell_.messages, std::vector<int>{24});
  EXPECT_TRUE(boxes.shown().empty());  // no question of free entry
  EXPECT_EQ(verw_->RecordState(), 0);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
}

TEST_F(DocumentMaintenance, ASavedRecordKeepsItsLines) {
  doctest::StoreDirect(*verw_, "500", "1", {"Schrauben", "#Text dazu", "Muttern"});
  ASSERT_EQ(StoredLines("500"), 3);
  verw_->RestartEntry(verwkind::kPlain, 0);
  main_->clearbuf();
  *main_->FieldLink("bknr") = "500";
  Command(verwcmd::kEnter);
  ASSERT_EQ(verw_->RecordState(), 2);
  Command(verwcmd::kChange);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kDataEntry);
  main_->FieldLink("bkname")->Copy("Neuer Kunde");
  Command(verwcmd::kStore);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
  EXPECT_EQ(StoredLines("500"), 3);
  EXPECT_EQ(std::string(main_->FieldLink("bkname")->GetData()).substr(0, 11), "Neuer Kunde");
}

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
  verw->BuildGroupTable();
  verw->OnOpenWindow(nullptr, false);
  verw->RestartEntry(verwkind::kPlain, 0);
  verw->pa_read(1);  // the parameters the record's lines are edited with
  QVTMask* main = verw->MaskAt(1);
  main->clearbuf();
  *main->FieldLink("bknr") = "500";
  verw->OnFunctionKey(0, verwcmd::kEnter);
  ASSERT_EQ(verw->RecordState(), 2);
  verw->OnFunctionKey(0, verwcmd::kChange);
  ASSERT_EQ(verw->GetAppMode(), verwmode::kDataEntry);
  dvrun::MacMacro* program = verw->GetMask()->GetMac();
  ASSERT_NE(program, nullptr);
  EXPECT_STREQ(program->ExecAtS(program->FindFunction("HookLog")).GetData(), "48,");
  verw->OnFunctionKey(0, verwcmd::kStore);  // and again before the lines are written
  EXPECT_STREQ(program->ExecAtS(program->FindFunction("HookLog")).GetData(), "48,48,");
  verw->CloseAll();
}

TEST_F(DocumentMaintenance, ScriptsStoreADocumentThroughTheMaintenance) {
  verw_->SetMode(QVTBaseApp::kModeDocument);
  verw_->SetFunctionNumber(1);
  verw_->pa_read(1);
  SString number("77");
  // Without the documents attached every operation answers 1.
  EXPECT_EQ(verw_->DVAppBelegInit(1), 1);
  EXPECT_EQ(verw_->DVAppBelegSpeichern(), 1);
  EXPECT_EQ(verw_->DVAppBelegStart(number), 1);

  doctest::RecordingUi ui;
  DocumentUi* previous = SetDocumentUi(&ui);
  AppDocuments& documents = DocumentsOf(*verw_);
  const std::string before = doctest::StoredCounter();
  EXPECT_EQ(verw_->DVAppBelegInit(1), 0);
  EXPECT_EQ(documents.DocumentNumber(), before);
  EXPECT_EQ(documents.LockedDocument(), 0);
  documents.LoadDocumentLines();
  EXPECT_EQ(verw_->DVAppBelegNummerAnzeige(), 0);
  EXPECT_EQ(verw_->DVAppBelegSpeichern(), 0);
  EXPECT_TRUE(doctest::HeadStored(before));
  EXPECT_EQ(doctest::StoredCounter(), std::to_string(std::stoi(before) + 1));

  // A started document takes the number given and the record read as the locked one.
  EXPECT_EQ(verw_->DVAppBelegStart(number), 0);
  EXPECT_EQ(documents.DocumentNumber(), "77");
  EXPECT_EQ(documents.LockedDocument(), main_->GetCurrent());
  SetDocumentUi(previous);
}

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
    DocumentMaintenance::TearDown();
    SetDocumentUi(previous_);
  }
  void Read(const char* number) {
    main_->clearbuf();
    *main_->FieldLink("bknr") = number;
    Command(verwcmd::kEnter);
  }

  doctest::RecordingUi ui_;
  DocumentUi* previous_ = nullptr;
};

TEST_F(DocumentModes, AChangeStartsOnlyAfterItsReversalWasBooked) {
  Read("500");
  ASSERT_EQ(verw_->RecordState(), 2);
  ASSERT_EQ(verw_->DocumentFunction(), 1);
  ASSERT_NE(OperationsOf(*verw_)->LockedDocument(), 0);
  for (const int answer : {0, kVerwResultCancelled}) {
    SCOPED_TRACE(answer);
    verw_->reversal = answer;
    ScriptedMessageBoxes boxes({kIdOk});
    Command(verwcmd::kChange);
    EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);  // not changed, not re-booked
    EXPECT_EQ(verw_->RecordState(), 2);                   // still read and locked
    EXPECT_EQ(verw_->LockState(), 0);
    EXPECT_EQ(boxes.shown().size(), answer == 0 ? 1u : 0u);  // a failure says why
  }
  verw_->reversal.reset();
  const int before = verw_->reversals;
  Command(verwcmd::kChange);
  EXPECT_EQ(verw_->reversals, before + 1);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kDocument);
  Command(verwcmd::kOk);  // the head is done: its close
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kDocumentClose);
  Command(verwcmd::kEscape);  // a changed document is not abandoned half reversed
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kDocumentClose);
  Command(verwcmd::kOk);  // printed and booked
  EXPECT_TRUE(ui_.warnings.empty());
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
  EXPECT_EQ(OperationsOf(*verw_)->LockedDocument(), 0);
  EXPECT_TRUE(doctest::HeadStored("500"));
}

TEST_F(DocumentModes, OkOnANewDocumentGoesStraightToItsClose) {
  verw_->noReference = true;
  verw_->RestartEntry(verwkind::kDocuments, 1);
  Command(verwcmd::kOk);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kDocumentClose);
  Command(verwcmd::kEscape);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
}

TEST_F(DocumentModes, TheFunctionOfTheDocumentDecidesWhetherItMayChange) {
  doctest::WriteParameters(1, {{"pabelegart", "18"}});  // 0x10 + function 2
  verw_->pa_read(1);
  verw_->reversal = kVerwResultDone;
  struct Case {
    const char* number;
    bool accepted;
  };
  for (const Case& c : {Case{"600", false}, Case{"700", true}, Case{"500", true}}) {
    SCOPED_TRACE(c.number);
    shell_.messages.clear();
    Read(c.number);
    ASSERT_EQ(verw_->RecordState(), 2);
    Command(verwcmd::kChange);
    EXPECT_EQ(verw_->GetAppMode(), c.accepted ? verwmode::kDocument : verwmode::kKeyEntry);
    EXPECT_EQ(shell_.messages, c.accepted ? std::vector<int>{} : std::vector<int>{54});
    if (c.accepted) Command(verwcmd::kEscape);
  }
}

TEST_F(DocumentModes, EscapeWithAPendingKeyTextAsksWhetherToKeepIt) {
  for (const int answer : {kIdYes, kIdNo}) {
    SCOPED_TRACE(answer);
    verw_->noReference = true;  // a new document without a reference record
    verw_->RestartEntry(verwkind::kDocuments, 1);
    Command(verwcmd::kChange);
    ASSERT_EQ(verw_->GetAppMode(), verwmode::kDocument);
    OperationsOf(*verw_)->SetPendingKey("500");
    ScriptedMessageBoxes boxes({answer});
    Command(verwcmd::kEscape);
    EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, "Bearbeitung fortsetzen ?");
    EXPECT_EQ(OperationsOf(*verw_)->PendingKey(), answer == kIdYes ? "500" : "");
    OperationsOf(*verw_)->SetPendingKey("");
  }
}

TEST_F(DocumentModes, DeleteBooksTheReversalAndRemovesHeadAndLines) {
  Read("500");
  ASSERT_EQ(verw_->RecordState(), 2);
  {
    ScriptedMessageBoxes boxes({kIdYes, kIdYes});  // "Satz löschen ?", "Beleg vorher stornieren ?"
    Command(verwcmd::kDelete);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().back().text, "Beleg vorher stornieren ?");
  }
  EXPECT_FALSE(doctest::HeadStored("500"));
  EXPECT_TRUE(doctest::HeadStored("700"));
  EXPECT_EQ(verw_->RecordState(), 0);
}

TEST_F(DocumentModes, ScriptsTakeLinesOverOnlyFromAMaintenanceTheyCreatedAndWhenHook7Agrees) {
  std::unique_ptr<FullAccessVerw, VerwReleaser> other(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  other->Create(9, false);
  ASSERT_TRUE(other->OpenApp("BK", false));
  SString missing("404");
  EXPECT_EQ(verw_->DVAppBelegLoad(missing), 1);  // no maintenance created for it
  verw_->SetSubMaintenance(other.get());
  SString tooLong("123456789012");
  EXPECT_LT(verw_->DVAppBelegLoad(tooLong), 0);
  EXPECT_NE(verw_->DVAppBelegLoad(missing), 0);
  QVTMask* positions = verw_->MaskAt(2);
  positions->BBHClear();
  SString found("700");
  {
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(verw_->DVAppBelegLoad(found), kVerwResultCancelled);  // no hook 7: refused
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(shell_.messages.empty());
  }
  EXPECT_EQ(positions->BBHGetCount(), 0);
  verw_->SetSubMaintenance(nullptr);
  other->CloseAll();

  // With hook 7 agreeing, the lines are appended behind the lines there are.
  WriteMask("TAKE.ms", "INT bk@Take() { RETURN 0; }\r\n", {{7, "bk@Take"}});
  std::unique_ptr<FullAccessVerw, VerwReleaser> taker(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "TAKE.ms", .name = "Belege"}));
  taker->Create(9, false);
  ASSERT_TRUE(taker->OpenApp("BK", false));
  taker->BuildGroupTable();
  taker->OnOpenWindow(nullptr, false);
  taker->SetMode(QVTBaseApp::kModeDocument);
  taker->RestartEntry(verwkind::kDocuments, 1);
  std::unique_ptr<FullAccessVerw, VerwReleaser> source(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  source->Create(9, false);
  ASSERT_TRUE(source->OpenApp("BK", false));
  taker->SetSubMaintenance(source.get());
  QVTMask* lines = taker->MaskAt(2);
  lines->BBHClear();
  SString first("500");
  EXPECT_EQ(taker->DVAppBelegLoad(first), 0);
  EXPECT_EQ(lines->BBHGetCount(), 2);
  EXPECT_EQ(taker->DVAppBelegLoad(found), 0);
  EXPECT_EQ(lines->BBHGetCount(), 3);
  taker->SetSubMaintenance(nullptr);
  source->CloseAll();
  taker->CloseAll();
}

TEST_F(DocumentModes, AKeyPathBeyondTheMasksKeysIsStoredBackAsItsLast) {
  doctest::WriteParameters(1, {{"pafeld", "5"}});
  verw_->pa_read(1);
  verw_->RestartEntry(verwkind::kDocuments, 1);
  EXPECT_EQ(verw_->KeyNumber(), 1);  // the demo's heads have one key
  EXPECT_EQ(std::atoi(verw_->DocumentParameter("pafeld")->GetData()), 0);
}

TEST_F(DocumentModes, LinesOfADocumentAreEditedInLineModeAndOkGoesOnToTheClose) {
  Read("500");
  Command(verwcmd::kChange);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kDocument);
  Command(verwcmd::kLines);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLines);
  PosLineEditor* lines = verw_->LineEditor();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->CurrentLine(), 3);  // the new line behind the document's two
  Command(poslines::kUp);
  EXPECT_EQ(lines->CurrentLine(), 2);
  std::int32_t place = 0;
  std::int32_t index = 0;
  EXPECT_EQ(std::atoi(verw_->FindAppSymbol("__poszeile", 0, &place, &index)->GetData()), 2);
  EXPECT_EQ(std::atoi(verw_->FindAppSymbol("__posnpos", 0, &place, &index)->GetData()), 2);
  EXPECT_TRUE(lines->PasteLines("Lieferung\r\nfrei Haus"));
  EXPECT_EQ(verw_->MaskAt(2)->BBHGetCount(), 4);
  const int beeps = shell_.beeps;
  Command(poslines::kLineMenu);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kLineMenu);
  Command(verwcmd::kEscape);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kLines);
  EXPECT_EQ(shell_.beeps, beeps);
  Command(verwcmd::kOk);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kDocumentClose);
  EXPECT_EQ(verw_->LineEditor(), nullptr);
  Command(verwcmd::kOk);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kKeyEntry);
  EXPECT_EQ(StoredLines("500"), 4);
}

}  // namespace
