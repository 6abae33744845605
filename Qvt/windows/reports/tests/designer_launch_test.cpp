// The Format button's hand-off to the designer, with a stand-in designer (a shell script
// that keeps its arguments and the profile it saw): "DocTypes" is "BR" while it runs and
// as before afterwards, the list reloads only after a normal end, without blocking, and a
// designer that cannot start shows its message.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/windows/reports/designer_launch.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/profile.h"
#include "platform/tests/profile_fixture.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

class ShownErrors : public MaskUi {
 public:
  ShownErrors() : previous_(SetMaskUi(this)) {}
  ~ShownErrors() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override { shown.push_back(error.ErrorText().GetData()); }
  std::vector<std::string> shown;

 private:
  MaskUi* previous_;
};

class DesignerLaunchTest : public platform::ProfileTest {
 protected:
  DesignerLaunchTest() { qvtwin::testing::EnsureGuiApplication(); }

  // A designer that writes its argument and the designer's profile to seen, then ends
  // with exitCode.
  std::string Designer(int exitCode) {
    const std::string script = dir_.path() + "/morv";
    std::ofstream out(script, std::ios::trunc);
    out << "#!/bin/sh\n{ echo \"$1\"; cat \"" << platform::Profile(DesignerLaunch::kProfileKey).FilePath()
        << "\"; } > \"" << Seen() << "\"\nexit " << exitCode << "\n";
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
  std::string Seen() const { return dir_.path() + "/seen.txt"; }
  static std::string DocTypes() {
    return platform::Profile(DesignerLaunch::kProfileKey).GetString("MORV", "DocTypes", "-");
  }
};

TEST_F(DesignerLaunchTest, TheDesignerSeesBrAndTheListReloadsAfterANormalEnd) {
  ASSERT_TRUE(platform::Profile(DesignerLaunch::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR"));
  for (const int exitCode : {0, 1}) {
    DesignerLaunch launch(Designer(exitCode));
    int reloads = 0;
    ASSERT_TRUE(launch.Start("/tmp/bk.br", [&] { ++reloads; }));
    EXPECT_TRUE(launch.Running());  // Start came back at once
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !launch.Running(); }, 20s));
    EXPECT_EQ(reloads, exitCode == 0 ? 1 : 0);
    EXPECT_EQ(DocTypes(), "FR,BR");
    std::ifstream seen(Seen());
    const std::string text((std::istreambuf_iterator<char>(seen)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("/tmp/bk.br\n", 0), 0u) << text;
    EXPECT_NE(text.find("DocTypes=BR"), std::string::npos) << text;
  }
}

TEST_F(DesignerLaunchTest, ADesignerThatCannotStartShowsItsMessage) {
  ShownErrors errors;
  DesignerLaunch launch(dir_.path() + "/fehlt/morv");
  bool reloaded = false;
  EXPECT_FALSE(launch.Start("/tmp/bk.br", [&] { reloaded = true; }));
  EXPECT_FALSE(launch.Running());
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(errors.shown, std::vector<std::string>{"Kann Morv nicht ausf\xFChren"});
  EXPECT_EQ(DocTypes(), "");
}

}  // namespace
