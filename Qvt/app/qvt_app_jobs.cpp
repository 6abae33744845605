// Requests on the worker, the job arrays and menu jobs, script jobs, chains to other
// applications and the selection data they carry.
#include <cstdio>
#include <cstring>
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
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/tools/tools_cmdline.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"

namespace {

// Keeps the application's job records in numbered arrays and runs the one a menu command or
// shortcut key names. ExecuteMenuJob finds the record, and its sub-job decides the way: three
// sub-jobs travel as a window message that OnMenuJobMessage takes up, one goes to the worker as a
// copy of the record, and the others go to the shell. Worker requests end in OnThreadRequest, or
// in DropThreadRequest when they are discarded. Chains look up another application's entry and
// take the selection data with them, which ApplySelectionFilter turns into file filters.
constexpr int kSubJobNothing = 0;
constexpr int kSubJobScriptWindow = 5;
constexpr int kSubJobDefinitionFunction = 11;
constexpr int kSubJobMaskFunction = 12;
constexpr int kSubJobWorkerScript = 16;
constexpr int kSubJobMaintenance = 19;

// Pairs a job array with the command number of its first entry, so a command number minus the base
// is the index in that array.
struct MenuBase {
  int group;
  int base;
};
constexpr MenuBase kMenuBases[] = {{2, 500}, {4, 600}, {5, 700}, {6, 800}, {8, 900}, {10, 1100}};

// The function number a sub-job of the ranges 250-299, 350-399 and 450-499 carries; 0
// for every other sub-job.
int FunctionOfSubJob(int subJob) {
  // Sub-job 357 gives 357 - 350 = 7. The first number of a range, such as 250, gives 0 and so
  // counts as carrying no function.
  for (int first : {250, 350, 450})
    if (subJob >= first && subJob < first + 50) return subJob - first;
  return 0;
}

// The system field that shows the document function to scripts and masks.
constexpr char kDocumentFunctionField[] = "__job";

// The blank stays in place even when the form is empty.
CString CommandLineOf(const AppRecord& job) { return job.program + " " + job.form; }

// Copies by length, so the result does not depend on a terminating null in the text.
std::string ChainText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

// The result -1 tells ExecuteMenuJob that the group has no base and its identifier is already the
// index.
int MenuCommandBase(int group) {
  for (const MenuBase& menu : kMenuBases)
    if (menu.group == group) return menu.base;
  return -1;
}

// ---- requests ----

void QVTApp::PostRequest(int kind, int a, int b, std::intptr_t data) {
  PostAppRequest(worker_, *this, kind, a, b, data);
}

// The request number in a decides how data is read. A script job's record passes to RunScriptJob,
// which frees it; the other two requests borrow theirs.
void QVTApp::OnThreadRequest(int a, int /*b*/, std::intptr_t data) {
  switch (a) {
    case kAppRequestScriptJob:
      RunScriptJob(reinterpret_cast<AppRecord*>(data));
      break;
    case kAppRequestMaskFunction:
      // The mask is looked up when the request runs, not when it is posted. Without one the
      // program is null, and CallScriptFunction reports the function as missing.
      if (const auto* job = reinterpret_cast<const AppRecord*>(data))
        CallScriptFunction(mask_ != nullptr ? mask_->GetMac() : nullptr, job->program);
      break;
    case kAppRequestDefinitionFunction:
      if (const auto* job = reinterpret_cast<const AppRecord*>(data))
        CallScriptFunction(MaskAt(1) != nullptr ? MaskAt(1)->GetMac() : nullptr, job->program);
      break;
    default:
      break;
  }
}

// Stands in for OnThreadRequest when a request is not run. A request must take one of the two
// ways, since both free the script job's record.
void QVTApp::DropThreadRequest(int a, int /*b*/, std::intptr_t data) {
  // Only the script job's record copy belongs to the request; the others point into
  // the job arrays.
  if (a == kAppRequestScriptJob) delete reinterpret_cast<AppRecord*>(data);
}

bool QVTApp::CallScriptFunction(dvrun::MacMacro* program, const CString& name) {
  // Entry 0 stands for a missing program as well as an unknown name, so the call further down has
  // a program to work with.
  const SAddr entry = program != nullptr ? program->FindFunction(name.c_str()) : 0;
  if (entry == 0) {
    QVTMessageBox(sformat(kTextFunctionMissing, name.c_str()).GetData(), kMbIconExclamation, BoxOwner());
    return false;
  }
  program->ExecAt(entry);
  return true;
}

// ---- job arrays ----

void QVTApp::LoadJobs(CString application) {
  AppRecordLink link;
  if (!link.IsValid()) return;
  AppRecordList list;
  link.ListByApp(list, application);
  // Appends to what the arrays already hold. The list's order within an array becomes the index
  // that ExecuteMenuJob computes.
  for (const AppRecord& job : list) AddJob(job);
}

bool QVTApp::AddJob(const AppRecord& job) {
  if (job.Job() < 0 || job.Job() >= kJobArrays) {
    std::fprintf(stderr, "QVTApp: Eintrag \"%s\" mit Job %d ausgelassen\n", job.name.c_str(), job.Job());
    return false;
  }
  // Each record has an allocation of its own, so pointers from the find functions and in posted
  // messages stay good when the vector grows.
  jobs_[static_cast<std::size_t>(job.Job())].push_back(std::make_unique<AppRecord>(job));
  return true;
}

const std::vector<std::unique_ptr<AppRecord>>& QVTApp::Jobs(int number) const {
  // Static because it is returned by reference; a number out of range then looks like an empty
  // array.
  static const std::vector<std::unique_ptr<AppRecord>> none;
  return number >= 0 && number < kJobArrays ? jobs_[static_cast<std::size_t>(number)] : none;
}

// Array 0 is not searched. When several records match, the lowest array wins, and within it the
// record added first.
const AppRecord* QVTApp::FindJobBySubJob(int subJob) const {
  for (int number = 1; number < kJobArrays; ++number)
    for (const auto& job : jobs_[static_cast<std::size_t>(number)])
      if (job->SubJob() == subJob) return job.get();
  return nullptr;
}

const AppRecord* QVTApp::FindJobByKey(int key) const {
  for (int number = 1; number < kJobArrays; ++number)
    for (const auto& job : jobs_[static_cast<std::size_t>(number)])
      if (job->shortcutId == key) return job.get();
  return nullptr;
}

// ---- menu jobs ----

int QVTApp::ExecuteMenuJob(int group, int identifier) {
  const AppRecord* job = nullptr;
  if (group == kMenuGroupShortcut) {
    // An unknown key leaves job null and ends in a plain 0, whereas a bad index below throws.
    job = FindJobByKey(identifier);
  } else {
    if (group < 0 || group >= kJobArrays) throw std::invalid_argument("ExecuteMenuJob: Gruppe ausserhalb 0 bis 10");
    const int base = MenuCommandBase(group);
    // Group 5 with identifier 702 gives 702 - 700 = 2. Group 1 has no base, so its identifier 2 is
    // index 2 directly.
    const int index = base >= 0 ? identifier - base : identifier;
    const auto& jobs = jobs_[static_cast<std::size_t>(group)];
    if (index < 0 || index >= static_cast<int>(jobs.size()))
      throw std::invalid_argument("ExecuteMenuJob: Index ausserhalb der Jobs");
    job = jobs[static_cast<std::size_t>(index)].get();
  }
  if (job == nullptr) return 0;
  switch (job->SubJob()) {
    case kSubJobNothing:
      return 0;
    case kSubJobScriptWindow:
    case kSubJobDefinitionFunction:
    case kSubJobMaskFunction:
      // The message carries a pointer into the job arrays, so the record has to stay there until
      // the message is handled.
      if (window_ != nullptr)
        window_->PostWindowMessage(kMsgAppMenuJob, static_cast<std::uintptr_t>(job->SubJob()),
                                   reinterpret_cast<std::intptr_t>(job));
      return 0;
    case kSubJobWorkerScript:
      // A request that no worker takes would leave its copy behind: without a worker
      // nothing is queued.
      if (worker_ != nullptr)
        PostRequest(kRequestWorkerOnly, kAppRequestScriptJob, 0, reinterpret_cast<std::intptr_t>(new AppRecord(*job)));
      return 0;
    case kSubJobMaintenance:
      if (RunningAppShell* shell = GetRunningAppShell()) shell->OpenVerw(*job, SetName());
      return 0;
    default:
      if (RunningAppShell* shell = GetRunningAppShell()) shell->RunJob(*job);
      return 0;
  }
}

void QVTApp::OnMenuJobMessage(int subJob, const AppRecord* job) {
  if (job == nullptr) return;
  switch (subJob) {
    case kSubJobScriptWindow:
      StartMacroJob(*job, nullptr);
      break;
    case kSubJobDefinitionFunction:
      // Posts the array's own record without a copy, which is why DropThreadRequest must not
      // delete it.
      PostRequest(kRequestRunAlways, kAppRequestDefinitionFunction, 0, reinterpret_cast<std::intptr_t>(job));
      break;
    case kSubJobMaskFunction:
      PostRequest(kRequestRunAlways, kAppRequestMaskFunction, 0, reinterpret_cast<std::intptr_t>(job));
      break;
    default:
      break;
  }
}

// ---- script jobs ----

void QVTApp::RunScriptJob(AppRecord* job) {
  // Takes ownership before anything can return, so the record is freed on all paths.
  const std::unique_ptr<AppRecord> owned(job);
  if (job == nullptr) return;
  std::unique_ptr<dvrun::MacMacro> program;
  try {
    program = std::make_unique<dvrun::MacMacro>(SString(job->program.c_str()), std::nullopt, this);
    // What the job prints reaches the application, not the program's terminal.
    program->GetProgram()->set_io_callback(this);
  } catch (const QVTError& error) {
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop, BoxOwner());
    return;
  }
  try {
    // Comes before MacMain so that the script starts with its own job's command line. A script
    // without MacMain ends here without a message.
    ParseMacroCommandLine(CommandLineOf(*job));
    if (const SAddr entry = program->FindFunction("MacMain"); entry != 0) program->ExecAt(entry);
  } catch (const QVTError& error) {
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop, BoxOwner());
  }
}

