// The sorted list run over its SortJob.
#include "Qvt/reports/report_sort.h"

#include <string>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"

// The sub-job number is fixed here so that a run made without MakeReportRun carries it too.
QVTReportSort::QVTReportSort() { subJob = 20; }

QVTReportSort::~QVTReportSort() = default;

void QVTReportSort::SetSortFields(std::vector<OutputFieldEntry> fields, int count, bool descending) {
  fields_ = std::move(fields);
  // Entry 0 is the header, so an empty list still gets one; count does not include it.
  if (fields_.empty()) fields_.emplace_back();
  count_ = count;
  descending_ = descending;
}

void QVTReportSort::MakeJob() {
  // CreateProgressWindow and OnLoopStart both come here. The first call that finds a mask makes
  // the job, and later ones return, so the descriptor is written once.
  if (job_ || App() == nullptr) return;
  QVTMask* mask = nullptr;
  const QVTDBLoop* dbLoop = nullptr;
  WithLoop([&](CQVTLoop& loop) {
    dbLoop = dynamic_cast<QVTDBLoop*>(&loop);
    if (dbLoop != nullptr) mask = dbLoop->Mask();
  });
  // Used when the loop is no QVTDBLoop or has no mask; in the first case the job is made with a
  // null loop pointer.
  if (mask == nullptr) mask = App()->Files().MaskAt(1);
  if (mask == nullptr) return;
  job_ = std::make_unique<SortJob>(*App(), *mask, dbLoop);
  job_->WriteDescriptor(fields_, count_, descending_ ? 1 : 0);
  if (const int removed = job_->LeftoversRemoved(); removed > 0) {
    if (MaskUi* ui = GetMaskUi())
      ui->ShowError(QVTError((std::string(kLeftoversRemovedText) + std::to_string(removed)).c_str()));
  }
}

int QVTReportSort::CreateProgressWindow(void* placeOver) {
  MakeJob();
  return QVTLoopControlWnd::CreateProgressWindow(placeOver);
}

void QVTReportSort::OnLoopStart() {
  MakeJob();
  QVTLoopControlWnd::OnLoopStart();
}

int QVTReportSort::AcceptRecord() {
  QVTBaseApp* app = App();
  const ReportParams* params = Params();
  QVTMask* positions = app != nullptr ? app->Files().RoleMask(kRolePositions) : nullptr;
  if (positions == nullptr || params == nullptr || params->readMode != 2) return 1;
  if (app->Positions().IsText() || app->Positions().IsFree()) return 0;
  // With read and write mode 2 a position mask whose current record is 0 is rejected; with write
  // mode 0 the same record passes.
  if (params->writeMode == 2 && positions->GetCurrent() <= 0) return 0;
  return 1;
}

void QVTReportSort::OnRecord() {
  // The base's OnRecord is skipped on this path, and writeFailed_ keeps a record that still
  // arrives after a failed write from reaching the job.
  if (count_ <= 0 || !job_ || writeFailed_) {
    WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
    return;
  }
  try {
    job_->WriteRecord();
  } catch (const QVTError& error) {
    // A data file that cannot take the record (a full disk): no sort can follow.
    writeFailed_ = true;
    ShowSortError(error);
    WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
    return;
  }
  QVTLoopControlWnd::OnRecord();
}

void QVTReportSort::OnFinished() {
  // After a failed write the sort data lacks records, so no index is built from it. A sort error
  // is caught here so that the base's OnFinished still runs.
  if (job_ && !writeFailed_) {
    try {
      job_->Sort();
    } catch (const QVTError& error) {
      ShowSortError(error);
    }
  }
  QVTLoopControlWnd::OnFinished();
}

void QVTReportSort::ShowSortError(const QVTError& error) const {
  const std::string text = std::string(kSortFailedText) + error.ErrorText().GetData();
  // Only the text gets the prefix; the error's class and code are passed on unchanged.
  if (MaskUi* ui = GetMaskUi()) ui->ShowError(QVTError(text.c_str(), error.ErrorClass(), error.ErrorCode()));
}
