// The job arrays of a running application, its menu jobs, script jobs and the script
// functions of its masks.
#include "Qvt/app/jobs/app_jobs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Dvrun/host/loaded_program.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/tools/tools_cmdline.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// ExecuteMenuJob switches on these numbers. 5, 11 and 12 take two steps: they are posted to the
// application's window and acted on in OnMenuJobMessage. 16 is queued for the worker, 19 opens a
// maintenance, 0 does nothing, and any other number goes to the shell's RunJob.
constexpr int kSubJobNothing = 0;
constexpr int kSubJobScriptWindow = 5;
constexpr int kSubJobDefinitionFunction = 11;
constexpr int kSubJobMaskFunction = 12;
constexpr int kSubJobWorkerScript = 16;
constexpr int kSubJobMaintenance = 19;

struct MenuBase {
  int group;
  int base;
};
// Menu group and the command identifier of its first entry. Identifier 603 in group 4 is therefore
// index 3 of job array 4.
constexpr MenuBase kMenuBases[] = {{2, 500}, {4, 600}, {5, 700}, {6, 800}, {8, 900}, {10, 1100}};

// The function number a sub-job of the ranges 250-299, 350-399 and 450-499 carries; 0
// for every other sub-job.
int FunctionOfSubJob(int subJob) {
  // 357 gives 7 and 499 gives 49. The first number of a range, such as 250, gives 0 and so counts
  // as carrying no function.
  for (int first : {250, 350, 450})
    if (subJob >= first && subJob < first + 50) return subJob - first;
  return 0;
}

// The system field that shows the document function to scripts and masks.
constexpr char kDocumentFunctionField[] = "__job";

CString CommandLineOf(const AppRecord& job) { return job.program + " " + job.form; }

}  // namespace

int MenuCommandBase(int group) {
  for (const MenuBase& menu : kMenuBases)
    if (menu.group == group) return menu.base;
  // ExecuteMenuJob takes -1 to mean that the identifier is already the index.
  return -1;
}

// ---- job arrays ----

void AppJobs::Load(CString application) {
  // Appends to what the arrays hold, so a second call would add the same jobs again. Without a
  // valid link the arrays stay as they are.
  AppRecordLink link;
  if (!link.IsValid()) return;
  AppRecordList list;
  link.ListByApp(list, application);
  for (const AppRecord& job : list) Add(job);
}

bool AppJobs::Add(const AppRecord& job) {
  // The job number comes from a stored record and becomes an array index below. A number out of
  // range costs only this entry; Load goes on with the next.
  if (job.Job() < 0 || job.Job() >= kArrays) {
    std::fprintf(stderr, "QVTApp: Eintrag \"%s\" mit Job %d ausgelassen\n", job.name.c_str(), job.Job());
    return false;
  }
  // Each record is allocated on its own, so pointers handed out by the Find methods stay valid
  // when the vector grows.
  jobs_[static_cast<std::size_t>(job.Job())].push_back(std::make_unique<AppRecord>(job));
  return true;
}

const std::vector<std::unique_ptr<AppRecord>>& AppJobs::Of(int number) const {
  // Static, because the method returns a reference even for a number out of range.
  static const std::vector<std::unique_ptr<AppRecord>> none;
  return number >= 0 && number < kArrays ? jobs_[static_cast<std::size_t>(number)] : none;
}

const AppRecord* AppJobs::FindBySubJob(int subJob) const {
  // Array 0 is left out of the search. Of several matches the one in the lowest array wins, then
  // the one added first.
  for (int number = 1; number < kArrays; ++number)
    for (const auto& job : jobs_[static_cast<std::size_t>(number)])
      if (job->SubJob() == subJob) return job.get();
  return nullptr;
}

const AppRecord* AppJobs::FindByKey(int key) const {
  for (int number = 1; number < kArrays; ++number)
    for (const auto& job : jobs_[static_cast<std::size_t>(number)])
      if (job->shortcutId == key) return job.get();
  return nullptr;
}

// ---- menu jobs ----

