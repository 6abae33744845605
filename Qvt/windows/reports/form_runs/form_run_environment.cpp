/*
 * Keeps one environment for the form printing runs in the program's hook registry, where the
 * setter and the getter meet through the same hook type.
 */
#include "Qvt/windows/reports/form_runs/form_run_environment.h"

#include "platform/base/hook_registry.h"

namespace {
struct FormRunEnvironmentHook {
  using Value = FormRunEnvironment;
  static constexpr char kName[] = "qvt.form_run_environment";
};
}  // namespace

void SetFormRunEnvironment(const FormRunEnvironment& environment) {
  platform::ProgramHooks().Install<FormRunEnvironmentHook>(environment);
}

FormRunEnvironment GetFormRunEnvironment() { return platform::ProgramHooks().Get<FormRunEnvironmentHook>(); }
