// The bookings of a running application: the rule of a document function is loaded once
// and kept (LoadBookingRule), a whole document is booked through it when it is stored
// (RunDocumentBooking). A rule that failed to load is remembered as failed: it is not
// loaded again until another rule number is asked for, and the document is stored
// without booking meanwhile.
//
// Used by the application's worker thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/rules/export.h"
#include "Qvt/rules/qvt_bu.h"

class RuleRunHost;

class QVTRULES_API AppBooking {
 public:
  explicit AppBooking(RuleRunHost& host);
  ~AppBooking();
  AppBooking(const AppBooking&) = delete;
  AppBooking& operator=(const AppBooking&) = delete;

  // Makes the rule "<screen mask short name><number, two digits>.bu" the application's
  // run, keeping the run when the number is the one asked for last. A load error leaves
  // no run and, unless quiet, shows "Kann Buchungsdatei <name> nicht laden\n<error>".
  // The run's data items are emptied each time.
  void LoadBookingRule(int number, bool quiet);
  // Books the current document: start (33), each line of the position mask's line buffer
  // (text lines 4, free item lines 64, other item lines 2; a line answering 0x40 is
  // recalculated from its identity-104 field on and written back), end (8).
  void RunDocumentBooking(int number);
  // Books line of the position mask's line buffer while it is edited, with the rule
  // number loaded quietly: an item line that is not free runs trigger 128, a changed line
  // is recalculated from its identity-104 field on and written back. Answers the run's
  // result; 0 without a rule, without groups, for a missing, text or free line.
  int BookLine(int number, std::int32_t line, bool reversal);
  // BookLine for every line from first to the last; answers 0.
  int BookLines(int number, std::int32_t first, bool reversal);

  QVTBU* Rule() const { return rule_.get(); }
  // How many times a rule file was read; a kept or failed rule is not read again.
  int LoadCount() const { return loads_; }

 private:
  void BookAllLines(bool reversal);
  bool HasGroups() const;

  RuleRunHost& host_;
  std::unique_ptr<QVTBU> rule_;
  int number_ = -1;
  int loads_ = 0;
};
