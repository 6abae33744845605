// AppRuleRuns: the booking rule runs of a running application. It keeps the rule of the
// last function asked for (AppBooking), books a document or its edited lines by the rule
// of the document's kind, counts the reversals under way and is the RuleRunHost the runs
// ask, answering from its application (mask short name, copy-for-booking option, the
// no-lines option, the error box).
//
// Used by the application's worker thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/export.h"
#include "Qvt/rules/rule_host.h"

class AppBooking;
class QVTApp;

class QVT_APP_API AppRuleRuns final : public RuleRunHost {
 public:
  explicit AppRuleRuns(QVTApp& app);
  ~AppRuleRuns() override;
  AppRuleRuns(const AppRuleRuns&) = delete;
  AppRuleRuns& operator=(const AppRuleRuns&) = delete;

  // Makes the rule "<mask short name><number>.bu" the application's run (see AppBooking).
  void LoadBookingRule(int number, bool quiet);
  // Books the whole current document by the rule of number.
  void RunDocumentBooking(int number);
  // Books one edited line, or the lines from first on, by the rule of the head's kind
  // (HeadKind).
  int BookLine(std::int32_t line, bool reversal);
  int BookLines(std::int32_t first, bool reversal);
  // The kind of the document head (field 4 of the main mask) in a document application
  // when it has one; otherwise the application's function.
  int HeadKind();
  // The rule cache, made on the first booking.
  AppBooking& Booking();

  // The document is being reversed while the count is not 0.
  void SetReversalCount(std::int32_t count) { reversals_ = count; }
  std::int32_t ReversalCount() const { return reversals_; }

  // ---- RuleRunHost ----
  QVTBaseApp& BaseApp() override;
  CString ScreenMaskShortName() override;
  bool CopyForBookingOn() override;
  bool IsReversal() override { return reversals_ != 0; }
  bool NoLines() override;
  // The application's exclamation box; the run goes on after it.
  void ShowError(const CString& text) override;

 private:
  QVTApp& app_;
  std::unique_ptr<AppBooking> booking_;
  std::int32_t reversals_ = 0;
};
