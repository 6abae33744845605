// The installed run services.
#include "Qvt/reports/run_services.h"

#include "platform/base/hook_registry.h"

namespace {
// Ties the hook's name to the pointer type kept under it; setter and getter both go through this
// type and so reach the same entry.
struct RunServicesHook {
  using Value = RunServices*;
  static constexpr char kName[] = "qvt.run_services";
};
}  // namespace

ProgressView::~ProgressView() = default;
RunStarter::~RunStarter() = default;
RunServices::~RunServices() = default;

void SetRunServices(RunServices* services) { platform::ProgramHooks().Install<RunServicesHook>(services); }
RunServices* GetRunServices() { return platform::ProgramHooks().Get<RunServicesHook>(); }

// fn may capture locals by reference, as AnswerStart does, because the call returns only with fn's
// answer.
std::intptr_t SendRunToGui(const std::function<std::intptr_t()>& fn) {
  RunServices* services = GetRunServices();
  return services != nullptr ? services->SendToGui(fn) : fn();
}

void RunBeep() {
  if (RunServices* services = GetRunServices()) services->Beep();
}