void QVTApp::SelectDocumentFunction(int function) {
  function_ = function;
  pa_read(function);
  // System fields count from 1. The loop does not stop at a hit, so all fields with the symbol get
  // the number.
  for (std::int32_t i = 1; i <= kSystemFieldCount; ++i) {
    DField* field = SystemField(i);
    if (field != nullptr && std::strcmp(field->Symbol().GetData(), kDocumentFunctionField) == 0)
      field->Copy(std::to_string(function).c_str());
  }
}

void QVTApp::StartMacroJob(const AppRecord& job, QVTApp* owner) {
  // Sub-job 457 selects function 7 first. If that fails, the error is shown and no script window
  // opens.
  if (const int function = FunctionOfSubJob(job.SubJob()); function != 0) {
    try {
      SelectDocumentFunction(function);
    } catch (const QVTError& error) {
      if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
      QVTMessageBox(error.ErrorText().GetData(), kMbIconExclamation, BoxOwner());
      return;
    }
  }
  if (RunningAppShell* shell = GetRunningAppShell())
    shell->OpenScriptWindow(job.program, CommandLineOf(job), *this, owner);
}

// ---- chains and selection data ----

int QVTApp::DVAppChain(int job, int subJob, SString application, SString program, SString keyText) {
  // The four values name the entry to look for; the same object goes into the request after the
  // read.
  AppRecord entry{.job = job, .appName = ChainText(application), .subJob = subJob, .program = ChainText(program)};
  bool found = false;
  try {
    AppRecordLink link;
    found = link.IsValid() && link.ReadForUse(entry);
  } catch (const QVTError& error) {
    FatalError(error);
  }
  // Leaves before the selection data is moved, so a failed chain keeps it with this application.
  if (!found) return -1;
  auto request = std::make_unique<ChainRequest>();
  request->job = entry;
  request->keyText = ChainText(keyText);
  request->selection = std::move(selection_);
  // Ownership goes to the main frame with the raw pointer. Without a main frame the request is
  // freed here, together with the selection.
  if (mainFrame_ != nullptr) mainFrame_->Call(kMainCallChain, request.release(), nullptr);
  return 1;
}

void QVTApp::SetSelectionData(std::unique_ptr<CQVTMemFile> data) { selection_ = std::move(data); }

void QVTApp::ApplySelectionFilter() {
  if (selection_ == nullptr) return;
  // Reads from the start again, so the same data can be applied more than once.
  selection_->Rewind();
  QVTSingleSelectionList list;
  {
    persistent_CQVTMemFile store(*selection_);
    list.serialize(store, persistent::loading);
  }
  for (std::int32_t place = 1; place <= PlaceCount(); ++place) {
    QVTMask* mask = MaskAt(place);
    if (mask == nullptr || mask->File() == nullptr) continue;
    // Every open place gets the whole list: two masks with files and three selections make six
    // filters.
    for (int i = 0; i < list.Count(); ++i) mask->File()->AddFilter(list.At(i));
  }
}
