/*
 * Builds the widgets of three settings pages and carries their values back to the owner's data.
 * Build must run first, because Apply and Validate use the widget pointers it sets. The switch
 * page and the number page write through references to their caller's variables, while the printer
 * page edits its own assignment object and stores that in the profile. Check boxes are paired with
 * their setting or status bit by array index.
 */
#include "Qvt/dialogs/settings_pages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <charconv>

#include "Qvt/qvt_app.h"
#include "Qvt/runtime_config.h"
#include "Qvtappl/ui/errmsg.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

// The index is the key: boxes_[i] and the record fields in settings_sheet.cpp are matched to entry
// i. Moving or inserting an entry needs the same change in SwitchFields there, or values land in
// the wrong field.
const std::array<UserSwitch, 9>& UserSwitches() {
  static const std::array<UserSwitch, 9> utf8Switches{{
      {&UserSettings::preview, "Druckvorschau", "uspreview", 1078},
      {&UserSettings::confirmExit, "Programmende bestätigen", "usconfirmexit", 1079},
      {&UserSettings::statusBar, "Statusleiste anzeigen", "usstatusbar", 1104},
      {&UserSettings::toolBar, "Symbolleiste anzeigen", "ustoolbar", 1080},
      {&UserSettings::showHits, "Trefferanzeige Reportfenster", "usshowhits", 1109},
      {&UserSettings::viewNavi, "Navigationsfenster", "usviewnavi", 1114},
      {&UserSettings::naviFix, "Navigationsfenster rechts", "usnavifix", 1116},
      {&UserSettings::saveSettings, "Automatische Benutzeranmeldung", "ussavesettings", 1115},
      {&UserSettings::confirmSpoolDelete, "Löschen von Spooldateien bestätigen",
       "usconfirmspooldelete", 1128},
  }};
  return utf8Switches;
}

void CUserProps::Build(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    const UserSwitch& entry = UserSwitches()[i];
    boxes_[i] = new QCheckBox(QString::fromUtf8(entry.text), page);
    boxes_[i]->setObjectName(QString::fromLatin1(entry.field));
    qvtwin::SetControlId(boxes_[i], entry.control);
    boxes_[i]->setChecked(values_.*entry.setting != 0);
    layout->addWidget(boxes_[i]);
  }
  layout->addStretch();
}

void CUserProps::Apply() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    // The setting comes back as exactly 1 or 0: a value of 5 showed as checked and is written as
    // 1.
    values_.*UserSwitches()[i].setting = boxes_[i]->isChecked() ? 1 : 0;
  }
}

namespace {

// Ties one check box to one bit of the mask. Entry i belongs to status_[i], so both arrays keep
// the same length.
struct StatusBox {
  std::uint32_t bit;
  const char* text;  // UTF-8
  int control;
};

// In the order of the page (the bits of kCheckableStatusBits).
constexpr std::array<StatusBox, 6> kStatusBoxes{{
    {kPrinterPaused, "Drucker angehalten", 1117},
    {kPrinterError, "sonstige Probleme", 1122},
    {kPrinterPaperJam, "Papierstau", 1121},
    {kPrinterPaperOut, "Papierende", 1120},
    {kPrinterManualFeed, "Manuelle Papierzufuhr", 1119},
    {kPrinterOffline, "Drucker Offline", 1118},
}};

}  // namespace

