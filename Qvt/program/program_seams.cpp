#include "Qvt/program/program_seams.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/reports/screen/screen_report_bridge.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/windows/reports/info_box_dialog.h"
#include "Qvt/windows/reports/info_list_setup.h"
#include "Qvt/windows/reports/script_info_list.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/hook_registry.h"
#include "platform/window/gui_thread.h"

namespace {

// Opens an application's window in the frame; installed while the seams live.
struct OpenWindowHook {
  using Value = std::function<AppWindow*(WindowApp*)>;
  static constexpr char kName[] = "qvt.open_window";
};

// A piece of work that must own its windows on the GUI thread: run there directly, or
// handed to the main window as a modal task from a worker.
class GuiModal final : public GuiModalTask {
 public:
  explicit GuiModal(std::function<int()> work) : work_(std::move(work)) {}
  int RunOnGuiThread() override { return work_(); }
  int Run() {
    if (qvtwin::IsGuiThread()) return work_();
    GuiTaskRunner* main = MainTaskRunner();
    return main != nullptr ? main->RunModal(*this) : 0;
  }

 private:
  std::function<int()> work_;
};

// The owner's window is the dialogs' parent when there is one on screen.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// The table's short name: its file name without folder and extension.
std::string ShortTableName(const QVTMask& mask) {
  std::string name(mask.GetTableName().c_str());
  const std::size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

bool RunFieldInfoList(QVTApp& owner, const InfoListLookup& lookup) {
  if (lookup.mask == nullptr) return false;
  InfoListRequest request;
  request.table = ShortTableName(*lookup.mask);
  if (lookup.from != nullptr && lookup.from->GetKey() != nullptr)
    request.startKey = std::string(lookup.from->GetKey(), static_cast<std::size_t>(lookup.from->GetLen()));
  request.keyPath = lookup.keyNumber;
  GuiModal run([&] {
    QPointer<AppWindow> window(dynamic_cast<AppWindow*>(owner.Links().Window()));
    const int chosen = RunInfoList(request, &owner, DialogParent());
    // The frame's area would otherwise activate whichever window it likes (the pane): the
    // person goes on in the window the list was asked from.
    if (!window.isNull() && window->mdiArea() != nullptr) window->mdiArea()->setActiveSubWindow(window);
    return chosen;
  });
  return run.Run() != 0;
}

// The field in front of field among mask's fields (null for the first or one not there).
DField* FieldInFront(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 2; n <= mask.FieldCount(); ++n)
    if (mask.FieldFace().FieldAt(n) == field) return mask.FieldFace().FieldAt(n - 1);
  return nullptr;
}

// The place of field among mask's fields; 0 when it is not there.
std::int32_t PlaceOf(const FieldMask& mask, const DField* field) {
  for (std::int32_t n = 1; n <= mask.FieldCount(); ++n)
    if (mask.FieldAt(n) == field) return n;
  return 0;
}

std::string TextOf(const DField* field) { return field != nullptr && field->GetData() != nullptr ? field->GetData() : ""; }

// Longer boxes are cut: a line range is a short fixed list.
constexpr int kMaxBoxLines = 10000;

// The box's item as the dialog shows it: the title first, then the first line number
// (text) and the last line number. The line field (the one in front of the bound field
// in the owner's record) holds the current line; each line's text is the field that
// many places after the bound field's reference taken at line 0, or without a
// reference the bound field's own value.
InfoBoxItem ShownInfoBox(QVTApp& owner, const CPrintInfoBox& box) {
  InfoBoxItem shown;
  shown.title = box.Options().GetFirstText().c_str();
  shown.firstLine = box.Options().GetSecondText().c_str();
  shown.lastLine = box.Options().GetFirstSetting();
  auto* bound = dynamic_cast<DField*>(box.Binding().GetLinkedField());
  QVTMask* own = owner.Files().MaskAt(1);
  DField* lineField = bound != nullptr && own != nullptr ? FieldInFront(*own, bound) : nullptr;
  shown.currentLine = TextOf(lineField != nullptr ? lineField : bound);
  if (bound == nullptr) return shown;
  DField* target = nullptr;
  if (lineField != nullptr) {
    lineField->Copy("0");
    target = bound->GetVerweis(lineField);
    lineField->Copy(shown.currentLine.c_str());
  } else {
    target = bound->GetVerweis();
  }
  const int first = std::atoi(shown.firstLine.c_str());
  const int count = std::clamp(shown.lastLine - first + 1, 0, kMaxBoxLines);
  std::vector<std::string> texts;
  FieldMask* referenced = target != nullptr ? bound->GetFp() : nullptr;
  const std::int32_t place = referenced != nullptr ? PlaceOf(*referenced, target) : 0;
  for (int i = 0; i < count; ++i) {
    if (place == 0) {
      texts.push_back(TextOf(bound));
      continue;
    }
    const std::int32_t at = place + first + i;
    texts.push_back(at >= 1 && at <= referenced->FieldCount() ? TextOf(referenced->FieldAt(at)) : std::string());
  }
  shown.lineText = [first, texts = std::move(texts)](int line) {
    const int index = line - first;
    return index >= 0 && index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(index)] : std::string();
  };
  return shown;
}

