// The record maintenance over the demo's document application "BK": a document number
// not stored gives message 24 and no free entry; a record with lines keeps them when it
// is changed and saved; the document operations of scripts reach the documents attached
// to the maintenance.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/tests/app_fixture.h"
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

 protected:
  MainMaskRights MainRights() const override {
    MainMaskRights rights = QVTVerw::MainRights();
    rights.fullAccess = true;
    return rights;
  }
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

}  // namespace
