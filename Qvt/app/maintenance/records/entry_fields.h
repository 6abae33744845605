// The field commands the entry modes (2 to 6) share and the page check before a record or
// document leaves entry: the focus moves through the application's field navigation; the
// check fills empty date fields with the working date and runs the items' plausibility
// checks. The maintenance owns one; its document modes call it too.
//
// Threads: the maintenance's worker.
#pragma once

#include <cstdint>

#include "Qvt/app/export.h"

class QVTVerw;

class QVT_APP_API EntryFields {
 public:
  // pageIndex: the maintenance's page of the function keys, which the page commands move.
  EntryFields(QVTVerw& verw, std::int32_t& pageIndex) : verw_(verw), pageIndex_(pageIndex) {}
  EntryFields(const EntryFields&) = delete;
  EntryFields& operator=(const EntryFields&) = delete;

  // Field lines (105, 106), Enter, Tab, back-Tab, the page commands and the page check
  // before storing and printing. 1 when taken, 0 when the mode's handler goes on with the
  // command.
  int OnCommand(int command);
  // Tab, back-Tab and the page commands (also in key entry); false for other commands.
  bool Navigate(int command);
  // The plausibility check of one page (or of all, page 0) before leaving entry: an
  // empty editable date field (type code 11) takes the working date first. 1 when every
  // item passed and command ends entry; 0 when an item failed (it is focused) or entry
  // goes on (the focus moves on).
  int CheckPages(int page, int command);

 private:
  QVTVerw& verw_;
  std::int32_t& pageIndex_;
};
