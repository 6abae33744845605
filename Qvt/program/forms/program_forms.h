// The program's form printing: the services every form of the program gets (the print
// system's printers through the profile's "Drucker" settings, the user's folder for output
// and spool files, the spool print dialog for reverse order, message boxes for the no-room
// question and the spool errors), the printer check of the spool print dialog by the
// profile's check bits, and the printing of an application's current record with the form
// of its job (sub-job 33 or the given job), in preview when the form's parameter record
// asks for it.
//
// Threads: the GUI thread (a form with preview shows its pages while it prints).
#pragma once

#include <memory>
#include <string>

#include "Qvt/printview/printer_check.h"
#include "Qvt/program/export.h"
#include "Qvt/print/forms/print_record_form.h"
#include "Qvt/print/qvt_form.h"
#include "platform/files/profile.h"

class QMdiArea;
class QVTApp;

namespace qvtprint {
class LoadedForm;
}

// The services of the program's forms; the default printer and the user's folder are
// those of now (the user's "__homedir", else the client firm's data folder).
QVT_PROGRAM_API qvtprint::FormServices ProgramFormServices(const platform::Profile& profile);

// The previews open in the frame's MDI area (their show state and the macro player's go
// as by default); empty: the defaults again.
QVT_PROGRAM_API void SetProgramPreviewArea(QMdiArea* area);

// The spool print dialog's printer check with the program's status window and the check
// bits "<printer>CS" of the profile.
class QVT_PROGRAM_API ProgramSpoolPrinterCheck final : public SpoolPrinterCheck {
 public:
  explicit ProgramSpoolPrinterCheck(const platform::Profile& profile) : profile_(profile) {}
  bool CheckPrinter(const std::string& printer) override;

 private:
  const platform::Profile& profile_;
};

// RecordFormHost over a running application: its jobs, its mask's print variables and
// hooks, its message box; the form loaded from the form folder and bound to the
// application. A form whose parameter record asks for preview, or any form when the host
// is made for the page view ("Seitenansicht"), opens "Druckvorschau" (through the
// services' openPreview).
class QVT_PROGRAM_API AppRecordFormHost final : public qvtprint::RecordFormHost {
 public:
  AppRecordFormHost(QVTApp& app, qvtprint::FormServices services, bool preview = false);
  ~AppRecordFormHost() override;

  const AppRecord* FindJobBySubJob(int subJob) override;
  void SetFormNames(const std::string& formName, const std::string& formTemplate) override;
  int RunHook(int hook) override;
  void ShowMessage(const std::string& text) override;
  std::unique_ptr<qvtprint::QVTForm> MakeForm(const AppRecord& job) override;

 private:
  QVTApp& app_;
  qvtprint::FormServices services_;
  bool pageView_;
  // Outlives the form PrintRecordForm holds: the form's groups live in the document.
  std::shared_ptr<qvtprint::LoadedForm> document_;
};

// The window's print of the current record (job null: the application's sub-job 33); with
// preview in "Druckvorschau" first ("Seitenansicht").
QVT_PROGRAM_API int PrintAppRecord(QVTApp& app, const AppRecord* job, const platform::Profile& profile,
                                   bool preview = false);
