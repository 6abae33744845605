// The form operations of scripts: the maintenance keeps the forms its scripts opened, so
// that a handle that is not (or no longer) one of them answers an error instead of being
// called through; the program's runner does the work on the GUI thread.
#include <algorithm>

#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/hook_registry.h"

namespace {

struct ScriptFormRunnerHook {
  using Value = ScriptFormRunner;
  static constexpr char kName[] = "qvt.script_form_runner";
};

CString FormText(const SString& text) { return CString(std::string(text.GetData(), static_cast<std::size_t>(text.Len()))); }

}  // namespace

ScriptFormRunner SetScriptFormRunner(ScriptFormRunner runner) {
  return platform::ProgramHooks().Install<ScriptFormRunnerHook>(runner);
}

bool MaintenanceScript::FormFileExists(const CString& name) {
  // A script's name is a file of the form folder, never a way out of it.
  if (name.empty() || name.find_first_of("\\/:") != CString::npos || name.find("..") != CString::npos) return false;
  const SString folder = QVTFormPath();
  return FileExists((std::string(folder.View()) + name).c_str()) != 0;
}

int MaintenanceScript::DVAppFormExists(SString formName) { return FormFileExists(FormText(formName)) ? 1 : 0; }

QVTForm* MaintenanceScript::DVAppOpenForm(SString formName, SString title, SString parameterName, SString outputFile,
                                int preview) {
  ScriptFormRunner runner = platform::ProgramHooks().Get<ScriptFormRunnerHook>();
  if (runner == nullptr) return nullptr;
  ScriptFormArgs args{.formName = FormText(formName),
                      .title = FormText(title),
                      .parameterName = FormText(parameterName),
                      .outputFile = FormText(outputFile),
                      .preview = preview};
  runner(context_.Application(), kCallOpenForm, args);
  auto* form = static_cast<QVTForm*>(args.form);
  if (form != nullptr) {
    std::lock_guard hold(formsMutex_);
    liveForms_.push_back(form);
  }
  return form;
}

int MaintenanceScript::RunFormOperation(QVTForm* form, int code, ScriptFormArgs& args) {
  ScriptFormRunner runner = platform::ProgramHooks().Get<ScriptFormRunnerHook>();
  {
    std::lock_guard hold(formsMutex_);
    auto found = std::find(liveForms_.begin(), liveForms_.end(), form);
    if (form == nullptr || found == liveForms_.end() || runner == nullptr) return -1;
    // Closing forgets it first: a second close of the same handle is an error.
    if (code == kCallCloseForm) liveForms_.erase(found);
  }
  args.form = form;
  return static_cast<int>(runner(context_.Application(), code, args));
}

int MaintenanceScript::DVAppPrepareSpool(QVTForm* form, SString spoolName, int number) {
  ScriptFormArgs args{.spoolName = FormText(spoolName), .number = number};
  return RunFormOperation(form, kCallPrepareSpool, args);
}

int MaintenanceScript::DVAppEndSpool(QVTForm* form) {
  ScriptFormArgs args;
  return RunFormOperation(form, kCallEndSpool, args);
}

int MaintenanceScript::DVAppOnOutput(QVTForm* form, int outputKind) {
  ScriptFormArgs args{.outputKind = outputKind};
  return RunFormOperation(form, kCallOutputForm, args);
}

int MaintenanceScript::DVAppCloseForm(QVTForm* form) {
  ScriptFormArgs args;
  const int answer = RunFormOperation(form, kCallCloseForm, args);
  return answer < 0 ? answer : 0;
}
