/*
 * Runs a booking rule over a document and its position lines: each line is read into the working
 * record, the rule runs with a trigger bit chosen by the kind of line, and a line the run reports
 * as changed is written back. The booking methods all go through LoadBookingRule first, which
 * leaves rule_ either loaded or null, and they return early on null.
 */
#include "Qvt/rules/app_booking.h"

#include <algorithm>
#include <cstdio>

#include "Qvt/rules/rule_host.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"

AppBooking::AppBooking(RuleRunHost& host) : host_(host) {}

AppBooking::~AppBooking() = default;

void AppBooking::LoadBookingRule(int number, bool quiet) {
  if (number != number_) {
    rule_.reset();
    // Set before the load is tried: after a failure rule_ stays null under this number, so the
    // next call with it neither reads the file nor shows the error again.
    number_ = number;
    char digits[16];
    // Two is a minimum width: 7 gives 07, 123 stays 123.
    std::snprintf(digits, sizeof digits, "%02d", number);
    const CString name = host_.ScreenMaskShortName() + digits + ".bu";
    ++loads_;
    try {
      rule_ = std::make_unique<QVTBU>(name, host_.BaseApp(), &host_);
    } catch (const QVTError& error) {
      if (!quiet) host_.ShowError("Kann Buchungsdatei " + name + " nicht laden\n" + error.what());
    }
  }
  // A kept rule is cleared too, so values of the previous booking do not carry over.
  if (rule_ != nullptr) rule_->ClearDataItems();
}

void AppBooking::RunDocumentBooking(int number) {
  LoadBookingRule(number, false);
  if (rule_ == nullptr) return;
  const bool reversal = host_.IsReversal();
  // One run with both bits (1 | 32 = 33), so a group that carries both is processed once.
  rule_->Run(QVTBU::kTriggerStart | QVTBU::kTriggerBase, reversal);
  if (!host_.NoLines()) BookAllLines(reversal);
  rule_->Run(QVTBU::kTriggerEnd, reversal);
}

void AppBooking::BookAllLines(bool reversal) {
  QVTBaseApp& app = host_.BaseApp();
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  if (positions == nullptr || !positions->Lines().IsValid()) return;
  const std::int32_t count = positions->Lines().Count();
  for (std::int32_t line = 1; line <= count; ++line) {
    positions->Lines().Read(line);
    int result = 0;
    if (positions->IsText()) {
      result = rule_->Run(QVTBU::kTriggerText, reversal);
    } else {
      result = rule_->Run(app.Positions().IsFree() ? QVTBU::kTriggerFreeItem : QVTBU::kTriggerItem, reversal);
      if ((result & QVTBU::kLineChanged) != 0) app.Positions().Recalc(positions, app.JobFields().JobField(104));
    }
    // Text lines get here too and are stored without a recalculation.
    if ((result & QVTBU::kLineChanged) != 0) positions->Lines().Write(line);
  }
}

bool AppBooking::HasGroups() const { return rule_ != nullptr && !rule_->Groups().empty(); }

int AppBooking::BookLine(int number, std::int32_t line, bool reversal) {
  LoadBookingRule(number, true);
  if (!HasGroups()) return 0;
  QVTBaseApp& app = host_.BaseApp();
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  if (positions == nullptr || !positions->Lines().IsValid()) return 0;
  if (line < 1 || line > positions->Lines().Count()) return 0;
  positions->Lines().Read(line);
  if (positions->IsText() || app.Positions().IsFree()) return 0;
  const int result = rule_->Run(QVTBU::kTriggerEditedLine, reversal);
  if ((result & QVTBU::kLineChanged) != 0) {
    app.Positions().Recalc(positions, app.JobFields().JobField(104));
    positions->Lines().Write(line);
  }
  return result;
}

int AppBooking::BookLines(int number, std::int32_t first, bool reversal) {
  LoadBookingRule(number, true);
  if (!HasGroups()) return 0;
  QVTMask* positions = host_.BaseApp().Files().RoleMask(kRolePositions);
  if (positions == nullptr || !positions->Lines().IsValid()) return 0;
  // The count is taken once: a line a run's script appends is not booked by this pass.
  const std::int32_t count = positions->Lines().Count();
  // Lines count from 1, so a first of 0 or below starts there. BookLine finds the number already
  // loaded and reads no file again, but empties the rule's data items before each line.
  for (std::int32_t line = std::max<std::int32_t>(first, 1); line <= count; ++line) BookLine(number, line, reversal);
  return 0;
}
