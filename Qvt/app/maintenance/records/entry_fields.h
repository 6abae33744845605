// The field commands the entry modes (2 to 6) share and the page check before a record or
// document leaves entry: the focus moves through the application's field navigation; the
// check fills empty date fields with the working date and runs the items' plausibility
// checks. The maintenance owns one; its document modes call it too.
//
// Threads: the maintenance's worker.
#pragma once

#include <cstdint>

#include "Qvt/app/export.h"

#include "Qvtappl/tools/tools_string.h"

class AppPages;
class CallMeBack;
class FieldControl;
class QVTMask;

// What the field commands need of the maintenance beyond its pages.
class EntryFieldsContext {
 public:
  // The field control with the focus, null without a window.
  virtual FieldControl* FocusControl() const = 0;
  // The warning beep of a refused command.
  virtual void Refuse() = 0;
  // Message n of the message file with argument.
  virtual void ShowNumbered(int n, const CString& argument) = 0;
  // The mask of the current field (the application's current mask), null without one.
  virtual QVTMask* CurrentMask() const = 0;
  // Runs the mask's calculations.
  virtual void Recalc(QVTMask* mask) = 0;
  // The window follows to page (a window that is gone is skipped).
  virtual void ShowPage(int page) = 0;
  // The function keys of page.
  virtual int FkeyInit(int page) = 0;
  virtual std::int32_t GetAppMode() const = 0;
  // The kind of application (verwkind).
  virtual std::int32_t AppKind() const = 0;

 protected:
  ~EntryFieldsContext() = default;
};

class QVT_APP_API EntryFields {
 public:
  // pageIndex: the maintenance's page of the function keys, which the page commands move.
  EntryFields(EntryFieldsContext& context, AppPages& pages, std::int32_t& pageIndex)
      : context_(context), pages_(pages), pageIndex_(pageIndex) {}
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
  EntryFieldsContext& context_;
  AppPages& pages_;
  std::int32_t& pageIndex_;
};
