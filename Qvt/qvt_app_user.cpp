// Who works with the program: the hand-over of the program that started it (hand_over.h),
// believed only with the token of a logon there (logon_token.h), the user remembered from the last run for this account, or the logon dialog.

#include <cstring>
#include <string>
#include <utility>

#include "Qvt/hand_over.h"
#include "Qvt/logon_token.h"
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/program_globals.h"
#include "platform/files/native_name.h"
#include "platform/processes/process_identity.h"

namespace {

// Writes one value; a failure is shown and answered false.
bool WriteProfileValue(const platform::Profile& profile, const char* section, const char* name,
                       const std::string& value) {
  if (profile.WriteString(section, name, value)) return true;
  ShowErrorDialog(("Profil " + profile.FilePath() + " kann nicht geschrieben werden").c_str());
  return false;
}

// A file or folder only the account can have written: its own, no link, and writable
// by nobody else.
bool OnlyAccountWrites(const std::string& path, uid_t account, bool folder) {
  const platform::NativeNameFacts facts = platform::LookAtNativeName(path);
  const bool kind = facts.kind == (folder ? platform::NativeKind::kFolder : platform::NativeKind::kPlainFile);
  return kind && facts.owner == account && !facts.others_may_write;
}

bool ProfileOnlyAccountWrites(const platform::Profile& profile, uid_t account) {
  const std::string file = profile.FilePath();
  const std::size_t slash = file.rfind('/');
  if (file.empty() || slash == std::string::npos) return false;
  return OnlyAccountWrites(file, account, false) && OnlyAccountWrites(file.substr(0, slash), account, true);
}

}  // namespace

void CQVTApp::TakeProfileMandant(const std::string& id, const std::string& name) {
  if (!IsUsableMandantId(id)) return;
  mandant_ = id;
  mandantName_ = name;
}

CString CQVTApp::ReadHandOver() {
  const std::optional<HandOverValues> handed = TakeHandOver(platform::ThisAccount());
  // Without the proof of a logon in the handing program, a hand-over names nobody.
  if (!handed || !SpendLogonToken(handed->token, handed->userId, handed->issuer)) return {};
  userId_ = handed->userId;
  SetExportedText(UserID, handed->userId.c_str());
  TakeProfileMandant(handed->mandant, handed->mandantName);
  // A hand-over without a working date leaves the day's date the start set: a program
  // never works on no date.
  if (!handed->date.empty()) SetExportedText(da, handed->date.c_str());
  return handed->userId;
}

HandOverChannel CQVTApp::WriteHandOver() const {
  // Only a program whose user is known can prove a logon.
  if (userId_.empty()) return {};
  const std::optional<std::string> token = MakeLogonToken(userId_);
  if (!token) return {};
  HandOverChannel channel = MakeHandOver({userId_, mandant_, mandantName_, ExportedTextOf(da), *token});
  if (!channel.Valid()) DropLogonToken(*token);
  return channel;
}

CString CQVTApp::ReadRememberedUser() {
  const std::string id = profile_.GetString(kSectionUser, "CurrentUser", "");
  if (id.empty()) return {};
  // Believed only for the account that remembered it, from a profile only it writes.
  const uid_t account = platform::ThisAccount();
  if (profile_.GetString(kSectionUser, kRememberedAccountValue, "") != std::to_string(account) ||
      !ProfileOnlyAccountWrites(profile_, account))
    return {};
  userId_ = id;
  SetExportedText(UserID, id.c_str());
  TakeProfileMandant(profile_.GetString(kSectionUser, "Mandant", ""),
                     profile_.GetString(kSectionUser, "MandantName", ""));
  return id;
}

bool CQVTApp::SaveRememberedUser() {
  return WriteProfileValue(profile_, kSectionUser, "Mandant", mandant_) &&
         WriteProfileValue(profile_, kSectionUser, "MandantName", mandantName_) &&
         WriteProfileValue(profile_, kSectionUser, kRememberedAccountValue, std::to_string(platform::ThisAccount())) &&
         WriteProfileValue(profile_, kSectionUser, "CurrentUser", userId_);
}

bool CQVTApp::ForgetRememberedUser() {
  return WriteProfileValue(profile_, kSectionUser, "CurrentUser", "");
}

bool CQVTApp::RunLogon() {
  LogonForm form;
  form.mandant = mandant_;
  if (services_ == nullptr || !services_->RunLogon(form)) {
    SetExportedText(g_levelgroup, kNoRights);
    return false;
  }
  if (IsUsableMandantId(form.mandant)) mandant_ = form.mandant;
  SetIdentity(form.userId, form.name, form.userNumber, form.levels);
  SetExportedText(da, form.date.c_str());
  return true;
}

bool CQVTApp::DetermineUser() {
  if (HandOverOffered()) {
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
