/*
 * Fixed tables from a sub-job number to its pages, run class and animation, with no state. The
 * document-list ranges are folded into group 22 for the pages, but tested directly for the run
 * class and the animation.
 */
#include "Qvt/windows/reports/dialog/report_pages.h"

namespace {

bool IsDocumentList(int subJob) {
  return (subJob >= 200 && subJob <= 249) || (subJob >= 300 && subJob <= 349) || (subJob >= 400 && subJob <= 449);
}

}  // namespace

int PageGroupOf(int subJob) { return IsDocumentList(subJob) ? 22 : subJob; }

// Sub-job 310 falls into group 22 and gets the print form's presets, no fourth page and start page
// 1. A number without a case, such as 30, keeps the defaults of PagePlan.
PagePlan PagePlanOf(int subJob) {
  PagePlan plan;
  switch (PageGroupOf(subJob)) {
    case 20: plan.fourth = FourthPage::kSortFormat; plan.startPage = 4; break;
    case 21: plan.presets = PresetSource::kUpdateRule; plan.updateFunctions = true; plan.startPage = 5; break;
    case 22: plan.presets = PresetSource::kPrintForm; break;
    case 23: plan.fourth = FourthPage::kChange; plan.startPage = 4; break;
    case 26: plan.fourth = FourthPage::kDataOut; plan.startPage = 4; break;
    case 27: plan.presets = PresetSource::kBookingRule; break;
    case 32: plan.fourth = FourthPage::kLabel; plan.startPage = 4; break;
    case 49: plan.fourth = FourthPage::kChangeFields; plan.startPage = 4; break;
    default: break;
  }
  return plan;
}

// Sub-jobs 150 to 199 share a run class here but have no page group of their own: 175 gets the
// default page plan.
const char* RunClassOf(int subJob) {
  if (IsDocumentList(subJob)) return "QVTReportList";
  if (subJob >= 150 && subJob <= 199) return "QVTReportBelegDruck";
  switch (subJob) {
    case 20: return "QVTReportSort";
    case 21: return "QVTReportUpd";
    case 22: return "QVTReportList";
    case 23: return "GlobAendLoop";
    case 24: return "GlobDelPrepLoop";
    case 26: return "QVTReportDaOut";
    case 27: return "QVTReportFib";
    case 30: return "QVTReportPrintStamm";
    case 31: return "QVTReportBildschirm";
    case 32: return "QVTReportEtikett";
    case 49: return "QVTReportAendern";
    default: return "QVTReportTest";
  }
}

// The list report 22 itself lies outside the ranges, so it animates although it shares its pages
// with them.
bool RunAnimates(int subJob) { return !IsDocumentList(subJob); }
