#include "Qvt/windows/reports/form_runs/form_run_environment.h"

#include <mutex>

namespace {
std::mutex g_mutex;
FormRunEnvironment g_environment;
}  // namespace

void SetFormRunEnvironment(const FormRunEnvironment& environment) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_environment = environment;
}

FormRunEnvironment GetFormRunEnvironment() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_environment;
}