InfoBoxRun RunFieldInfoBox(QVTApp& owner, CPrintItem& item) {
  auto* box = dynamic_cast<CPrintInfoBox*>(&item);
  if (box == nullptr) return InfoBoxRun::kNoRange;
  InfoBoxItem shown = ShownInfoBox(owner, *box);
  if (shown.lastLine == 0) return InfoBoxRun::kNoRange;
  GuiModal run([&] {
    CFinfoBoxDlg dialog(DialogParent());
    if (!dialog.Init(&owner, std::move(shown))) return 0;
    return dialog.RunModal();
  });
  run.Run();
  return InfoBoxRun::kRan;
}

// The job's application as the screen report's maintenance, in a window of its own.
ScreenReportWindow* OpenScreenReport(const AppRecord& job, QVTReportBildschirm& run) {
  const OpenWindowHook::Value openWindow = platform::ProgramHooks().Get<OpenWindowHook>();
  if (!openWindow) return nullptr;
  AppRecord entry = job;
  QVTVerwBildschirm* verw = nullptr;
  try {
    verw = new QVTVerwBildschirm(entry);
    // The report's own level: the maintenance may do what the run's application may.
    verw->Create(run.App() != nullptr ? run.App()->UserLevel() : 0, false);
    if (!verw->OpenApp(entry.appName, false)) throw QVTError(entry.appName.c_str());
    verw->Pages().Build();
  } catch (const QVTError& error) {
    if (verw != nullptr) {
      verw->CloseAll();
      verw->Uses().Release();
    }
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop);
    return nullptr;
  }
  auto* app = new WindowApp(verw);
  app->releaseOnClose = true;
  if (openWindow(app) == nullptr) return nullptr;
  return AttachScreenReport(*verw, run, app);
}

}  // namespace

std::optional<InfoListApp> OpenInfoListApp(const AppRecord& entry, CQVTApp* program,
                                           const std::function<bool(int)>& runJobByKey) {
  QVTApp* running = CreateAndOpenApp(entry);
  if (running == nullptr) return std::nullopt;
  try {
    running->MenuJobs().Load(entry.appName);
  } catch (const QVTError& error) {
    ShowErrorDialog(error);
  }
  InfoListApp list;
  list.app = running;
  // An entry of sub-job 16 runs on the list's loop, with its row's record read, as the
  // application's script job.
  list.requests = &running->Links().Requests();
  list.runOnRecord = [running](const AppRecord& job) { running->MenuJobs().RunScriptJob(job); };
  for (const auto& job : running->MenuJobs().Of(CFinfoDlg::kContextJob)) list.contextJobs.push_back(*job);
  list.runJobByKey = runJobByKey;
  list.executeMenuJob = [running](int number) {
    try {
      running->MenuJobs().ExecuteMenuJob(CFinfoDlg::kContextJob, number);
    } catch (const std::invalid_argument&) {
      // A number without entry: nothing runs.
    }
  };
  list.release = [running] {
    running->CloseAll();
    running->Uses().Release();
  };
  list.program = program;
  return list;
}

