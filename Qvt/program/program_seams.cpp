#include "Qvt/program/program_seams.h"

#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <string>
#include <utility>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/app/screen/screen_report_bridge.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/reports/ui/info_box_dialog.h"
#include "Qvt/reports/ui/info_list_setup.h"
#include "Qvt/standins/qvtapp_standin.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"

namespace {

std::function<AppWindow*(WindowApp*)> openWindow;

// A piece of work that must own its windows on the GUI thread: run there directly, or
// handed to the main window as a modal call-back (2217) from a worker.
class GuiModal final : public CallMeBack {
 public:
  explicit GuiModal(std::function<std::intptr_t()> work) : work_(std::move(work)) {}
  std::intptr_t Call(int code, void*, void*) override { return code == kCallRunModal ? work_() : 0; }
  std::intptr_t Run() {
    if (qvtwin::IsGuiThread()) return work_();
    CallMeBack* main = GetQVTMainWnd();
    return main != nullptr ? main->Call(kCallRunModal, static_cast<CallMeBack*>(this), nullptr) : 0;
  }

 private:
  std::function<std::intptr_t()> work_;
};

// The owner's window is the dialogs' parent when there is one on screen.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// The table's short name: its file name without folder and extension.
std::string ShortTableName(const QVTMask& mask) {
  std::string name(mask.TableName().c_str());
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
  GuiModal run([&] { return static_cast<std::intptr_t>(RunInfoList(request, &owner, DialogParent())); });
  return run.Run() != 0;
}

// The box's item as the dialog shows it: the title first, then the first line number
// (text) and the last line number; the current line is the bound field's value.
InfoBoxItem ShownInfoBox(const CPrintInfoBox& box) {
  InfoBoxItem shown;
  shown.title = box.GetFirstText().c_str();
  shown.firstLine = box.GetSecondText().c_str();
  shown.lastLine = box.GetFirstSetting();
  if (auto* field = dynamic_cast<DField*>(box.GetLinkedField()); field != nullptr && field->GetData() != nullptr)
    shown.currentLine = field->GetData();
  return shown;
}

InfoBoxRun RunFieldInfoBox(QVTApp& owner, CPrintItem& item) {
  auto* box = dynamic_cast<CPrintInfoBox*>(&item);
  if (box == nullptr) return InfoBoxRun::kNoRange;
  InfoBoxItem shown = ShownInfoBox(*box);
  if (shown.lastLine == 0) return InfoBoxRun::kNoRange;
  GuiModal run([&] {
    CFinfoBoxDlg dialog(DialogParent());
    if (!dialog.Init(&owner, std::move(shown))) return std::intptr_t{0};
    return dialog.Call(kCallRunModal, nullptr, nullptr);
  });
  run.Run();
  return InfoBoxRun::kRan;
}

std::optional<InfoListApp> OpenInfoListApp(const AppRecord& entry) {
  QVTApp* running = CreateAndOpenApp(entry);
  if (running == nullptr) return std::nullopt;
  InfoListApp list;
  list.app = running;
  list.release = [running] {
    running->CloseAll();
    running->Release();
  };
  return list;
}

// The job's application as the screen report's maintenance, in a window of its own.
ScreenReportWindow* OpenScreenReport(const AppRecord& job, QVTReportBildschirm& run) {
  if (!openWindow) return nullptr;
  AppRecord entry = job;
  QVTVerwBildschirm* verw = nullptr;
  try {
    verw = new QVTVerwBildschirm(entry);
    // The report's own level: the maintenance may do what the run's application may.
    verw->Create(run.App() != nullptr ? run.App()->UserLevel() : 0, false);
    if (!verw->OpenApp(entry.appName, false)) throw QVTError(entry.appName.c_str());
    verw->BuildGroupTable();
  } catch (const QVTError& error) {
    if (verw != nullptr) {
      verw->CloseAll();
      verw->Release();
    }
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop);
    return nullptr;
  }
  auto* app = new WindowApp(verw);
  app->releaseOnClose = true;
  if (openWindow(app) == nullptr) return nullptr;
  return AttachScreenReport(*verw, run, app);
}

void SetCommandLabel(int command, const CString& label) {
  if (FKeyDef* definition = GetFKeyDef(command)) definition->SetLabel(std::string_view(label.c_str()));
}

// The script's arguments in the main frame's form request, as the frame's form calls
// take them: form name, title, parameter record, then the output file (2301) or the spool
// name (2303) as fourth text.
std::intptr_t RunScriptForm(QVTApp& app, int code, ScriptFormArgs& args) {
  CallMeBack* main = GetQVTMainWnd();
  if (main == nullptr) return code == kFormOpen ? 0 : -1;
  FormRequest request;
  request.texts[0] = args.formName;
  request.texts[1] = args.title;
  request.texts[2] = args.parameterName;
  request.texts[3] = code == kFormPrepareSpool ? args.spoolName : args.outputFile;
  request.app = &app;
  request.scriptValue = reinterpret_cast<void*>(static_cast<std::intptr_t>(args.preview));
  request.form = args.form;
  request.group = args.outputKind;
  request.flag = args.number;
  const std::intptr_t answer = main->Call(code, &request, nullptr);
  args.form = request.form;
  return answer;
}

}  // namespace

ProgramSeams::ProgramSeams(std::function<AppWindow*(WindowApp*)> open) {
  openWindow = std::move(open);
  SetInfoListRunner(RunFieldInfoList);
  SetInfoBoxRunner(RunFieldInfoBox);
  SetInfoListAppOpener(OpenInfoListApp);
  SetScreenReportOpener(OpenScreenReport);
  SetCommandLabelSetter(SetCommandLabel);
  SetScriptFormRunner(RunScriptForm);
}

ProgramSeams::~ProgramSeams() {
  SetScriptFormRunner(nullptr);
  SetCommandLabelSetter(nullptr);
  SetScreenReportOpener({});
  SetInfoListAppOpener({});
  SetInfoBoxRunner(nullptr);
  SetInfoListRunner(nullptr);
  openWindow = {};
}
