// The lines of a source document are booked by the edited-line groups (trigger 128) of
// the function's rule as the source is loaded: each item line once, text lines not at
// all; on local files and through a table server.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/rules/app_booking.h"
#include "Qvt/rules/qvt_bu.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/mask_job_fields.h"

namespace {

using namespace qvtdocs;

class DemoLineBookings : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  DemoLineBookings() {
    const std::vector<rulestest::GroupSpec> groups = {
        {"bearb", QVTBU::kTriggerEditedLine, {0, 3}},
        {"pos", QVTBU::kTriggerItem, {0}},
    };
    std::unique_ptr<QVTBUDoc> rule = rulestest::MakeRule(QVTBUDoc::kBookingRule, groups);
    rulestest::SaveRule(*rule, rulestest::RuleScript(groups, ""), "bk01.bu");
    doctest::StartTableMode(mode_, GetParam(), Folder());
    app_ = doctest::OpenInvoices();
  }
  std::optional<tabletest::TableModeSession> mode_;
  doctest::AppPtr app_;
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoLineBookings,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoLineBookings, ASourcesItemLinesAreBookedAsItLoadsItsTextLinesAreNot) {
  ASSERT_NE(app_, nullptr);
  doctest::StoreDirect(*app_, "0007", "3", {"A1", "#Hinweis", "A2"});
  QVTAppDocumentHost host(*app_);
  doctest::RecordingUi ui;
  AppDocuments docs(host, ui);
  ASSERT_EQ(host.ReadHeadLocked("0007"), DocumentHost::HeadRead::kFound);
  docs.SetLockedDocument(app_->Files().MaskAt(1)->GetCurrent());
  docs.SetSourceNumber("0007");
  docs.LoadDocumentLines();
  ASSERT_EQ(host.LineCount(), 3);
  QVTBU* rule = app_->RuleRuns().Booking().Rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rulestest::TakeLog(*rule), "bearb0,bearb3,bearb0,bearb3,");

  // One edited line: an item runs the group, the text line nothing.
  app_->RuleRuns().BookLine(1, false);
  EXPECT_EQ(rulestest::TakeLog(*rule), "bearb0,bearb3,");
  EXPECT_EQ(app_->RuleRuns().BookLine(2, false), 0);
  EXPECT_EQ(rulestest::TakeLog(*rule), "");
  host.UnlockHead();
}

// A line is booked by the rule of its document's kind (the head's field 4), not by the
// function's: a document of kind 3 shown in function 1 books by "bk03.bu".
TEST_P(DemoLineBookings, ALineIsBookedByTheRuleOfItsHeadsKind) {
  ASSERT_NE(app_, nullptr);
  const std::vector<rulestest::GroupSpec> groups = {{"art3", QVTBU::kTriggerEditedLine, {0}}};
  std::unique_ptr<QVTBUDoc> rule = rulestest::MakeRule(QVTBUDoc::kBookingRule, groups);
  rulestest::SaveRule(*rule, rulestest::RuleScript(groups, ""), "bk03.bu");
  doctest::StoreDirect(*app_, "0008", "3", {"A1"});
  QVTAppDocumentHost host(*app_);
  ASSERT_EQ(host.ReadHeadLocked("0008"), DocumentHost::HeadRead::kFound);
  ASSERT_EQ(maskjob::GetJobA(*app_->Files().MaskAt(1)), 3);
  ASSERT_EQ(app_->State().Function(), 1);
  QVTMask* lines = app_->Files().MaskAt(2);
  lines->Lines().Clear();
  ASSERT_EQ(app_->Positions().ReadX(0, 0), 1);
  lines->Lines().SetCount(1);
  app_->RuleRuns().BookLine(1, false);
  QVTBU* used = app_->RuleRuns().Booking().Rule();
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(rulestest::TakeLog(*used), "art30,");
  host.UnlockHead();
}

}  // namespace
