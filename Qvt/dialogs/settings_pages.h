// The three pages of the settings sheet: "Benutzer" (the nine switches of the user),
// "Drucker" (logical printers to this computer's printers, with their status check masks)
// and "System" (the number of buffered tables). GUI thread only.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "Qvt/dialogs/export.h"
#include "Qvt/dialogs/page_control.h"
#include "Qvt/dialogs/printer_assignment.h"
#include "Qvt/user_settings.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

// The nine switches in the order of the page, with their texts and record field names.
struct UserSwitch {
  int UserSettings::*setting;
  const char* text;   // UTF-8
  const char* field;  // the user record's field
  int control;        // the check box's control id
};
QVT_DIALOGS_API const std::array<UserSwitch, 9>& UserSwitches();

// "Benutzer": edits `values` in place (the caller fills and reads them).
class QVT_DIALOGS_API CUserProps final : public PropertyPage {
 public:
  explicit CUserProps(UserSettings& values) : values_(values) {}
  QString Caption() const override { return QStringLiteral("Benutzer"); }
  void Build(QWidget* page) override;
  void Apply() override;

 private:
  UserSettings& values_;
  std::array<QCheckBox*, 9> boxes_{};
};

// "Drucker": loads when built (a missing or faulty "DEFPRINT.CFG" is reported once, the
// lines read before stay) and stores into the profile section "Drucker" with OK.
class QVT_DIALOGS_API CComputerProps final : public PropertyPage {
 public:
  // `preselected`: the logical printer to show first (empty: the first).
  explicit CComputerProps(std::string preselected = {}) : preselected_(std::move(preselected)) {}
  QString Caption() const override { return QStringLiteral("Drucker"); }
  void Build(QWidget* page) override;
  void Apply() override;

  const PrinterAssignment& Assignment() const { return assignment_; }

 private:
  void ShowCurrent();
  void OnStatusClicked();

  std::string preselected_;
  PrinterAssignment assignment_;
  QListWidget* logical_ = nullptr;
  QListWidget* devices_ = nullptr;
  std::array<QCheckBox*, 6> status_{};
  bool filling_ = false;
};

// "System": the number of buffered tables, 0 to 100.
class QVT_DIALOGS_API CSystemProps final : public PropertyPage {
 public:
  explicit CSystemProps(int& tables) : tables_(tables) {}
  QString Caption() const override { return QStringLiteral("System"); }
  void Build(QWidget* page) override;
  bool Validate() override;
  void Apply() override;

 private:
  int& tables_;
  QLineEdit* edit_ = nullptr;
};

// The class library's standard message of a number outside its range.
QVT_DIALOGS_API std::string IntegerRangeMessage(int low, int high);
