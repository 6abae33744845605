/*
 * Prints a loop's accepted records through the installed RecordPrinter. PrepareRun answers 0
 * without a printer or an application, and OnRecord prints before it passes the record on to the
 * base. The printer is kept as a bare pointer that nothing here deletes, so it must outlive the
 * runs that use it.
 */
#include "Qvt/windows/reports/form_runs/record_print_runs.h"

#include <cstdlib>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/hook_registry.h"

namespace {
struct RecordPrinterHook {
  using Value = RecordPrinter*;
  static constexpr char kName[] = "qvt.report_record_printer";
};
}  // namespace

RecordPrinter::~RecordPrinter() = default;
void SetRecordPrinter(RecordPrinter* printer) { platform::ProgramHooks().Install<RecordPrinterHook>(printer); }
RecordPrinter* GetRecordPrinter() { return platform::ProgramHooks().Get<RecordPrinterHook>(); }

int QVTReportPrintStamm::PrepareRun() {
  if (GetRecordPrinter() == nullptr || App() == nullptr) return 0;
  return QVTLoopControlWnd::PrepareRun();
}

void QVTReportPrintStamm::OnRecord() {
  if (RecordPrinter* printer = GetRecordPrinter(); printer != nullptr) printer->PrintRecord(*App());
  QVTLoopControlWnd::OnRecord();
}

int QVTReportBelegDruck::PrepareRun() {
  QVTBaseApp* app = App();
  if (GetRecordPrinter() == nullptr || app == nullptr) return 0;
  if (subJob >= 150 && subJob <= 199) {
    try {
      // Comes before the base's preparation, so that a kind whose parameters cannot be read stops
      // the run before its loop is prepared.
      app->Parameters().pa_read(DocumentKind());
    } catch (const QVTError& error) {
      RunBeep();
      ShowRunError(error.ErrorText().GetData() != nullptr ? error.ErrorText().GetData() : "");
      return 0;
    }
    if (DField* kind = app->Parameters().DocumentParameter("panr"); kind != nullptr) *kind = DocumentKind();
  }
  return QVTLoopControlWnd::PrepareRun();
}

int QVTReportBelegDruck::AcceptRecord() {
  QVTMask* main = App()->Files().MaskAt(1);
  DField* first = main != nullptr && main->FieldCount() >= 1 ? main->FieldFace().FieldAt(1) : nullptr;
  if (first == nullptr || first->GetData() == nullptr) return 0;
  // Sub-job 162 accepts a first field of "12" or "12 A", since atoi stops at the first non-digit.
  // Text without leading digits counts as 0 and matches sub-job 150.
  return subJob == 150 + std::atoi(first->GetData()) ? 1 : 0;
}

void QVTReportBelegDruck::OnRecord() {
  const MainWaitCursor waiting;  // reading the lines and printing take a while
  QVTBaseApp& app = *App();
  app.SetCopy(*app.Files().MaskAt(1), 1, kCopyFlagsOfRun);
  const int read = app.Positions().ReadX(0, 0);
  // A zero or negative result of ReadX means no lines, so neither the line buffer nor the printer
  // gets a negative count.
  const int lines = read > 0 ? read : 0;
  if (QVTMask* positions = app.Files().RoleMask(kRolePositions); positions != nullptr && positions->Lines().IsValid())
    positions->Lines().SetCount(lines);
  if (RecordPrinter* printer = GetRecordPrinter(); printer != nullptr) printer->PrintDocument(app, lines);
  QVTLoopControlWnd::OnRecord();
}
