/*
 * Connects the report, form and document code to this program's windows, printers and message
 * boxes. That code reaches them through setter functions that take pointers or callables; the
 * constructor fills these slots, largely with objects held in Parts, and the destructor empties
 * them or gives back the earlier value before Parts is freed. InstallDocumentForms is a separate,
 * later step, because its folder and form services are to be those of the logged-on user.
 */
#include "Qvt/program/program_outputs.h"

#include <string>
#include <utility>

#include "Dvrun/host/cell.h"
#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/windows/document_dialogs/program_document_ui.h"
#include "Qvt/windows/document_forms/report_form.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/program/forms/program_forms.h"
#include "Qvt/qvt_app.h"
#include "Qvt/windows/reports/browser/report_aendern.h"
#include "Qvt/reports/daout/data_out_file_name.h"
#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/windows/reports/daout/data_out_dialogs.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/reports/labels/qvt_report_etikett.h"
#include "Qvt/print/printers/program_printers.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/windows/reports/form_runs/form_run_environment.h"
#include "Qvt/windows/reports/form_runs/record_print_runs.h"
#include "Qvt/windows/reports/form_runs/report_run_makers.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/windows/reports/progress_window.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace {

// The data output run as the program starts it: the name chosen in the program's
// output-file dialog is the user's confirmation, and the run knows its job and program.
QVTLoopControlWnd* MakeProgramDataOutRun(CQVTApp& program, const AppRecord& job, const ReportParams& params) {
  auto* run = new QVTReportDaOut;
  // The dialog's last name confirms this run only if it is the very name in the parameters. A job
  // whose output file came from elsewhere differs from it, and the run then gets no confirmed
  // name.
  const std::string chosen = ProgramOutFileDialog().FileName();
  if (!chosen.empty() && chosen == params.outputFile) {
    const CString home = ProgramGlobals::GetText(ProgramGlobals::kHomeDir);
    run->SetConfirmedName(DataOutFileName(chosen, std::string(home.c_str())));
  }
  run->SetJobName(CString(job.name));
  run->SetProgram(&program);
  return run;
}

}  // namespace

// The runs' messages as the program's message boxes (stop icon); the box itself goes to
// the GUI thread when a run's loop shows it.
class ProgramRunMessages final : public RunMessages {
 public:
  void ShowError(const std::string& text) override { QVTMessageBox(text.c_str(), kMbIconStop); }
};

// The record runs print as the window's print does: the master record with the form of
// the application's sub-job 33, a document with its function's forms.
class ProgramRecordPrinter final : public RecordPrinter {
 public:
  explicit ProgramRecordPrinter(const platform::Profile& profile) : profile_(profile) {}
  int PrintRecord(QVTBaseApp& app) override {
    auto* running = dynamic_cast<QVTApp*>(&app);
    // Anything but 1 from PrintAppRecord counts as not printed, as does an application that is no
    // QVTApp.
    return running != nullptr && PrintAppRecord(*running, nullptr, profile_) == 1 ? 1 : 0;
  }
  int PrintDocument(QVTBaseApp& app, int lineCount) override {
    auto* running = dynamic_cast<QVTApp*>(&app);
    if (running == nullptr) return 0;
    // PrintBeleg reports success as 0, while this interface reports it as 1, so the result is
    // turned round.
    return qvtdocs::DocumentsOf(*running).Printer().PrintBeleg(1, lineCount, true, false, false) == 0 ? 1 : 0;
  }

 private:
  const platform::Profile& profile_;
};

namespace {

// The change browser's own application: the run's application opened once more, with
// the run's level, so the browser's locks and writes are its own.
std::unique_ptr<QVTBaseApp> OpenBrowseApp(QVTLoopControlWnd& run) {
  QVTBaseApp* runs = run.App();
  if (runs == nullptr) return nullptr;
  AppRecord entry;
  entry.appName = runs->Files().SetName();
  // Declared outside the try block so that the handler can reach a half-opened application. It is
  // still null when the constructor itself threw, and then there is nothing to close.
  QVTApp* running = nullptr;
  try {
    running = new QVTVerw(entry);
    running->Create(runs->UserLevel(), false);
    // OpenApp reports failure by its result; throwing here sends it through the same closing and
    // message as the errors that arrive as exceptions.
    if (!running->OpenApp(entry.appName, false)) throw QVTError(entry.appName.c_str());
    running->Pages().Build();
  } catch (const QVTError& error) {
    if (running != nullptr) {
      // Closing comes before the message box, so the files are not held open while the user reads
      // it.
      running->CloseAll();
      running->Uses().Release();
    }
    QVTMessageBox(error.ErrorText().GetData(), kMbIconStop);
    return nullptr;
  }
  return std::unique_ptr<QVTBaseApp>(running);
}

// A list run's temporary base name for the application's own scripts.
void SetAppTempString(QVTBaseApp& app, const std::string& text) {
  auto* running = dynamic_cast<QVTApp*>(&app);
  QVTPrintDoc* mask = running != nullptr ? running->ScreenMask().Document() : nullptr;
  // Does nothing when the application has no mask document or its mask declares no such variable;
  // scripts that do not use the name are unaffected.
  if (StackVal* cell = mask != nullptr ? mask->FindVariable("TempString") : nullptr) cell->string() = SString(text.c_str());
}

std::string NativeFormFolder() {
  std::string native;
  // A path that cannot be converted gives an empty folder name, not an error.
  if (!platform::NativePath(std::string(QVTFormPath().View()), &native).ok()) return {};
  return native;
}

}  // namespace

