// The settings command: the sheet "Einstellungen für <user name>" with the pages
// "Benutzer", "Drucker" and "System". Its OK stores the nine switches into the user's
// record (the fields the table has) and into the program's settings, tells the main window
// to show or hide its bars, forgets the remembered user when automatic logon is off,
// stores the table cache for this computer and applies the record and the machine
// settings again. Cancel stores nothing. GUI thread only.
#pragma once

#include <memory>

#include "Qvt/dialogs/export.h"
#include "Qvt/dialogs/page_control.h"
#include "Qvt/user_settings.h"

class CQVTApp;
class CUserInfo;

class QVT_DIALOGS_API SettingsSheet final : public PageControl {
 public:
  // The sheet for the current user; null when the user's record cannot be read.
  static std::unique_ptr<SettingsSheet> Create(CQVTApp& app, QWidget* parent = nullptr);
  ~SettingsSheet() override;

 protected:
  void OnApplied() override;

 private:
  SettingsSheet(CQVTApp& app, std::unique_ptr<CUserInfo> users, const QString& caption,
                QWidget* parent);

  CQVTApp& app_;
  std::unique_ptr<CUserInfo> users_;
  UserSettings values_;
  int tables_ = 0;
};

// Runs the sheet modally; the dialog's result (QDialog::Accepted or Rejected), Rejected
// when the user's record cannot be read.
QVT_DIALOGS_API int RunSettingsCommand(CQVTApp& app, QWidget* parent = nullptr);