int AppJobs::ExecuteMenuJob(int group, int identifier) {
  const AppRecord* job = nullptr;
  if (group == kMenuGroupShortcut) {
    job = FindByKey(identifier);
  } else {
    // The group indexes the array below, so it is checked first. An identifier below its menu's
    // base gives a negative index and throws as well.
    if (group < 0 || group >= kArrays) throw std::invalid_argument("ExecuteMenuJob: Gruppe ausserhalb 0 bis 10");
    const int base = MenuCommandBase(group);
    const int index = base >= 0 ? identifier - base : identifier;
    const auto& jobs = jobs_[static_cast<std::size_t>(group)];
    if (index < 0 || index >= static_cast<int>(jobs.size()))
      throw std::invalid_argument("ExecuteMenuJob: Index ausserhalb der Jobs");
    job = jobs[static_cast<std::size_t>(index)].get();
  }
  // Only an unassigned shortcut key gets here with null; a wrong menu index has already thrown.
  if (job == nullptr) return 0;
  switch (job->SubJob()) {
    case kSubJobNothing:
      return 0;
    case kSubJobScriptWindow:
    case kSubJobDefinitionFunction:
    case kSubJobMaskFunction:
      if (AppWindowLink* window = app_.Links().Window())
        window->PostMenuJob(job->SubJob(), *job);
      return 0;
    case kSubJobWorkerScript:
      // A request that no worker takes would leave its copy behind: without a worker
      // nothing is queued.
      if (app_.Links().Worker() != nullptr) {
        // The request may run after this call has returned, so it owns a copy of the record. It
        // also uses this object, which must still exist by then.
        auto copy = std::make_shared<const AppRecord>(*job);
        app_.Links().PostWork(kRequestWorkerOnly, [this, copy] { RunScriptJob(*copy); });
      }
      return 0;
    case kSubJobMaintenance:
      if (RunningAppShell* shell = GetRunningAppShell()) shell->OpenVerw(*job, app_.Files().SetName());
      return 0;
    default:
      if (RunningAppShell* shell = GetRunningAppShell()) shell->RunJob(*job);
      return 0;
  }
}

void AppJobs::OnMenuJobMessage(int subJob, const AppRecord* job) {
  if (job == nullptr) return;
  switch (subJob) {
    case kSubJobScriptWindow:
      StartMacroJob(*job, nullptr);
      break;
    case kSubJobDefinitionFunction:
      // The request keeps only the pointer, so the record must live until it has run. The mask is
      // looked up at that time, not when the request is posted.
      app_.Links().PostWork(kRequestRunAlways, [this, job] {
        QVTMask* definition = app_.Files().MaskAt(1);
        CallScriptFunction(definition != nullptr ? definition->GetMac() : nullptr, job->program);
      });
      break;
    case kSubJobMaskFunction:
      app_.Links().PostWork(kRequestRunAlways, [this, job] {
        QVTPrintDoc* mask = app_.ScreenMask().Document();
        CallScriptFunction(mask != nullptr ? mask->GetMac() : nullptr, job->program);
      });
      break;
    default:
      break;
  }
}

// ---- script jobs ----

void AppJobs::RunScriptJob(const AppRecord& job) {
  std::unique_ptr<dvrun::MacMacro> program;
  // Loading has its own try block: after a failure there is no program to run, so the job ends
  // with the message.
  try {
    program = std::make_unique<dvrun::MacMacro>(SString(job.program.c_str()), std::nullopt, &app_);
    // What the job prints reaches the application, not the program's terminal.
    program->GetProgram()->set_io_callback(&app_);
  } catch (const QVTError& error) {
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop, app_.BaseWindow());
    return;
  }
  try {
    ParseMacroCommandLine(CommandLineOf(job));
    // A script without MacMain ends silently, whereas CallScriptFunction reports a missing
    // function.
    if (const SAddr entry = program->FindFunction("MacMain"); entry != 0) program->ExecAt(entry);
  } catch (const QVTError& error) {
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop, app_.BaseWindow());
  }
}

void AppJobs::SelectDocumentFunction(int function) {
  app_.State().SetFunction(function);
  app_.Parameters().pa_read(function);
  // System fields are counted from 1, and a position may have no field.
  for (std::int32_t i = 1; i <= AppJobFields::kSystemFieldCount; ++i) {
    DField* field = app_.JobFields().SystemField(i);
    if (field != nullptr && std::strcmp(field->Symbol().GetData(), kDocumentFunctionField) == 0)
      field->Copy(std::to_string(function).c_str());
  }
}

void AppJobs::StartMacroJob(const AppRecord& job, QVTApp* owner) {
  // Sub-job 257 selects function 7 before the script window opens. Sub-job 5 carries none and
  // leaves the current function selected. If the selection fails, the script is not started.
  if (const int function = FunctionOfSubJob(job.SubJob()); function != 0) {
    try {
      SelectDocumentFunction(function);
    } catch (const QVTError& error) {
      if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
      QVTMessageBox(error.ErrorText().GetData(), kMbIconExclamation, app_.BaseWindow());
      return;
    }
  }
  if (RunningAppShell* shell = GetRunningAppShell())
    shell->OpenScriptWindow(job.program, CommandLineOf(job), app_, owner);
}

bool AppJobs::CallScriptFunction(dvrun::MacMacro* program, const CString& name) {
  // A missing program and an unknown name end in the same message. True means that the function
  // was found and called, not that it succeeded.
  const SAddr entry = program != nullptr ? program->FindFunction(name.c_str()) : 0;
  if (entry == 0) {
    QVTMessageBox(sformat(kTextFunctionMissing, name.c_str()).GetData(), kMbIconExclamation, app_.BaseWindow());
    return false;
  }
  program->ExecAt(entry);
  return true;
}
