// The installed run services.
#include "Qvt/reports/run_services.h"

#include <atomic>

namespace {
std::atomic<RunServices*> installed = nullptr;
}  // namespace

ProgressView::~ProgressView() = default;
RunStarter::~RunStarter() = default;
RunServices::~RunServices() = default;

void SetRunServices(RunServices* services) { installed.store(services); }
RunServices* GetRunServices() { return installed.load(); }

std::intptr_t SendRunToGui(const std::function<std::intptr_t()>& fn) {
  RunServices* services = GetRunServices();
  return services != nullptr ? services->SendToGui(fn) : fn();
}

void RunBeep() {
  if (RunServices* services = GetRunServices()) services->Beep();
}
