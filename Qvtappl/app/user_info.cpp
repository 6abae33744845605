// CUserInfo over a mask of table "US" (no application, run-time mode).
#include "Qvtappl/app/user_info.h"

#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/password_hash.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

constexpr char kUserTable[] = "US";

std::string UserFieldText(const DField* field) {
  if (field == nullptr || field->GetData() == nullptr) return {};
  return std::string(field->GetData(), strnlen(field->GetData(), static_cast<std::size_t>(field->GetLa())));
}

// The record file of "US" where opening the table looks for it.
std::string UserRecordFile() {
  const SString folder = QVTFile::search_path(QVTMainPath(), QVTDataPath(), SString(kUserTable));
  const SString path = folder + QVTFile::QVTName(SString(kUserTable)) + SString(".REL");
  return std::string(path.GetData(), static_cast<std::size_t>(path.Len()));
}

}  // namespace

CUserInfo::CUserInfo() { valid = LinkUserFile() ? 1 : 0; }

CUserInfo::~CUserInfo() = default;

bool CUserInfo::LinkUserFile() {
  if (FileExistsEx(UserRecordFile().c_str()) == 0) return false;
  mask = std::make_unique<QVTMask>(0, nullptr);
  mask->Open(kUserTable, "", false);
  struct Link {
    const char* symbol;
    DField** field;
  };
  const Link links[] = {
      {"usid", &id},
      {"uspasswort", &password},
      {"usname", &name},
      {"uslevel", &levels},
      {"ususernr", &userNumber},
      {"uspreview", &preview},
      {"usconfirmexit", &confirmExit},
      {"usstatusbar", &statusBar},
      {"ustoolbar", &toolBar},
      {"usshowhits", &showHits},
      {"usviewnavi", &naviShown},
      {"usnavifix", &naviFixed},
      {"ussavesettings", &saveSettings},
      {"usconfirmspooldelete", &confirmSpoolDelete},
      {"uszeichen", &referenceSign},
      {"ussachbearb", &clerk},
      {"usdurchwahl", &extension},
      {"usmailident", &mailIdent},
      {"usabteilung", &department},
      {"ushomedir", &homeFolder},
  };
  for (const Link& link : links) *link.field = mask->FieldLink(link.symbol);
  return true;
}

int CUserInfo::Read(const CString& userId) {
  if (valid == 0) return 1;
  if (id == nullptr) return 1;
  *id = userId;
  return mask->Read(1, id, 0);
}

void CUserInfo::Write() {
  if (valid == 0) return;
  mask->Write();
}

bool CUserInfo::VerifyPassword(const CString& userId, const CString& typed) {
  if (valid == 0 || password == nullptr || Read(userId) != 0) return false;
  const std::string stored = UserFieldText(password);
  if (!PasswordMatches(stored, typed)) return false;
  if (!IsPasswordHash(stored)) StoreHash(typed);
  return true;
}

bool CUserInfo::SetPassword(const CString& userId, const CString& newPassword) {
  if (valid == 0 || password == nullptr || Read(userId) != 0) return false;
  StoreHash(newPassword);
  return true;
}

void CUserInfo::StoreHash(const CString& newPassword) {
  const std::optional<std::string> hash = HashPassword(newPassword);
  if (!hash) throw QVTError("Kennwort: kein Hash berechnet (Speicher)");
  // A cut hash would lock the user out for good: the field must hold all of it.
  if (hash->size() > static_cast<std::size_t>(password->GetLa())) {
    throw QVTError(("Kennwort: Feld uspasswort zu kurz (" + std::to_string(password->GetLa()) +
                    " Zeichen, der Hash braucht " + std::to_string(hash->size()) + ")")
                       .c_str());
  }
  *password = *hash;
  Write();
}
