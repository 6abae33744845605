// A stored document of the demo's "BK" that another process holds locked, on local files
// and through a table server: the change waits for the lock through the lock-wait
// dialog; given up, nothing is reversed or changed and key entry keeps the document;
// once the other process lets go, the change starts under the head's lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"
#include "testsupport/table_mode.h"

namespace {

using namespace qvtdocs;

struct LockTestVerwReleaser {
  void operator()(QVTVerw* verw) const { verw->Uses().Release(); }
};

class DemoDocumentLock : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  DemoDocumentLock() {
    demo::WriteBookingRule(FormFolder());
    doctest::StartTableMode(mode_, GetParam(), Folder());
    previous_ = SetDocumentUi(&ui_);
  }
  ~DemoDocumentLock() override {
    if (verw_ != nullptr) {
      verw_->SetBaseWindow(nullptr);
      verw_->Closing().SetDocumentChangeMode(false);
      verw_->CloseAll();
      verw_.reset();
    }
    SetDocumentUi(previous_);
  }
  void Open() {
    verw_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);
    verw_->SetBaseWindow(&window_);  // the lock-wait dialog runs over it
    DocumentsOf(*verw_);
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }

  std::optional<tabletest::TableModeSession> mode_;
  doctest::RecordingUi ui_;
  DocumentUi* previous_ = nullptr;
  rulestest::ModalWindow window_;
  std::unique_ptr<QVTVerw, LockTestVerwReleaser> verw_;
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoDocumentLock,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoDocumentLock, AChangeWaitsForTheHeadAndStartsOnlyUnderItsLock) {
  ASSERT_NO_FATAL_FAILURE(Open());
  doctest::StoreDirect(*verw_, "0007", "1", {"A1", "A2"});
  verw_->RestartEntry(verwkind::kDocuments, 1);
  QVTMask* head = verw_->Files().MaskAt(1);
  head->clearbuf();
  *head->FieldLink("bknr") = "0007";
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  const std::string counter = doctest::StoredCounter();
  {
    rulestest::LockHolder holder(Folder(), "0007");
    rulestest::GiveUpMaskUi waits;
    const int beeps = shell_.beeps;
    Command(shellcmd::kChange);
    EXPECT_EQ(waits.dialogs, 1);  // the wait was shown, and given up
    EXPECT_GT(shell_.beeps, beeps);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
    EXPECT_EQ(verw_->Record().status, 2);  // the document stays read
    EXPECT_NE(OperationsOf(*verw_)->LockedDocument(), 0);
    EXPECT_EQ(doctest::StoredCounter(), counter);  // no reversal booked
    EXPECT_TRUE(ui_.warnings.empty());
  }
  // The other process has let go: the change starts, the head locked for the others.
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  EXPECT_TRUE(rulestest::LockedForOthers(Folder(), "0007"));
  verw_->Closing().SetDocumentChangeMode(false);
  Command(shellcmd::kEscape);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_FALSE(rulestest::LockedForOthers(Folder(), "0007"));  // let go on the way out
  EXPECT_TRUE(doctest::HeadStored("0007"));
}

}  // namespace
