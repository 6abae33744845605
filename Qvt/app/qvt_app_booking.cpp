// The running application's bookings: it hosts the rule runs (RuleRunHost) and keeps
// the booking rule of the last function asked for in its AppBooking.
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/rules/app_booking.h"
#include "Qvt/runtime_config.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

AppBooking& QVTApp::Booking() {
  if (booking_ == nullptr) booking_ = std::make_unique<AppBooking>(*this);
  return *booking_;
}

void QVTApp::LoadBookingRule(int number, bool quiet) { Booking().LoadBookingRule(number, quiet); }

void QVTApp::RunDocumentBooking(int number) { Booking().RunDocumentBooking(number); }

// A line is booked by the rule of the document it belongs to: the head's kind (its field
// 4), which differs from the function for a document taken over from another one. Outside
// documents, and for a head without a kind yet, the function's.
int QVTApp::HeadKind() {
  QVTMask* head = Files().MaskAt(1);
  const std::int32_t kind = Mode() == kModeDocument && head != nullptr && head->IsOpenFile() ? head->GetJobA() : 0;
  return kind > 0 ? kind : function_;
}

int QVTApp::BookLine(std::int32_t line, bool reversal) { return Booking().BookLine(HeadKind(), line, reversal); }

int QVTApp::BookLines(std::int32_t first, bool reversal) { return Booking().BookLines(HeadKind(), first, reversal); }

CString QVTApp::ScreenMaskShortName() { return mask_ != nullptr ? mask_->GetShortName() : CString(); }

bool QVTApp::CopyForBookingOn() { return GetCopyBuchen() != 0; }

void QVTApp::ShowError(const CString& text) { QVTMessageBox(text.c_str(), kMbIconExclamation, BoxOwner()); }
