/*
 * Moves the process into a freshly written demo installation and puts it back afterwards. The
 * current folder and XDG_CONFIG_HOME belong to the whole process, so the constructor remembers
 * both before it redirects them and the destructor restores both. A derived fixture's SetUp runs
 * in between and can edit the installed users.
 */
#include "Morv/program/tests/program_fixture.h"

#include <cstdlib>
#include <fstream>

#include "Qvtappl/app/user_info.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/testing/gui_app.h"

namespace morvprogtest {

InstallationTest::InstallationTest() {
  qvtwin::testing::EnsureGuiApplication();
  savedFolder_ = std::filesystem::current_path();
  // The value is copied at once because the setenv below may invalidate the pointer. hadProfile_
  // keeps an unset variable apart from an empty one.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    savedProfile_ = old;
    hadProfile_ = true;
  }
  ::setenv("XDG_CONFIG_HOME", profile_.path().c_str(), 1);
  demo::WriteDemoInstallation(install_.path());
  std::filesystem::current_path(install_.path());
}

InstallationTest::~InstallationTest() {
  std::filesystem::current_path(savedFolder_);
  if (hadProfile_) {
    ::setenv("XDG_CONFIG_HOME", savedProfile_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

void InstallationTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void InstallationTest::Screenshot(QWidget& widget, const std::string& name) const {
  // After the picture the current folder is the installation again, whatever it was before.
  std::filesystem::current_path(savedFolder_);
  qvtwin::testing::SaveScreenshot(widget, name);
  std::filesystem::current_path(install_.path());
}

void QuietDemoTest::SetUp() {
  demo::UseInstallation(Folder());
  for (const char* user : {"demo", "gast"}) {
    CUserInfo users;
    ASSERT_EQ(users.Read(user), 0) << user;
    *users.mask->FieldLink("usconfirmexit") = "0";
    *users.mask->FieldLink("uspreview") = "0";
    users.Write();
  }
}

}  // namespace morvprogtest
