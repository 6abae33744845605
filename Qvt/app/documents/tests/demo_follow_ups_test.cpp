// The follow-up of a source on the demo's tables: an order "0007" (kind 3, its kind in
// the head's fourth field) with two lines is loaded as the start of an invoice (function
// 1, "parest" 3, "parestfra" set); no hook matches the lines, so the order keeps a
// remainder and the user is asked. Yes books it out and deletes the order with its
// lines; No writes the order back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"
#include "testsupport/table_mode.h"

namespace {

using namespace qvtdocs;

using doctest::WriteParameters;

class DemoFollowUps : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  DemoFollowUps() {
    demo::WriteBookingRule(FormFolder());
    std::filesystem::copy_file(FormFolder() + "BK.BU", FormFolder() + "bk03.bu");
    WriteParameters(1, {{"parest", "3"}, {"parestfra", "1"}});
    WriteParameters(3, {{"paname", "Auftrag"}});
    doctest::StartTableMode(mode_, GetParam(), Folder());
    app_.reset(new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
    OpenWithoutWindow(*app_);
    app_->State().SetFunction(1);
    app_->Parameters().pa_read(1);
    host_ = std::make_unique<QVTAppDocumentHost>(*app_);
    docs_ = std::make_unique<AppDocuments>(*host_, ui_);
  }

  // The order "0007" with the lines A1 and A2.
  void StoreOrder() { doctest::StoreDirect(*app_, "0007", "3", {"A1", "A2"}); }

  // The articles of the stored lines of number; "-" when it is not stored.
  std::string StoredLines(const CString& number) {
    if (host_->ReadHeadLocked(number) != DocumentHost::HeadRead::kFound) return "-";
    std::string articles;
    const int count = host_->ReadLines(false);
    for (int n = 1; n <= count; ++n) {
      host_->LoadLine(n);
      articles += (n > 1 ? "," : "") + std::string(app_->Files().RoleMask(kRolePositions)->FieldLink("bpname")->GetData());
      while (!articles.empty() && articles.back() == ' ') articles.pop_back();
    }
    host_->UnlockHead();
    host_->ClearLines();
    return articles;
  }

  // Loads the order as the start of an invoice and stores the invoice.
  void InvoiceFromOrder() {
    ASSERT_EQ(host_->ReadHeadLocked("0007"), DocumentHost::HeadRead::kFound);
    docs_->SetLockedDocument(app_->Files().MaskAt(1)->GetCurrent());
    docs_->SetSourceNumber("0007");
    docs_->LoadDocumentLines();
    EXPECT_EQ(docs_->LoadedKind(), 3);
    EXPECT_EQ(host_->LineCount(), 2);
    ASSERT_EQ(docs_->PrepareDocumentNumber(), shellcmd::kOk);
    EXPECT_EQ(host_->MainKey(), "0");
    ASSERT_EQ(docs_->StoreDocument(), shellcmd::kOk);
    EXPECT_TRUE(ui_.warnings.empty()) << ui_.warnings.front();
    EXPECT_TRUE(boxes_.shown().empty());
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(TrimmedNumber(ui_.questions[0].substr(0, ui_.questions[0].find(' '))), "0007");
    EXPECT_EQ(ui_.questions[0].substr(ui_.questions[0].find(" trotz")), " trotz Restmenge erledigt ?");
  }

  std::optional<tabletest::TableModeSession> mode_;
  doctest::AppPtr app_;
  std::unique_ptr<QVTAppDocumentHost> host_;
  doctest::RecordingUi ui_;
  std::unique_ptr<AppDocuments> docs_;
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoFollowUps,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoFollowUps, YesClosesTheSourceWithItsLines) {
  StoreOrder();
  ASSERT_EQ(StoredLines("0007"), "A1,A2");
  ui_.replies = {6};
  InvoiceFromOrder();
  EXPECT_EQ(StoredLines("0007"), "-");
  EXPECT_EQ(StoredLines("0"), "A1,A2");
  EXPECT_EQ(app_->State().Function(), 1);
}

TEST_P(DemoFollowUps, NoKeepsTheSourceOpen) {
  StoreOrder();
  ui_.replies = {7};
  InvoiceFromOrder();
  EXPECT_EQ(StoredLines("0007"), "A1,A2");
  EXPECT_EQ(StoredLines("0"), "A1,A2");
  EXPECT_EQ(app_->State().Function(), 1);
  EXPECT_EQ(host_->ParameterText("paname"), "Rechnung");
}

}  // namespace
