// The running application's booking rule runs: the rule of the last function asked for
// is kept in an AppBooking; lines are booked by the rule of their document's kind.
#include "Qvt/app/app_rule_runs.h"

#include "Qvt/app/qvt_app.h"
#include "Qvt/rules/app_booking.h"
#include "Qvt/runtime_config.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/mask_job_fields.h"

AppRuleRuns::AppRuleRuns(QVTApp& app) : app_(app) {}

AppRuleRuns::~AppRuleRuns() = default;

AppBooking& AppRuleRuns::Booking() {
  if (booking_ == nullptr) booking_ = std::make_unique<AppBooking>(*this);
  return *booking_;
}

void AppRuleRuns::LoadBookingRule(int number, bool quiet) { Booking().LoadBookingRule(number, quiet); }

void AppRuleRuns::RunDocumentBooking(int number) { Booking().RunDocumentBooking(number); }

// A line is booked by the rule of the document it belongs to: the head's kind (its field
// 4), which differs from the function for a document taken over from another one. Outside
// documents, and for a head without a kind yet, the function's.
int AppRuleRuns::HeadKind() {
  QVTMask* head = app_.Files().MaskAt(1);
  const std::int32_t kind =
      app_.Mode() == QVTBaseApp::kModeDocument && head != nullptr && head->IsOpenFile() ? maskjob::GetJobA(*head) : 0;
  return kind > 0 ? kind : app_.State().Function();
}

int AppRuleRuns::BookLine(std::int32_t line, bool reversal) { return Booking().BookLine(HeadKind(), line, reversal); }

int AppRuleRuns::BookLines(std::int32_t first, bool reversal) {
  return Booking().BookLines(HeadKind(), first, reversal);
}

QVTBaseApp& AppRuleRuns::BaseApp() { return app_; }

CString AppRuleRuns::ScreenMaskShortName() { return app_.ScreenMask().ShortName(); }

bool AppRuleRuns::CopyForBookingOn() { return GetCopyBuchen() != 0; }

bool AppRuleRuns::NoLines() { return app_.NoLines(); }

void AppRuleRuns::ShowError(const CString& text) { app_.Links().ShowError(text); }
