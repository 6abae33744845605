#include "Qvt/dialogs/settings_sheet.h"

#include <cstring>
#include <string>

#include "Qvt/dialogs/settings_pages.h"
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_cache.h"
#include "platform/window/text.h"

namespace {

// The record fields of the nine switches, in the order of UserSwitches().
std::array<DField*, 9> SwitchFields(const CUserInfo& users) {
  return {users.preview,   users.confirmExit, users.statusBar,
          users.toolBar,   users.showHits,    users.naviShown,
          users.naviFixed, users.saveSettings, users.confirmSpoolDelete};
}

std::string FieldText(const DField* field) {
  if (field->GetData() == nullptr) return {};
  return std::string(field->GetData(),
                     strnlen(field->GetData(), static_cast<std::size_t>(field->GetLa())));
}

}  // namespace

std::unique_ptr<SettingsSheet> SettingsSheet::Create(CQVTApp& app, QWidget* parent) {
  auto users = std::make_unique<CUserInfo>();
  if (users->Read(app.UserId()) != 0) return nullptr;
  std::string name = users->name != nullptr ? FieldText(users->name) : std::string();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const QString caption = QString::fromUtf8("Einstellungen für ") + qvtwin::ToQString(name);
  return std::unique_ptr<SettingsSheet>(new SettingsSheet(app, std::move(users), caption, parent));
}

SettingsSheet::SettingsSheet(CQVTApp& app, std::unique_ptr<CUserInfo> users, const QString& caption,
                             QWidget* parent)
    : PageControl(caption, parent), app_(app), users_(std::move(users)), values_(app.Settings()),
      tables_(GetTableCache()) {
  // The switches start from the program's current values: the user record gave them at
  // logon, and "Ansicht" may have changed some since; the page shows what is in force.
  AddPage(std::make_unique<CUserProps>(values_));
  AddPage(std::make_unique<CComputerProps>());
  AddPage(std::make_unique<CSystemProps>(tables_));
}

SettingsSheet::~SettingsSheet() = default;

void SettingsSheet::OnApplied() {
  const auto fields = SwitchFields(*users_);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int value = values_.*UserSwitches()[i].setting;
    if (fields[i] != nullptr) fields[i]->Assign(std::to_string(value).c_str());
    app_.Settings().*UserSwitches()[i].setting = value;
  }
  users_->Write();
  if (app_.Services() != nullptr) app_.Services()->ApplyBars();
  // Failing to empty the remembered user leaves a sealed entry whose record now has the
  // switch off, which the next start forgets as well.
  if (values_.saveSettings == 0) (void)app_.ForgetRememberedUser();
  // Without the profile the cache keeps its capacity for this run.
  (void)app_.Profile().WriteInt(kSectionMachine, "MaxTableCache", tables_);
  app_.ApplyUserRecord(app_.UserId());
  app_.ApplyMachineSettings();
}

int RunSettingsCommand(CQVTApp& app, QWidget* parent) {
  const std::unique_ptr<SettingsSheet> sheet = SettingsSheet::Create(app, parent);
  if (!sheet) return QDialog::Rejected;
  return sheet->exec();
}