// Holds what the installed slots point to. It sits behind a unique_ptr, so these addresses stay
// fixed from the constructor until the destructor has emptied the slots.
struct ProgramOutputs::Parts {
  explicit Parts(MacroPacer* macro) : runServices(macro) {}
  WindowRunServices runServices;
  std::unique_ptr<ProgramSpoolPrinterCheck> spoolCheck;
  qvtdocs::ProgramDocumentUi documentUi;
  ReportRunMaker plainDataOut;  // the table's own, given back at the end
  ProgramRunMessages runMessages;
  std::unique_ptr<ProgramRecordPrinter> recordPrinter;
  CQVTApp* app = nullptr;
  const platform::Profile* profile = nullptr;
};

ProgramOutputs::ProgramOutputs(CQVTApp& app, QMdiArea& area, WindowJobHost& jobHost, MacroPacer* macro)
    : parts_(std::make_unique<Parts>(macro)) {
  const platform::Profile& profile = app.Profile();
  parts_->profile = &profile;
  parts_->app = &app;
  // Has to come before the two SetReportRunMaker calls below: they replace entries of the table,
  // and the data output entry they get back is kept for the destructor.
  RegisterReportRunMakers();
  SetRunMessages(&parts_->runMessages);
  // Created here and not with Parts, because it keeps a reference to the profile, which is known
  // only from app.
  parts_->recordPrinter = std::make_unique<ProgramRecordPrinter>(profile);
  ::SetRecordPrinter(parts_->recordPrinter.get());
  SetBrowseAppOpener(OpenBrowseApp);
  jobHost.openReport = [&area](const AppRecord& entry) { return OpenReportDlg(area, entry) != nullptr; };
  SetRunServices(&parts_->runServices);
  InstallDataOutDialogs();
  parts_->plainDataOut =
      SetReportRunMaker("QVTReportDaOut", [&app](const AppRecord& job, const ReportParams& params) {
        return MakeProgramDataOutRun(app, job, params);
      });
  // The printer port is asked for at each label run, not once at the start.
  SetReportRunMaker("QVTReportEtikett", [&profile](const AppRecord&, const ReportParams&) -> QVTLoopControlWnd* {
    return new QVTReportEtikett(qvtprint::ProgramLabelPort(profile));
  });
  SetProgramPreviewArea(&area);
  parts_->spoolCheck = std::make_unique<ProgramSpoolPrinterCheck>(profile);
  SetSpoolPrinterCheck(parts_->spoolCheck.get());
  // A different slot from the record printer set above: that one serves the record runs, this one
  // the application window's own print, which passes its job and ignores the result.
  WindowApp::SetRecordPrinter([&profile](QVTApp& running, const AppRecord* job) { PrintAppRecord(running, job, profile); });
  qvtdocs::SetDocumentUi(&parts_->documentUi);
}

// The body runs before parts_ is destroyed, so no slot is left pointing into freed objects. A new
// slot that takes something from Parts needs its reset here.
ProgramOutputs::~ProgramOutputs() {
  qvtdocs::SetDocumentFormMaker({});
  qvtdocs::SetDocumentUi(nullptr);
  WindowApp::SetRecordPrinter({});
  SetSpoolPrinterCheck(nullptr);
  SetProgramPreviewArea(nullptr);
  SetReportRunMaker("QVTReportEtikett", {});
  // Puts back the maker that the constructor received in exchange, whereas the label run's entry
  // is simply emptied.
  SetReportRunMaker("QVTReportDaOut", std::move(parts_->plainDataOut));
  SetBrowseAppOpener(nullptr);
  ::SetRecordPrinter(nullptr);
  SetRunMessages(nullptr);
  SetFormRunEnvironment({});
  SetRunServices(nullptr);
}

// Folder and services are taken at the moment of the call, so a later change of user folder needs
// another call.
void ProgramOutputs::InstallDocumentForms() {
  qvtdocs::SetDocumentFormMaker(qvtdocs::ReportFormMaker(ProgramFormServices(*parts_->profile)));
  FormRunEnvironment environment;
  environment.formFolder = NativeFormFolder();
  environment.services = ProgramFormServices(*parts_->profile);
  // The preview setting is the exception: it is read each time it is asked for, so a change in the
  // settings counts at once.
  environment.preview = [app = parts_->app] { return app->Settings().preview; };
  environment.setAppTempString = SetAppTempString;
  SetFormRunEnvironment(environment);
}
