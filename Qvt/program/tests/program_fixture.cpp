#include "Qvt/program/tests/program_fixture.h"

#include <cstdlib>

#include "Qvt/qvt_app.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/profile.h"

namespace programtest {

DemoInstallation::DemoInstallation() : savedFolder_(std::filesystem::current_path()) {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedHome_ = old;
  setenv("XDG_CONFIG_HOME", profile_.path().c_str(), 1);
  demo::WriteDemoInstallation(folder_.path());
}

DemoInstallation::~DemoInstallation() {
  std::error_code ignored;
  std::filesystem::current_path(savedFolder_, ignored);
  if (savedHome_) {
    setenv("XDG_CONFIG_HOME", savedHome_->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

std::string DemoInstallation::ProfileValue(const char* section, const char* name) const {
  return platform::Profile(kProfileKey).GetString(section, name, "");
}

void DemoInstallation::WriteHandOver(const char* userId) {
  demo::UseInstallation(folder_.path());
  CQVTApp predecessor;
  if (!predecessor.SelectMandant("0") || predecessor.ApplyUserRecord(userId) != 0 || !predecessor.WriteHandOver())
    throw std::runtime_error("no hand-over");
}

void DemoInstallation::SetUserField(const char* userId, const char* field, const char* value) {
  demo::UseInstallation(folder_.path());
  CUserInfo users;
  if (users.Read(userId) != 0) throw std::runtime_error("no such user");
  *users.mask->FieldLink(field) = value;
  users.Write();
}

}  // namespace programtest
