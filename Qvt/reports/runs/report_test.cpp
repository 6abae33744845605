/*
 * Writes a trace around the base's own work on a record, and holds the position check that the
 * update run uses to accept records. The constructor opens the trace file and PrepareRun refuses
 * to start without it. OnRecord relies on that refusal and writes without testing trace_.
 */
#include "Qvt/reports/runs/report_test.h"

#include "Qvt/reports/db_loop.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/user_filename.h"
#include "platform/files/native_path.h"

QVTReportTest::QVTReportTest() {
  const CString name = BuildUserFilename(kTraceFileName);
  std::string native;
  if (name.empty() || !platform::NativePath(name.c_str(), &native).ok()) return;
  trace_ = std::fopen(native.c_str(), "wb");
  if (trace_ != nullptr) traceName_ = native;
}

QVTReportTest::~QVTReportTest() {
  if (trace_ != nullptr) std::fclose(trace_);
}

int QVTReportTest::PrepareRun() {
  if (trace_ == nullptr) return 0;
  return QVTLoopControlWnd::PrepareRun();
}

void QVTReportTest::OnRecord() {
  std::string key;
  QVTMask* mask = nullptr;
  WithLoop([&mask](CQVTLoop& loop) {
    if (auto* db = dynamic_cast<QVTDBLoop*>(&loop); db != nullptr) mask = db->Mask();
  });
  if (mask == nullptr && App() != nullptr) mask = App()->Files().MaskAt(1);
  if (mask != nullptr && mask->FieldFace().KeyFieldTable().KeyCount() >= 1) {
    DField* first = mask->FieldFace().KeyFieldTable().GetKeyField(mask->FieldFace(), 1);
    if (first != nullptr && first->GetData() != nullptr) key = first->GetData();
  }
  // A longer key is cut to 255 characters, the same in both halves of the line.
  if (key.size() > 255) key.resize(255);
  std::fprintf(trace_, "-->%s", key.c_str());
  QVTLoopControlWnd::OnRecord();
  std::fprintf(trace_, "--%s-->\n", key.c_str());
  std::fflush(trace_);
}

int PositionCheck(QVTBaseApp& app, const ReportParams* params) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  if (positions == nullptr || params == nullptr || params->readMode != 2) return 1;
  if (app.Positions().IsText() || app.Positions().IsFree()) return 0;
  // With writeMode 2 a current link of 0 rejects the record; with another writeMode the same
  // record passes, as long as it is neither text nor free.
  if (params->writeMode == 2 && positions->GetCurrent() <= 0) return 0;
  return 1;
}
