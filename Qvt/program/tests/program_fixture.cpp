#include "Qvt/program/tests/program_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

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
  // The demo's users as shipped, with the print preview and the question before the
  // program ends: a test that needs another setting sets it itself.
  demo::WriteDemoInstallation(folder_.path());
}

DemoInstallation::~DemoInstallation() {
  // A hand-over nobody took: the program closes the ones it takes.
  if (offeredHandOver_ >= 0 && HandOverOffered()) {
    unsetenv(kHandOverVariable);
    close(offeredHandOver_);
  }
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

HandOverChannel DemoInstallation::MakeHandOver(const char* userId) {
  demo::UseInstallation(folder_.path());
  CQVTApp predecessor;
  if (!predecessor.SelectMandant("0") || predecessor.ApplyUserRecord(userId) != 0)
    throw std::runtime_error("no hand-over");
  HandOverChannel channel = predecessor.WriteHandOver();
  if (!channel.Valid()) throw std::runtime_error("no hand-over");
  return channel;
}

void DemoInstallation::WriteHandOver(const char* userId) {
  HandOverChannel channel = MakeHandOver(userId);
  if (offeredHandOver_ >= 0 && HandOverOffered()) close(offeredHandOver_);
  // Given up to the program, which closes it when it takes the hand-over.
  offeredHandOver_ = dup(channel.Descriptor());
  setenv(kHandOverVariable, std::to_string(offeredHandOver_).c_str(), 1);
}

void DemoInstallation::SetUserField(const char* userId, const char* field, const char* value) {
  demo::UseInstallation(folder_.path());
  CUserInfo users;
  if (users.Read(userId) != 0) throw std::runtime_error("no such user");
  *users.mask->FieldLink(field) = value;
  users.Write();
}

}  // namespace programtest
