// The running application books through its own rule cache: the demo's booking rule,
// stored under the name of function 1, loads once, binds to the demo's document
// application and runs; a missing rule shows its load error once and books nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Qvt/rules/app_booking.h"
#include "Qvt/rules/qvt_bu.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"

namespace {

using apptest::AppTest;

struct BookingAppReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

TEST_F(AppTest, TheDemosBookingRuleRunsThroughTheApplication) {
  demo::WriteBookingRule(FormFolder());
  std::unique_ptr<QVTApp, BookingAppReleaser> app(
      new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  OpenWithoutWindow(*app);
  ASSERT_EQ(app->ScreenMask().ShortName(), "bk");

  app->RuleRuns().RunDocumentBooking(1);
  QVTBU* rule = app->RuleRuns().Booking().Rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(boxes_.shown().empty());
  // The heads' group and the stock group over the articles.
  ASSERT_EQ(rule->Groups().size(), 2u);
  EXPECT_EQ(rule->Groups()[0]->TargetMask(), app->Files().MaskAt(1));
  EXPECT_EQ(rule->Groups()[1]->TargetMask(), app->Files().RoleMask(5));
  // The edited-line bookings of the same function keep the rule; its group books no line.
  app->State().SetFunction(1);
  EXPECT_EQ(app->RuleRuns().BookLines(1, false), 0);
  EXPECT_EQ(app->RuleRuns().BookLine(1, false), 0);
  EXPECT_EQ(app->RuleRuns().Booking().Rule(), rule);
  EXPECT_EQ(app->RuleRuns().Booking().LoadCount(), 1);

  // Function 2 has no rule: one error box, the document books nothing, the failed rule
  // is not read again.
  app->RuleRuns().RunDocumentBooking(2);
  app->RuleRuns().RunDocumentBooking(2);
  EXPECT_EQ(app->RuleRuns().Booking().Rule(), nullptr);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text.rfind("Kann Buchungsdatei bk02.bu nicht laden\n", 0), 0u) << boxes_.shown()[0].text;
  EXPECT_EQ(boxes_.shown()[0].style, kMbIconExclamation);
  EXPECT_EQ(app->RuleRuns().Booking().LoadCount(), 2);
}

}  // namespace
