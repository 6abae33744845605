// CUserInfo over a mask of table "US" (no application, run-time mode).
#include "Qvtappl/app/user_info.h"

#include <cstring>
#include <string>

#include "Qvtappl/app/logon_failures.h"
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


// A hash of no one's password: checked against for an unknown user and beside a clear
// password, so that every check costs one hash and its time tells no user id apart.
const std::string& DummyHash() {
  static const std::string hash = HashPassword("kein Benutzer").value_or(std::string());
  return hash;
}

}  // namespace

CUserInfo::CUserInfo() { valid = LinkUserFile() ? 1 : 0; }

CUserInfo::~CUserInfo() = default;

bool CUserInfo::LinkUserFile() {
  if (FileExistsEx(UserTableFile(".REL").c_str()) == 0) return false;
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
  refusal_ = LogonRefusalText(LogonRefusal::kWrong, 0);
  // Whether the id names a user decides the account the try counts in, before its check.
  const bool known = valid != 0 && password != nullptr && Read(userId) == 0;
  LogonRefusal refusal = LogonRefusal::kWrong;
  if (!CountLogonTry(userId, known, &refusal)) {
    refusal_ = LogonRefusalText(refusal, refusal == LogonRefusal::kWaiting ? LogonWaitSeconds(userId, known) : 0);
    return false;
  }
  const std::string stored = known ? UserFieldText(password) : std::string();
  const bool hashed = known && IsPasswordHash(stored);
  bool matches = false;
  if (hashed) {
    matches = PasswordMatches(stored, typed);
  } else {
    (void)PasswordMatches(DummyHash(), typed);
    matches = known && PasswordMatches(stored, typed);
  }
  if (!matches) {
    NoteLogonFailure(userId, known);
    return false;
  }
  refusal_.clear();
  ForgetLogonFailures(userId);
  if (!hashed) UpgradeClearPassword(userId, typed);
  return true;
}

void CUserInfo::UpgradeClearPassword(const CString& userId, const CString& typed) {
  try {
    StoreHash(typed);
    // The journal keeps the earlier bytes of the last change of the table: a second
    // change of the record (a fresh hash) leaves it the first hash instead of the clear
    // password.
    StoreHash(typed);
    WriteProgramLog("Anmeldung: Kennwort von Benutzer \"" + userId + "\" als Hash gespeichert");
  } catch (const QVTError& error) {
    // The user may log on with the clear password; an administrator must widen the field.
    WriteProgramLog("Anmeldung: Kennwort von Benutzer \"" + userId +
                    "\" bleibt unverschl\xFCsselt gespeichert, bitte den Administrator verst\xE4ndigen: " +
                    error.ErrorText().GetData());
  }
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
