#include "Qvt/program/program_outputs.h"

#include <string>
#include <utility>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/dialogs/program_document_ui.h"
#include "Qvt/app/documents/forms/report_form.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/program/forms/program_forms.h"
#include "Qvt/qvt_app.h"
#include "Qvt/reports/daout/data_out_file_name.h"
#include "Qvt/reports/daout/report_daout.h"
#include "Qvt/reports/daout/ui/data_out_dialogs.h"
#include "Qvt/reports/dialog/report_dialog.h"
#include "Qvt/reports/dialog/report_dialog_opening.h"
#include "Qvt/reports/dialog/report_run_classes.h"
#include "Qvt/reports/labels/qvt_report_etikett.h"
#include "Qvt/reports/print/printers/program_printers.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/reports/ui/progress_window.h"
#include "Qvt/standins/qvtapp_standin.h"
#include "Qvtappl/program/program_globals.h"

namespace {

// The data output run as the program starts it: the name chosen in the program's
// output-file dialog is the user's confirmation, and the run knows its job and program.
QVTLoopControlWnd* MakeProgramDataOutRun(CQVTApp& program, const AppRecord& job, const ReportParams& params) {
  auto* run = new QVTReportDaOut;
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

struct ProgramOutputs::Parts {
  explicit Parts(MacroPacer* macro) : runServices(macro) {}
  WindowRunServices runServices;
  std::unique_ptr<ProgramSpoolPrinterCheck> spoolCheck;
  qvtdocs::ProgramDocumentUi documentUi;
  ReportRunMaker plainDataOut;  // the table's own, given back at the end
  const platform::Profile* profile = nullptr;
};

ProgramOutputs::ProgramOutputs(CQVTApp& app, QMdiArea& area, WindowJobHost& jobHost, MacroPacer* macro)
    : parts_(std::make_unique<Parts>(macro)) {
  const platform::Profile& profile = app.Profile();
  parts_->profile = &profile;
  jobHost.openReport = [&area](const AppRecord& entry) { return OpenReportDlg(area, entry) != nullptr; };
  SetRunServices(&parts_->runServices);
  InstallDataOutDialogs();
  parts_->plainDataOut =
      SetReportRunMaker("QVTReportDaOut", [&app](const AppRecord& job, const ReportParams& params) {
        return MakeProgramDataOutRun(app, job, params);
      });
  SetReportRunMaker("QVTReportEtikett", [&profile](const AppRecord&, const ReportParams&) -> QVTLoopControlWnd* {
    return new QVTReportEtikett(qvtprint::ProgramLabelPort(profile));
  });
  SetProgramPreviewArea(&area);
  parts_->spoolCheck = std::make_unique<ProgramSpoolPrinterCheck>(profile);
  SetSpoolPrinterCheck(parts_->spoolCheck.get());
  WindowApp::SetRecordPrinter([&profile](QVTApp& running, const AppRecord* job) { PrintAppRecord(running, job, profile); });
  qvtdocs::SetDocumentUi(&parts_->documentUi);
}

ProgramOutputs::~ProgramOutputs() {
  qvtdocs::SetDocumentFormMaker({});
  qvtdocs::SetDocumentUi(nullptr);
  WindowApp::SetRecordPrinter({});
  SetSpoolPrinterCheck(nullptr);
  SetProgramPreviewArea(nullptr);
  SetReportRunMaker("QVTReportEtikett", {});
  SetReportRunMaker("QVTReportDaOut", std::move(parts_->plainDataOut));
  SetRunServices(nullptr);
}

void ProgramOutputs::InstallDocumentForms() {
  qvtdocs::SetDocumentFormMaker(qvtdocs::ReportFormMaker(ProgramFormServices(*parts_->profile)));
}
