// Applying the user's record of the user table "US": the nine settings, the identity and
// rights, and the personal values that become program globals. Every value comes from the
// record: a table without "uslevel" gives no rights, one without "usname" or "ususernr"
// an empty name or number. A missing setting or personal field keeps its value.
#include <cstring>
#include <string>

#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

// The field's text without the blanks around it; empty without the field.
std::string RecordText(const DField* field) {
  if (field == nullptr || field->GetData() == nullptr) return {};
  std::string text(field->GetData(), strnlen(field->GetData(), static_cast<std::size_t>(field->GetLa())));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void TakeSetting(const DField* field, int& setting) {
  if (field != nullptr) setting = qvtcom::ParseCInt(RecordText(field).c_str());
}

void TakeGlobal(const DField* field, ProgramGlobals::Index index) {
  if (field == nullptr) return;
  const std::string text = RecordText(field);
  auto lock = ProgramGlobals::Lock();
  ProgramGlobals::GetDBField(index).Assign(text.c_str());
}

}  // namespace

int CQVTApp::ApplyUserRecord(const CString& userId) {
  CUserInfo users;
  const int result = users.Read(userId);
  if (result != 0) return result;

  const std::pair<const DField*, int*> settings[] = {
      {users.preview, &settings_.preview},         {users.confirmExit, &settings_.confirmExit},
      {users.statusBar, &settings_.statusBar},     {users.toolBar, &settings_.toolBar},
      {users.showHits, &settings_.showHits},       {users.naviShown, &settings_.viewNavi},
      {users.naviFixed, &settings_.naviFix},       {users.saveSettings, &settings_.saveSettings},
      {users.confirmSpoolDelete, &settings_.confirmSpoolDelete},
  };
  for (const auto& [field, setting] : settings) TakeSetting(field, *setting);

  const std::string recordId = RecordText(users.id);
  SetIdentity(recordId.empty() ? userId : recordId, RecordText(users.name), RecordText(users.userNumber), RecordText(users.levels));

  const std::pair<const DField*, ProgramGlobals::Index> globals[] = {
      {users.referenceSign, ProgramGlobals::kZeichen}, {users.clerk, ProgramGlobals::kSachbearb},
      {users.extension, ProgramGlobals::kDurchwahl},   {users.mailIdent, ProgramGlobals::kMailIdent},
      {users.department, ProgramGlobals::kAbteilung},  {users.homeFolder, ProgramGlobals::kHomeDir},
  };
  for (const auto& [field, index] : globals) TakeGlobal(field, index);

  if (services_ != nullptr) services_->ApplyBars();
  return 0;
}
