/*
 * Checks how a sub-job number selects the dialog's pages, the name of its run class and the run
 * itself. The first test walks one list of cases through PagePlanOf, RunClassOf and RunAnimates.
 * The second asks MakeReportRun for a run and, where none is made, expects the missing text to be
 * the very name RunClassOf gives.
 */
#include "Qvt/windows/reports/dialog/report_pages.h"

#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/reports/fib/report_fib.h"
#include "Qvt/reports/report_params.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportPagesTest, SubJobsChooseTheirPagesAndRunClass) {
  struct Case {
    int subJob;
    FourthPage fourth;
    PresetSource presets;
    int start;
    const char* runClass;
    bool animates;
  };
  // 230 and 449 expect the same pages and class as 22 but no animation, so sharing a page group
  // does not settle RunAnimates.
  const Case cases[] = {
      {25, FourthPage::kNone, PresetSource::kNone, 1, "QVTReportTest", true},
      {28, FourthPage::kNone, PresetSource::kNone, 1, "QVTReportTest", true},
      {20, FourthPage::kSortFormat, PresetSource::kNone, 4, "QVTReportSort", true},
      {21, FourthPage::kNone, PresetSource::kUpdateRule, 5, "QVTReportUpd", true},
      {22, FourthPage::kNone, PresetSource::kPrintForm, 1, "QVTReportList", true},
      {230, FourthPage::kNone, PresetSource::kPrintForm, 1, "QVTReportList", false},
      {449, FourthPage::kNone, PresetSource::kPrintForm, 1, "QVTReportList", false},
      {250, FourthPage::kNone, PresetSource::kNone, 1, "QVTReportTest", true},
      {23, FourthPage::kChange, PresetSource::kNone, 4, "GlobAendLoop", true},
      {24, FourthPage::kNone, PresetSource::kNone, 1, "GlobDelPrepLoop", true},
      {26, FourthPage::kDataOut, PresetSource::kNone, 4, "QVTReportDaOut", true},
      {27, FourthPage::kNone, PresetSource::kBookingRule, 1, "QVTReportFib", true},
      {32, FourthPage::kLabel, PresetSource::kNone, 4, "QVTReportEtikett", true},
      {49, FourthPage::kChangeFields, PresetSource::kNone, 4, "QVTReportAendern", true},
      {150, FourthPage::kNone, PresetSource::kNone, 1, "QVTReportBelegDruck", true},
      {199, FourthPage::kNone, PresetSource::kNone, 1, "QVTReportBelegDruck", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subJob);
    const PagePlan plan = PagePlanOf(c.subJob);
    EXPECT_EQ(plan.fourth, c.fourth);
    EXPECT_EQ(plan.presets, c.presets);
    EXPECT_EQ(plan.startPage, c.start);
    // Only sub-job 21 has update functions, so this is derived from the number instead of taking a
    // column.
    EXPECT_EQ(plan.updateFunctions, c.subJob == 21);
    EXPECT_EQ(std::string(RunClassOf(c.subJob)), c.runClass);
    EXPECT_EQ(RunAnimates(c.subJob), c.animates);
  }
  // 230 falls into the group of 22, while 350 comes back unchanged.
  EXPECT_EQ(PageGroupOf(230), 22);
  EXPECT_EQ(PageGroupOf(350), 350);
}

TEST(ReportRunClassesTest, TheBuiltRunsAreMadeByTheirOwnClass) {
  const ReportParams params;
  std::string missing;
  struct Case {
    int subJob;
    bool made;
  };
  for (const Case& c : {Case{20, true}, Case{26, true}, Case{27, true}, Case{25, false}, Case{230, false}}) {
    SCOPED_TRACE(c.subJob);
    AppRecord job;
    job.subJob = c.subJob;
    // The string is shared by all rows; clearing it keeps a name left by one row out of the next
    // row's check.
    missing.clear();
    QVTLoopControlWnd* run = MakeReportRun(job, params, &missing);
    EXPECT_EQ(run != nullptr, c.made);
    EXPECT_EQ(missing.empty(), c.made);
    if (run == nullptr) {
      EXPECT_EQ(missing, RunClassOf(c.subJob));
      continue;
    }
    // Both casts are compared with the sub-job, so 20 must yield a run that is neither class.
    EXPECT_EQ(dynamic_cast<QVTReportDaOut*>(run) != nullptr, c.subJob == 26);
    EXPECT_EQ(dynamic_cast<QVTReportFib*>(run) != nullptr, c.subJob == 27);
    run->Release();
  }
}

}  // namespace
