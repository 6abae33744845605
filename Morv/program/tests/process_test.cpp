// The built morv as a person starts it: in the demo installation with a file argument,
// under offscreen Qt; SIGTERM closes it with exit code 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"

namespace {

namespace fs = std::filesystem;

std::string BuiltMorv() { return (fs::path(testsupport::SelfPath()).parent_path() / "morv").string(); }

// Without a session bus the designer says so once and goes on.
TEST(MorvProcessTest, StartsOnTheDemoInstallationWithAFileAndEndsOnSigterm) {
  testsupport::TempDir install;
  testsupport::TempDir profile;
  demo::WriteDemoInstallation(install.path());
  platform::ProcessOptions options;
  options.working_folder = install.path();
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                         {"XDG_CONFIG_HOME", profile.path()},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + profile.path() + "/kein-bus"}};
  options.pipe_output = true;
  options.error_to_output = true;
  std::optional<platform::ChildProcess> morv =
      platform::ChildProcess::Start(testsupport::TiedToThisProcess({BuiltMorv(), "Formular/BK.FR"}), options);
  ASSERT_TRUE(morv.has_value());
  // The designer writes its default templates into its fresh profile while it starts,
  // after it has taken the stop signals over.
  const fs::path written = fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(written) && std::chrono::steady_clock::now() < deadline && !morv->Ended())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(written));
  // The automation is offered once the frame is on the screen; without a bus that is said.
  int said = 0;
  for (std::string line; said == 0 && morv->ReadOutputLine(&line);)
    said += line.find("Sitzungsbus nicht erreichbar") != std::string::npos;
  ASSERT_EQ(said, 1);
  ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
  for (std::string line; morv->ReadOutputLine(&line);) said += line.find("Sitzungsbus nicht erreichbar") != std::string::npos;
  ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(morv->ExitCode(), 0);
  EXPECT_EQ(said, 1);
}

// A damaged file makes the start show its error box; SIGTERM while it shows ends the
// designer all the same.
TEST(MorvProcessTest, SigtermEndsTheDesignerWhileItsStartUpErrorBoxShows) {
  testsupport::TempDir install;
  testsupport::TempDir profile;
  demo::WriteDemoInstallation(install.path());
  {
    std::ofstream damaged(fs::path(install.path()) / "Formular" / "KAPUTT.FR", std::ios::binary);
    damaged << "kein Formular";
  }
  platform::ProcessOptions options;
  options.working_folder = install.path();
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", profile.path()}};
  std::optional<platform::ChildProcess> morv =
      platform::ChildProcess::Start(testsupport::TiedToThisProcess({BuiltMorv(), "Formular/KAPUTT.FR"}), options);
  ASSERT_TRUE(morv.has_value());
  const fs::path written = fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(written) && std::chrono::steady_clock::now() < deadline && !morv->Ended())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(written));
  ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
  ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(morv->ExitCode(), 0);
}

// A project file "VERSION.MPJ" or a configuration "QVTCONF" that is a fifo, a device, a
// folder or a link to a fifo holds the start up nowhere, and one SIGTERM ends the
// designer whatever it shows then.
TEST(MorvProcessTest, HostileProjectOrConfigurationFilesAndOneSigtermEndTheDesigner) {
  for (const char* name : {"VERSION.MPJ", "QVTCONF"}) {
    for (const testsupport::HostileName& hostile : testsupport::HostileNames()) {
      SCOPED_TRACE(std::string(name) + ": " + hostile.what);
      testsupport::TempDir install;
      testsupport::TempDir profile;
      demo::WriteDemoInstallation(install.path());
      const std::string file = (fs::path(install.path()) / name).string();
      testsupport::RemoveHostileName(file);
      hostile.plant(file);
      platform::ProcessOptions options;
      options.working_folder = install.path();
      options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", profile.path()}};
      std::optional<platform::ChildProcess> morv =
          platform::ChildProcess::Start(testsupport::TiedToThisProcess({BuiltMorv(), "Formular/BK.FR"}), options);
      ASSERT_TRUE(morv.has_value());
      const fs::path written = fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini";
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool ended = false;
      while (!ended && !fs::exists(written) && std::chrono::steady_clock::now() < deadline)
        ended = morv->Wait(platform::Milliseconds(20)) != platform::WaitResult::kTimedOut;
      ASSERT_TRUE(ended || fs::exists(written)) << "the start was held up";
      if (!ended) {
        ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
        ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled) << "one SIGTERM ends it";
      }
      testsupport::RemoveHostileName(file);
    }
  }
}

TEST(MorvProcessTest, HelpDescribesTheCall) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> morv = platform::ChildProcess::Start({BuiltMorv(), "--help"}, options);
  ASSERT_TRUE(morv.has_value());
  std::string line;
  ASSERT_TRUE(morv->ReadOutputLine(&line));
  EXPECT_EQ(line, "Aufruf: morv [DATEI...]");
  while (morv->ReadOutputLine(&line)) {
  }
  morv->Wait();
  EXPECT_EQ(morv->ExitCode(), 0);
}

}  // namespace
