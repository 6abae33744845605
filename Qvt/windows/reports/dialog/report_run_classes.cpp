#include "Qvt/windows/reports/dialog/report_run_classes.h"

#include <map>
#include <mutex>

#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/windows/reports/dialog/report_pages.h"
#include "Qvt/reports/fib/report_fib.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/report_sort.h"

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

struct Registry {
  std::mutex mutex;
  std::map<std::string, ReportRunMaker> makers{
      {"QVTReportSort", MakeSortRun}, {"QVTReportDaOut", MakeDataOutRun}, {"QVTReportFib", MakeTransferRun}};
};

Registry& Makers() {
  static Registry registry;
  return registry;
}

}  // namespace

ReportRunMaker SetReportRunMaker(const std::string& runClass, ReportRunMaker maker) {
  Registry& registry = Makers();
  std::lock_guard lock(registry.mutex);
  ReportRunMaker previous;
  if (auto found = registry.makers.find(runClass); found != registry.makers.end()) {
    previous = std::move(found->second);
    registry.makers.erase(found);
  }
  if (maker) registry.makers.emplace(runClass, std::move(maker));
  return previous;
}

QVTLoopControlWnd* MakeReportRun(const AppRecord& job, const ReportParams& params, std::string* missingClass) {
  const std::string runClass = RunClassOf(job.subJob);
  ReportRunMaker maker;
  {
    Registry& registry = Makers();
    std::lock_guard lock(registry.mutex);
    if (auto found = registry.makers.find(runClass); found != registry.makers.end()) maker = found->second;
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
