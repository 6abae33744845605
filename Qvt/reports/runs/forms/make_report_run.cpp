/*
 * Turns a sub-job number into a new run object. Single numbers are matched first, then the number
 * ranges in the default branch, and what is left becomes a QVTReportTest. Runs that read the job
 * record get it through SetJob before the common end of the function stamps the sub-job on the
 * object and returns it as a bare pointer.
 */
#include "Qvt/reports/runs/forms/make_report_run.h"

#include "Qvt/reports/browser/report_aendern.h"
#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/reports/fib/report_fib.h"
#include "Qvt/reports/report_sort.h"
#include "Qvt/reports/runs/forms/record_print_runs.h"
#include "Qvt/reports/runs/forms/report_list.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/reports/runs/report_test.h"
#include "Qvt/reports/runs/report_update.h"

namespace {

// Both ends of each range belong to it: 249 is a list run, while 250 matches no range and becomes
// a QVTReportTest.
bool IsListSubJob(int subJob) {
  return subJob == 22 || (subJob >= 200 && subJob <= 249) || (subJob >= 300 && subJob <= 349) ||
         (subJob >= 400 && subJob <= 449);
}

}  // namespace

QVTLoopControlWnd* MakeReportRun(int subJob, const AppRecord& job) {
  QVTLoopControlWnd* run = nullptr;
  switch (subJob) {
    case 20:
      run = new QVTReportSort;
      break;
    case 21: {
      auto* update = new QVTReportUpd;
      update->SetJob(job);
      run = update;
      break;
    }
    case 23: {
      auto* change = new GlobAendLoop;
      change->SetJob(job);
      run = change;
      break;
    }
    case 24: {
      auto* remove = new GlobDelPrepLoop;
      remove->SetJob(job);
      run = remove;
      break;
    }
    case 26:
      run = new QVTReportDaOut;
      break;
    case 27: {
      auto* fib = new QVTReportFib;
      fib->SetJob(job);
      run = fib;
      break;
    }
    case 31: {
      auto* screen = new QVTReportBildschirm;
      screen->SetJob(job);
      run = screen;
      break;
    }
    case 30:
      run = new QVTReportPrintStamm;
      break;
    case 49:
      run = new QVTReportAendern;
      break;
    case 32:
      // Returns at once, because the assignment after the switch needs a run object.
      return nullptr;
    default:
      if (IsListSubJob(subJob)) {
        auto* list = new QVTReportList;
        list->SetJob(job);
        run = list;
      } else if (subJob >= 150 && subJob <= 199) {
        run = new QVTReportBelegDruck;
      } else {
        run = new QVTReportTest;
      }
      break;
  }
  // One class can serve many numbers, QVTReportList for instance both 22 and 300, so the object
  // has to be told which one it was made for.
  run->subJob = subJob;
  return run;
}
