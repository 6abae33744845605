/*
 * Connects the form printing library to the running program. ProgramFormServices gathers folders,
 * printers, message boxes and the preview into one bundle of values and callbacks;
 * AppRecordFormHost answers the library's questions from one running application and makes the
 * form with a copy of that bundle. PrintAppRecord joins both for a single print. Callbacks that
 * touch the form or ask the user are carried over to the GUI thread, and the caller waits there
 * for the result.
 */
#include "Qvt/program/forms/program_forms.h"

#include <QApplication>
#include <QThread>

#include <utility>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/dialogs/printer_checks.h"
#include "Qvt/printview/preview_tool.h"
#include "Qvt/program/forms/print_setup.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/print/forms/form_parameters.h"
#include "Qvt/print/forms/print_group_layout.h"
#include "Qvt/print/printers/program_printers.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace {

// A folder of the installation in this system's own spelling (empty when it has none).
std::string NativeFolder(const std::string& folder) {
  std::string native;
  if (folder.empty() || !platform::NativePath(folder, &native).ok()) return {};
  return native;
}

// The data folder also steps in when the home folder is set but has no native spelling.
std::string UserFolder() {
  const CString home = ProgramGlobals::GetText(ProgramGlobals::kHomeDir);
  const std::string own = NativeFolder(std::string(home.c_str()));
  return own.empty() ? NativeFolder(std::string(QVTDataPath().View())) : own;
}

// On the GUI thread the work is called directly, since a blocking queued call to one's own thread
// would never return. From another thread the caller sleeps until the work is done, which is why
// the lambdas passed in may capture locals by reference. The GUI thread must therefore not be
// waiting for the calling thread at that moment.
void RunInGuiThread(const std::function<void()>& work) {
  if (QThread::currentThread() == qApp->thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
  }
}

}  // namespace

qvtprint::FormServices ProgramFormServices(const platform::Profile& profile) {
  qvtprint::FormServices services;
  // "Druckereinrichtung" may have chosen another printer or a PDF file.
  const PrinterChoice chosen = ChosenPrinter();
  // Settled when the services are made: a printer chosen later reaches only services made after
  // that. With a PDF file chosen the printer name is empty, so the system's default stands here
  // beside the output file.
  services.defaultPrinter = chosen.printer.empty() ? SystemPrinters().DefaultPrinter() : chosen.printer;
  services.defaultOutputFile = chosen.pdfFile;
  services.mainFolder = NativeFolder(std::string(QVTMainPath().View()));
  services.userFolder = UserFolder();
  // Where the raw print of a spool file ("Druck" menu entries) finds it.
  services.spoolFolder = [] {
    const std::string inside(BuildUserFilename("x").c_str());
    const std::size_t separator = inside.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : NativeFolder(inside.substr(0, separator + 1));
  };
  services.readParameters = [](const std::string& name, qvtprint::FormParameters* parameters) {
    return qvtprint::ReadFormParameters(name, parameters);
  };
  // The form waits while its page file is handed over, as it would for the main window.
  services.callInGuiThread = [](qvtprint::QVTForm& form) {
    RunInGuiThread([&form] { form.PrintHandedOverPageFile(); });
  };
  services.printPageFile = PrintPageFileReversed;
  services.question = [](const std::string& text) {
    // Stays false unless the user presses OK, so closing or cancelling the box means no.
    bool go = false;
    RunInGuiThread([&] { go = QVTMessageBox(text.c_str(), kMbOkCancel | kMbIconExclamation) == kIdOk; });
    return go;
  };
  services.showError = [](const std::string& text) { QVTMessageBox(text.c_str(), kMbIconStop); };
  services.printers = qvtprint::ProgramPrinterServices(profile);
  services.openPreview = [](qvtprint::QVTForm& form, bool printingAllowed, bool reverseOrder)
      -> std::unique_ptr<qvtprint::FormPreview> {
    return OpenPrintPreview(form, {form.Title(), printingAllowed, reverseOrder});
  };
  return services;
}

void SetProgramPreviewArea(QMdiArea* area) {
  PrintViewHost host;
  host.area = area;
  SetPrintViewHost(host);
}

// Turns the exception of the printer check into a plain false for the dialog. The check bits are
// asked for anew at each call.
bool ProgramSpoolPrinterCheck::CheckPrinter(const std::string& printer) {
  try {
    CheckPrinterState(printer, PrinterCheckBits(profile_, printer));
    return true;
  } catch (const QVTError&) {
    return false;  // the user gave up: the print stops as after "Abbruch"
  }
}

AppRecordFormHost::AppRecordFormHost(QVTApp& app, qvtprint::FormServices services, bool preview)
    : app_(app), services_(std::move(services)), pageView_(preview) {}

AppRecordFormHost::~AppRecordFormHost() = default;

const AppRecord* AppRecordFormHost::FindJobBySubJob(int subJob) { return app_.MenuJobs().FindBySubJob(subJob); }

void AppRecordFormHost::SetFormNames(const std::string& formName, const std::string& formTemplate) {
  // An application without a mask document has nowhere to keep the names; they are then dropped
  // silently.
  if (QVTPrintDoc* mask = app_.ScreenMask().Document()) {
    mask->SetStringVariable(kVarFormName, CString(formName));
    mask->SetStringVariable(kVarFormTemplate, CString(formTemplate));
  }
}

int AppRecordFormHost::RunHook(int hook) {
  QVTPrintDoc* mask = app_.ScreenMask().Document();
  // Without a document no hook runs and the answer is -1.
  if (mask == nullptr) return -1;
  return mask->RunHook(hook, app_.BaseWindow());
}

void AppRecordFormHost::ShowMessage(const std::string& text) { app_.Links().ShowError(CString(text)); }

std::unique_ptr<qvtprint::QVTForm> AppRecordFormHost::MakeForm(const AppRecord& job) {
  const std::string formFolder = NativeFolder(std::string(QVTFormPath().View()));
  const std::string applicationName(app_.ScreenMask().ShortName().c_str());
  // Kept in the member because the form made below uses groups that live in this document. A
  // second call replaces it, so a form from an earlier call must be gone by then.
  document_ = qvtprint::LoadFormDocument(formFolder, job.program, &app_, applicationName);
  // A copy, because it is moved into the form at the end while services_ must remain whole for
  // another call.
  qvtprint::FormServices services = services_;
  // The form may call this after MakeForm has returned, so the folder and name are captured by
  // value. The application is held as a bare pointer and must outlive the form. The loaded head
  // form is handed to the caller through keepAlive, since the returned document depends on it.
  services.loadHeadForm = [formFolder, applicationName, app = &app_](const std::string& name,
                                                                     std::shared_ptr<void>* keepAlive) {
    std::shared_ptr<qvtprint::LoadedForm> head = qvtprint::LoadFormDocument(formFolder, name, app, applicationName);
    qvtprint::FormDocument document = head->ForForm();
    *keepAlive = head;
    return document;
  };
  // A form whose parameter record asks for the preview opens it itself; the page view
  // asks for it whatever the record says.
  return std::make_unique<qvtprint::QVTForm>(job.program, job.name, job.form, document_->ForForm(),
                                             std::string(), pageView_ ? 1 : 0, std::move(services));
}

int PrintAppRecord(QVTApp& app, const AppRecord* job, const platform::Profile& profile, bool preview) {
  // The host lives on the stack through the whole print and so keeps the form's document alive.
  AppRecordFormHost host(app, ProgramFormServices(profile), preview);
  return qvtprint::PrintRecordForm(host, job);
}
