/*
 * Drives an accounting rule through the callbacks of a record loop. CreateProgressWindow loads the
 * rule and sets ready_ as its last step; OnLoopStart aborts a run without it. Each accepted record
 * then goes to the rule with the bits EventBits finds. The end of the run closes the booking file,
 * and only a finished run whose file closed well goes on to start the converter. An empty rule_
 * marks a rule that did not load, and the callbacks check for it.
 */
#include "Qvt/reports/fib/report_fib.h"

#include <vector>

#include "Qvt/rules/qvt_fib.h"
#include "Qvt/qvt_app.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/fib/converter_launch.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/environment.h"
#include "platform/files/native_path.h"
#include "platform/processes/program_file.h"
#include "platform/text/codepage.h"

namespace {

// A text of this source (UTF-8) in the system's code page.
std::string Ansi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

}  // namespace

QVTReportFib::QVTReportFib() = default;

QVTReportFib::~QVTReportFib() = default;

int QVTReportFib::CreateProgressWindow(void* placeOver) {
  QVTBaseApp* app = App();
  if (app != nullptr) {
    try {
      rule_ = std::make_unique<QVTFib>(job_.program, *app);
      rule_->OpenBookingFile();
      bookingName_ = rule_->BookingFileName();
      SwitchOnPositions();
      ready_ = true;
    } catch (const QVTError& error) {
      // The rule object may already exist when opening its file throws. Dropping it makes
      // AcceptRecord refuse records and CloseBookingFile return false.
      rule_.reset();
      ShowErrorDialog(error);
      return 0;
    }
  }
  return QVTLoopControlWnd::CreateProgressWindow(placeOver);
}

// Needs a loaded rule and an application, so it is called only after both are there, and before
// the base makes its window.
void QVTReportFib::SwitchOnPositions() {
  QVTBaseApp& app = *App();
  ReportParams* params = Params();
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  for (CBUGroup* group : rule_->Groups()) {
    if ((group->GetGroupFlags() & kFibPositionEvents) != 0) {
      // EventBits reads writeMode again: below 2, no record gets a position event and each gets
      // kFibEventWithoutPosition.
      app.Positions().positionFlags[0] = app.Positions().positionFlags[1] = 2;
      if (params != nullptr) params->readMode = params->writeMode = 2;
      if (AppFiles::ChainInfo* chain = app.Files().Chain(positions); chain != nullptr) {
        chain->inUse = 1;
        chain->changed = 1;
      }
    }
    for (CBUItem* item : group->ItemList()) {
      if (item->ObjID() != CBUItem::kOutputData) continue;
      // An output field of a chained table: the chain reads that table's record with
      // every record.
      const CString& reference = item->GetVerweis();
      // The first two characters of the reference are looked up as the table; a shorter one names
      // none.
      if (reference.size() < 2) continue;
      QVTMask* table = app.Files().FindFile(reference.substr(0, 2).c_str());
      AppFiles::ChainInfo* chain = table != nullptr ? app.Files().Chain(table) : nullptr;
      if (chain != nullptr && chain->kind != AppFiles::kUnchained) chain->inUse = 1;
    }
  }
}

void QVTReportFib::OnLoopStart() {
  QVTLoopControlWnd::OnLoopStart();
  if (!ready_) AbortLoop();
}

int QVTReportFib::AcceptRecord() { return rule_ && rule_->Condition() ? 1 : 0; }

int QVTReportFib::EventBits() {
  QVTBaseApp* app = App();
  const ReportParams* params = Params();
  bool isNew = false;
  int positionLine = 0;
  WithLoop([&](CQVTLoop& loop) {
    if (auto* dbLoop = dynamic_cast<QVTDBLoop*>(&loop)) {
      isNew = dbLoop->IsNewRecord();
      positionLine = dbLoop->PositionLine();
    }
  });
  const int writeMode = params != nullptr ? params->writeMode : 0;
  int bits = isNew ? kFibEventNewRecord : 0;
  QVTMask* positions = app != nullptr ? app->Files().RoleMask(kRolePositions) : nullptr;
  // The three position events exclude one another, and a text line is recognised before a free
  // position. The first position of a new record gives 32 + 2 = 34, a text line after it 4.
  if (writeMode == 2 && positions != nullptr && positions->GetCurrent() > 0) {
    if (positions->IsText())
      bits |= kFibEventTextLine;
    else if (app->Positions().IsFree())
      bits |= kFibEventFreePosition;
    else
      bits |= kFibEventPosition;
  }
  // A new record in a run without positions gives 32 + 256 = 288.
  if (writeMode < 2 || positionLine == 0) bits |= kFibEventWithoutPosition;
  return bits;
}

void QVTReportFib::OnRecord() {
  if (rule_) rule_->ProcessGroups(EventBits(), false);
  QVTLoopControlWnd::OnRecord();
}

bool QVTReportFib::CloseBookingFile() {
  if (!rule_) return false;
  try {
    rule_->CloseBookingFile();
  } catch (const QVTError& error) {
    ShowErrorDialog(error);
    return false;
  }
  // The file is already closed here, so a lock failure is only shown; the result stays true and
  // the converter still starts.
  if (const CString report = rule_->LockFailureReport(); !report.empty()) ShowErrorDialog(report.c_str());
  return true;
}

void QVTReportFib::OnAborted() {
  // The result is not needed, as an aborted run starts nothing either way.
  CloseBookingFile();
  QVTLoopControlWnd::OnAborted();
}

void QVTReportFib::OnFinished() {
  if (CloseBookingFile()) StartConverterForBookings();
  QVTLoopControlWnd::OnFinished();
}

std::string QVTReportFib::ClientFirm() const {
  if (clientFirm_) return *clientFirm_;
  // Without a program the client firm is the one a program starts with.
  return Program() != nullptr ? std::string(Program()->MandantId()) : std::string("0");
}

// Uses rule_ unchecked: call it only after CloseBookingFile returned true, which implies a rule.
void QVTReportFib::StartConverterForBookings() {
  const std::string configuration =
      FibConfiguration(job_.form, ClientFirm(), std::string(rule_->GetConfiguration()));
  if (!ConfigurationStaysInside(configuration)) {
    ShowErrorDialog((Ansi(kConfigurationRefusedUtf8) + configuration).c_str());
    return;
  }
  std::string program = converter_;
  if (program.empty()) program = platform::ProgramFolder() + "/" + platform::ProgramFileFor("ZORB.EXE");
  // The configuration names a file of the installation: the converter starts there.
  std::string folder;
  // When the path has no native form, the empty folder makes the converter start in the current
  // one.
  if (!platform::NativePath(std::string(QVTMainPath().View()), &folder).ok()) folder.clear();
  if (!StartConverter(ConverterArguments(program, configuration, WithoutExtension(bookingName_)), folder))
    ShowErrorDialog(Ansi(kConverterStartFailedUtf8).c_str());
}