namespace {

void SetCommandLabel(int command, const CString& label) {
  if (FKeyDef* definition = GetFKeyDef(command)) definition->SetLabel(std::string_view(label.c_str()));
}

CString GetCommandLabel(int command) {
  const FKeyDef* definition = GetFKeyDef(command);
  return definition != nullptr ? CString(definition->Label()) : CString();
}

// The script's arguments in the main frame's form request, as the frame's form calls
// take them: form name, title, parameter record, then the output file (2301) or the spool
// name (2303) as fourth text.
std::intptr_t RunScriptForm(QVTApp& app, int code, ScriptFormArgs& args) {
  auto* main = dynamic_cast<ScriptFormFrame*>(GetQVTMainWnd());
  if (main == nullptr) return code == kCallOpenForm ? 0 : -1;
  FormRequest request;
  request.texts[0] = args.formName;
  request.texts[1] = args.title;
  request.texts[2] = args.parameterName;
  request.texts[3] = code == kCallPrepareSpool ? args.spoolName : args.outputFile;
  request.app = &app;
  request.preview = args.preview;
  request.form = args.form;
  request.group = args.outputKind;
  request.flag = args.number;
  const std::intptr_t answer = main->RunScriptForm(code, request);
  args.form = request.form;
  return answer;
}

// ---- the info lists of scripts ----

// The owner's window, none when it has none in the frame (the list is then a window of
// its own). Only the pointer is read: the script's thread makes the list.
QWidget* OwnerWindow(QVTApp& owner) {
  auto* window = dynamic_cast<AppWindow*>(owner.Links().Window());
  return window != nullptr ? window->Widget() : nullptr;
}

DVAppFinfoDlg* MakeScriptInfoList(QVTApp& owner, const ScriptInfoListParams& params) {
  if (params.mask == nullptr) return nullptr;
  return new DVAppFinfoDlg(OwnerWindow(owner), ShortTableName(*params.mask), params.startKey, params.keyNumber,
                           params.endKey, &owner, params.text);
}

const ScriptInfoLists kScriptInfoLists{
    MakeScriptInfoList,
    [](QVTApp& owner, DVAppFinfoDlg& list, const std::string& name) { return list.SetBrowseName(owner, name); },
    [](DVAppFinfoDlg& list) { return static_cast<GuiModalTask*>(&list); },
    [](DVAppFinfoDlg* list) { delete list; },
};

}  // namespace

ProgramSeams::ProgramSeams(std::function<AppWindow*(WindowApp*)> open, CQVTApp& program,
                           std::function<bool(int)> runJobByKey) {
  platform::ProgramHooks().Install<OpenWindowHook>(std::move(open));
  SetInfoListRunner(RunFieldInfoList);
  SetInfoBoxRunner(RunFieldInfoBox);
  SetInfoListAppOpener([&program, runJobByKey = std::move(runJobByKey)](const AppRecord& entry) {
    return OpenInfoListApp(entry, &program, runJobByKey);
  });
  SetScreenReportOpener(OpenScreenReport);
  SetCommandLabelSetter(SetCommandLabel);
  SetCommandLabelGetter(GetCommandLabel);
  SetScriptFormRunner(RunScriptForm);
  SetScriptInfoLists(kScriptInfoLists);
}

ProgramSeams::~ProgramSeams() {
  SetScriptInfoLists({});
  SetScriptFormRunner(nullptr);
  SetCommandLabelGetter(nullptr);
  SetCommandLabelSetter(nullptr);
  SetScreenReportOpener({});
  SetInfoListAppOpener({});
  SetInfoBoxRunner(nullptr);
  SetInfoListRunner(nullptr);
  platform::ProgramHooks().Install<OpenWindowHook>({});
}
