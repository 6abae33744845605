// The shell tests' fixtures.
#include "Qvt/tests/shell_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/base/environment.h"

namespace shelltest {

// The old value is saved in the initializer, before the body redirects XDG_CONFIG_HOME to this
// object's own folder. A scope must therefore exist before the code under test looks up its
// profile.
ProfileScope::ProfileScope() : saved_(platform::EnvironmentVariable("XDG_CONFIG_HOME")) {
  EXPECT_TRUE(platform::SetEnvironmentVariable("XDG_CONFIG_HOME", dir_.path()));
}

ProfileScope::~ProfileScope() { EXPECT_TRUE(platform::SetEnvironmentVariable("XDG_CONFIG_HOME", saved_)); }

// Each call uses up one scripted reply. The client firm asked for is recorded first, since a reply
// overwrites the form. An empty reply stands for a cancelled logon and leaves the form untouched,
// while a call with no reply left fails the test.
bool ScriptedServices::RunLogon(LogonForm& form) {
  logonMandants.push_back(form.mandant);
  if (logonReplies.empty()) {
    ADD_FAILURE() << "unexpected logon";
    return false;
  }
  // Copied, because pop_front destroys the element that front refers to.
  const std::optional<LogonForm> reply = logonReplies.front();
  logonReplies.pop_front();
  if (!reply) return false;
  form = *reply;
  return true;
}

// An empty string still counts as clipboard text; only an unset value returns false.
bool ScriptedServices::GetClipboardText(CString& text) {
  if (!clipboard) return false;
  text = *clipboard;
  return true;
}

// Without a selection the earlier clipboard content stays.
void ScriptedServices::CopyFocusSelection() {
  if (focusSelection) clipboard = focusSelection;
}

void RecordedErrors::ShowError(const QVTError& error) { texts.push_back(error.ErrorText().GetData()); }

// The last two numbers are ussavesettings and usstatusbar: "ute" has 1 and 0, "max" 0 and 1.
const ExtraUser kExtraUsers[2] = {
    {"ute", "Ute Anders", "1234567890", "7", 1, 0, "Ute Sachbearb"},
    {"max", "Max Muster", "5555555555", "8", 0, 1, "Max Sachbearb"},
};

ShellInstallation::ShellInstallation(TableMode mode) {
  demo::WriteDemoInstallation(dir_.path());
  {
    // The block ends the mask's life before the map is cleared and the session starts.
    QVTMask mask(0, nullptr);
    mask.Open("US", "", false);
    for (const ExtraUser& user : kExtraUsers) {
      mask.Invalidate();
      *mask.FieldLink("usid") = user.id;
      *mask.FieldLink("usname") = user.name;
      *mask.FieldLink("uslevel") = user.levels;
      *mask.FieldLink("ususernr") = user.number;
      *mask.FieldLink("ussavesettings") = user.saveSettings;
      *mask.FieldLink("usstatusbar") = user.statusBar;
      *mask.FieldLink("ussachbearb") = user.clerk;
      mask.Write();
    }
  }
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "12");
  WriteFile(dir_.path() + "/12/MANDANT.TXT", "Zw\xF6lf AG\r\nzweite Zeile\r\n");
  ClearDBMap();
  session_ = std::make_unique<TableModeSession>(mode, dir_.path());
  if (session_->IsServer()) {
    // Relative to the server's root, which is the main folder.
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "Formular\\");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "Mandant0\\");
  }
}

ShellInstallation::~ShellInstallation() {
  // The session ends first; the folder, a member, outlives this body.
  session_.reset();
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps "\r\n" as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace shelltest