void CComputerProps::Build(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* lists = new QGroupBox(QString::fromUtf8("Druckerzuordnung"), page);
  auto* listLayout = new QHBoxLayout(lists);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Logische Drucker"), lists));
  logical_ = new QListWidget(lists);
  logical_->setObjectName("logical");
  qvtwin::SetControlId(logical_, 1084);
  left->addWidget(logical_);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QString::fromUtf8("Vorhandene Geräte"), lists));
  devices_ = new QListWidget(lists);
  devices_->setObjectName("devices");
  qvtwin::SetControlId(devices_, 1085);
  right->addWidget(devices_);
  listLayout->addLayout(left);
  listLayout->addLayout(right);
  layout->addWidget(lists);

  auto* checks = new QGroupBox(QString::fromUtf8("Druckerstatus überprüfen"), page);
  auto* checkLayout = new QVBoxLayout(checks);
  for (std::size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QCheckBox(QString::fromUtf8(kStatusBoxes[i].text), checks);
    status_[i]->setObjectName(QStringLiteral("status%1").arg(kStatusBoxes[i].bit));
    qvtwin::SetControlId(status_[i], kStatusBoxes[i].control);
    checkLayout->addWidget(status_[i]);
    // clicked reports the user's clicks but not setChecked, so ShowCurrent can set the boxes
    // without writing the mask back.
    QObject::connect(status_[i], &QCheckBox::clicked, page, [this] { OnStatusClicked(); });
  }
  layout->addWidget(checks);

  const LogicalPrinterTable table = ReadLogicalPrinters();
  if (!table.complete) errmsg(0, kLogicalPrinterFileError);
  assignment_.Load(table, SystemPrinters().Printers(), platform::Profile(kProfileKey), preselected_);

  filling_ = true;
  // Row numbers go to assignment_ as indexes, so the lists must keep the order of these lines;
  // sorting a list would select the wrong entry.
  for (const std::string& line : assignment_.LogicalLines()) logical_->addItem(qvtwin::ToQString(line));
  for (const std::string& line : assignment_.DeviceLines()) devices_->addItem(qvtwin::ToQString(line));
  filling_ = false;
  QObject::connect(logical_, &QListWidget::currentRowChanged, page, [this](int row) {
    if (filling_) return;
    assignment_.SelectLogical(row);
    ShowCurrent();
  });
  QObject::connect(devices_, &QListWidget::currentRowChanged, page, [this](int row) {
    // Row -1 means no current device and must not be taken as a choice.
    if (filling_ || row < 0) return;
    assignment_.SelectDevice(row);
    ShowCurrent();
  });
  ShowCurrent();
}

// Shows the state of assignment_ in both lists and the boxes. filling_ is set meanwhile because
// setCurrentRow emits currentRowChanged, whose handlers would otherwise select again and call back
// into this method.
void CComputerProps::ShowCurrent() {
  filling_ = true;
  logical_->setCurrentRow(assignment_.CurrentLogical());
  const int device = assignment_.CurrentDevice();
  if (device < 0) {
    devices_->setCurrentRow(-1);
    devices_->clearSelection();
  } else {
    devices_->setCurrentRow(device);
  }
  const int mask = assignment_.CurrentMask();
  for (std::size_t i = 0; i < status_.size(); ++i) {
    status_[i]->setChecked((static_cast<std::uint32_t>(mask) & kStatusBoxes[i].bit) != 0);
  }
  filling_ = false;
}

// Rebuilds the mask from all six boxes instead of toggling one bit, so after a click it holds just
// the bits that have a box.
void CComputerProps::OnStatusClicked() {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < status_.size(); ++i) {
    if (status_[i]->isChecked()) mask |= kStatusBoxes[i].bit;
  }
  assignment_.SetCurrentMask(static_cast<int>(mask));
}

void CComputerProps::Apply() {
  // A value the profile cannot take (a name with a line break) is not stored; the others are.
  (void)assignment_.Store(platform::Profile(kProfileKey));
}

std::string IntegerRangeMessage(int low, int high) {
  return "Geben Sie eine ganze Zahl zwischen " + std::to_string(low) + " und " +
         std::to_string(high) + " ein.";
}

void CSystemProps::Build(QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Anzahl gepufferter Tabellen :"), page));
  edit_ = new QLineEdit(QString::number(tables_), page);
  edit_->setObjectName("tables");
  qvtwin::SetControlId(edit_, 1080);
  layout->addWidget(edit_);
}

bool CSystemProps::Validate() {
  const std::string text = edit_->text().trimmed().toStdString();
  int value = -1;
  // from_chars stops at the first character that does not fit, so the end is checked too: "12a"
  // yields 12 but ends at the "a" and is refused. "-5" parses and fails the range check, "+5" does
  // not parse, and a number too large for int sets the error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > kMaskCacheLimit) {
    errmsg(0, IntegerRangeMessage(0, kMaskCacheLimit).c_str());
    edit_->setFocus();
    edit_->selectAll();
    return false;
  }
  return true;
}

// toInt gives 0 for text that is no number, so this relies on Validate having returned true for
// the same text.
void CSystemProps::Apply() { tables_ = edit_->text().trimmed().toInt(); }
