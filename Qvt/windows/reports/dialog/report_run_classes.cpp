#include "Qvt/windows/reports/dialog/report_run_classes.h"

#include <map>
#include <memory>
#include <utility>

#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/windows/reports/dialog/report_pages.h"
#include "Qvt/reports/fib/report_fib.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/report_sort.h"
#include "platform/base/hook_registry.h"

namespace {

QVTLoopControlWnd* MakeSortRun(const AppRecord&, const ReportParams& params) {
  auto* run = new QVTReportSort;
  run->SetSortFields(params.outputFields, params.outputFieldCount, params.descending);
  return run;
}

QVTLoopControlWnd* MakeDataOutRun(const AppRecord&, const ReportParams&) { return new QVTReportDaOut; }

QVTLoopControlWnd* MakeTransferRun(const AppRecord& job, const ReportParams&) {
  auto* run = new QVTReportFib;
  run->SetJob(job);
  return run;
}

using RunMakers = std::map<std::string, ReportRunMaker>;

// The makers by run class; empty until a maker is set, and then the run classes the
// program knows of itself.
struct RunMakersHook {
  using Value = std::shared_ptr<const RunMakers>;
  static constexpr char kName[] = "qvt.report_run_makers";
};

std::shared_ptr<const RunMakers> Makers() {
  if (std::shared_ptr<const RunMakers> installed = platform::ProgramHooks().Get<RunMakersHook>()) return installed;
  return std::make_shared<const RunMakers>(RunMakers{
      {"QVTReportSort", MakeSortRun}, {"QVTReportDaOut", MakeDataOutRun}, {"QVTReportFib", MakeTransferRun}});
}

}  // namespace

ReportRunMaker SetReportRunMaker(const std::string& runClass, ReportRunMaker maker) {
  // Makers are set while the program starts or ends and by tests, one at a time; the
  // copy keeps a run being made on another thread reading the set it began with.
  auto makers = std::make_shared<RunMakers>(*Makers());
  ReportRunMaker previous;
  if (auto found = makers->find(runClass); found != makers->end()) {
    previous = std::move(found->second);
    makers->erase(found);
  }
  if (maker) makers->emplace(runClass, std::move(maker));
  platform::ProgramHooks().Install<RunMakersHook>(std::move(makers));
  return previous;
}

QVTLoopControlWnd* MakeReportRun(const AppRecord& job, const ReportParams& params, std::string* missingClass) {
  const std::string runClass = RunClassOf(job.subJob);
  ReportRunMaker maker;
  {
    const std::shared_ptr<const RunMakers> makers = Makers();
    if (auto found = makers->find(runClass); found != makers->end()) maker = found->second;
  }
  if (!maker) {
    if (missingClass != nullptr) *missingClass = runClass;
    return nullptr;
  }
  QVTLoopControlWnd* run = maker(job, params);
  if (run == nullptr) return nullptr;
  // The document runs tell their kind by the sub-job.
  if (runClass == "QVTReportBelegDruck" || PageGroupOf(job.subJob) != job.subJob) run->subJob = job.subJob;
  if (!RunAnimates(job.subJob)) run->animate = 0;
  return run;
}

std::string RunNotAvailableText(const std::string& runClass) {
  return "Der Report " + runClass + " ist noch nicht verf\xFCgbar";
}
