// Who works with the program: the hand-over a predecessor program wrote, the user
// remembered from the last run, or the logon dialog. Profile values are believed only
// with their seal (profile_seal.h); a hand-over also only for kHandOverLifetimeSeconds
// after it was written, and only once: "CurrentUser" is emptied before it is checked.
#include <cstring>
#include <string>
#include <utility>

#include "Qvt/profile_seal.h"
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/text/config_line.h"
#include "platform/base/clock.h"
#include "platform/text/codepage.h"

namespace {

constexpr const char* kSealPurposeHandOver = "handover";
constexpr const char* kSealPurposeRemembered = "remembered";
// A hand-over written by a clock a little ahead of this one is still taken.
constexpr std::int64_t kClockSkewSeconds = 5;

// Writes one value; a failure is shown and answered false.
bool WriteProfileValue(const platform::Profile& profile, const char* section, const char* name,
                       const std::string& value) {
  if (profile.WriteString(section, name, value)) return true;
  ShowErrorDialog(("Profil " + profile.FilePath() + " kann nicht geschrieben werden").c_str());
  return false;
}

void ShowKeyFileMissing() {
  static const std::string text =
      platform::FromUtf8(platform::CodePage::k1252, "Schlüsseldatei ") + kProfileKeyFileName + " fehlt";
  ShowErrorDialog(text.c_str());
}

bool IsFreshHandOver(const std::string& issued) {
  bool found = false;
  const std::int64_t at = qvtcom::ParseCLong(issued.c_str(), &found);
  const std::int64_t now = platform::UnixSecondsNow();
  return found && at <= now + kClockSkewSeconds && now - at <= kHandOverLifetimeSeconds;
}

}  // namespace

void CQVTApp::TakeProfileMandant(const std::string& id, const std::string& name) {
  if (!IsPlainMandantId(id)) return;
  mandant_ = id;
  mandantName_ = name;
}

CString CQVTApp::ReadHandOver() {
  const std::string id = profile_.GetString(kSectionTemporary, "CurrentUser", "");
  if (id.empty()) return {};
  // Emptied before anything else: whatever follows, this hand-over serves no other start.
  if (!WriteProfileValue(profile_, kSectionTemporary, "CurrentUser", "")) return {};
  const auto value = [this](const char* name) { return profile_.GetString(kSectionTemporary, name, ""); };
  const std::string mandant = value("Mandant");
  const std::string mandantName = value("MandantName");
  const std::string date = value("UserDate");
  const std::string issued = value("Issued");
  if (!IsFreshHandOver(issued) ||
      !SealMatches(InstallationSecret(false), kSealPurposeHandOver, {id, mandant, mandantName, date, issued},
                   value("Seal")))
    return {};
  userId_ = id;
  SetExportedText(UserID, id.c_str());
  TakeProfileMandant(mandant, mandantName);
  SetExportedText(da, date.c_str());
  return id;
}

bool CQVTApp::WriteHandOver() {
  const std::string secret = InstallationSecret(true);
  if (secret.empty()) {
    ShowKeyFileMissing();
    return false;
  }
  const std::string date(da, strnlen(da, sizeof da));
  const std::string issued = std::to_string(platform::UnixSecondsNow());
  const std::string seal = SealValues(secret, kSealPurposeHandOver, {userId_, mandant_, mandantName_, date, issued});
  const std::pair<const char*, std::string> values[] = {
      {"Mandant", mandant_},
      {"MandantName", mandantName_},
      {"LevelGroup", std::string(g_levelgroup, strnlen(g_levelgroup, sizeof g_levelgroup))},
      {"UserName", std::string(g_UserName, strnlen(g_UserName, sizeof g_UserName))},
      {"UserNr", std::string(g_UserNr, strnlen(g_UserNr, sizeof g_UserNr))},
      {"UserDate", date},
      {"Issued", issued},
      {"Seal", seal},
      {"CurrentUser", userId_},  // last: a reader sees a hand-over only once it is whole
  };
  for (const auto& [name, value] : values)
    if (!WriteProfileValue(profile_, kSectionTemporary, name, value)) return false;
  return true;
}

CString CQVTApp::ReadRememberedUser() {
  const std::string id = profile_.GetString(kSectionUser, "CurrentUser", "");
  if (id.empty()) return {};
  const std::string mandant = profile_.GetString(kSectionUser, "Mandant", "");
  const std::string mandantName = profile_.GetString(kSectionUser, "MandantName", "");
  if (!SealMatches(InstallationSecret(false), kSealPurposeRemembered, {id, mandant, mandantName},
                   profile_.GetString(kSectionUser, "Seal", "")))
    return {};
  userId_ = id;
  SetExportedText(UserID, id.c_str());
  TakeProfileMandant(mandant, mandantName);
  return id;
}

bool CQVTApp::SaveRememberedUser() {
  const std::string secret = InstallationSecret(true);
  if (secret.empty()) {
    ShowKeyFileMissing();
    return false;
  }
  const std::string seal = SealValues(secret, kSealPurposeRemembered, {userId_, mandant_, mandantName_});
  return WriteProfileValue(profile_, kSectionUser, "Mandant", mandant_) &&
         WriteProfileValue(profile_, kSectionUser, "MandantName", mandantName_) &&
         WriteProfileValue(profile_, kSectionUser, "Seal", seal) &&
         WriteProfileValue(profile_, kSectionUser, "CurrentUser", userId_);
}

bool CQVTApp::ForgetRememberedUser() {
  return WriteProfileValue(profile_, kSectionUser, "CurrentUser", "") &&
         WriteProfileValue(profile_, kSectionUser, "Seal", "");
}

bool CQVTApp::RunLogon() {
  LogonForm form;
  form.mandant = mandant_;
  if (services_ == nullptr || !services_->RunLogon(form)) {
    SetExportedText(g_levelgroup, kNoRights);
    return false;
  }
  if (IsPlainMandantId(form.mandant)) mandant_ = form.mandant;
  SetIdentity(form.userId, form.name, form.userNumber, form.levels);
  SetExportedText(da, form.date.c_str());
  return true;
}

bool CQVTApp::DetermineUser() {
  const bool handedOver = !profile_.GetString(kSectionTemporary, "CurrentUser", "").empty();
  if (handedOver) {
    // The user's record is read in the handed-over client firm, whose user table it is.
    const CString id = ReadHandOver();
    if (!id.empty() && SelectMandant(mandant_) && ApplyUserRecord(id) == 0) return true;
    return RunLogon();
  }
  const CString remembered = ReadRememberedUser();
  if (!remembered.empty() && SelectMandant(mandant_) && ApplyUserRecord(remembered) == 0) {
    if (settings_.saveSettings != 0) return true;
    // Switched off since (perhaps on another computer): nobody is remembered any more.
    (void)ForgetRememberedUser();  // a failure has been shown
  }
  return RunLogon();
}
