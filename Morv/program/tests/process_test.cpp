// The built morv as a person starts it: in the demo installation with a file argument,
// under offscreen Qt (or on a private X display where keys are typed); SIGTERM closes it
// with exit code 0.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/box_echo.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"
#include "testsupport/said_run.h"
#include "testsupport/session_bus.h"
#include "testsupport/x_server.h"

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

// A document named to the designer (on its command line, as File > Open names it) that
// is a fifo, /dev/zero or a file of 300 MB: a box names the file and says what it is,
// nothing waits or fills the memory, and one SIGTERM ends the designer.
TEST(MorvProcessTest, AFifoADeviceOrAHugeFileAsADocumentIsRefusedInABoxNamingIt) {
  for (const testsupport::UnreadableName& name : testsupport::UnreadableNames()) {
    SCOPED_TRACE(name.what);
    testsupport::TempDir install;
    testsupport::TempDir profile;
    demo::WriteDemoInstallation(install.path());
    const std::string file = (fs::path(install.path()) / "Formular" / "X.FR").string();
    name.plant(file);
    platform::ProcessOptions options;
    options.working_folder = install.path();
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"XDG_CONFIG_HOME", profile.path()},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + profile.path() + "/kein-bus"},
                           testsupport::BoxEchoPreload()};
    testsupport::FifoReleaseGuard guard(file);
    const testsupport::SaidRun run = testsupport::RunUntilSaid({BuiltMorv(), "Formular/X.FR"}, options, name.reason,
                                                               testsupport::AfterSaying::kWaitsForSigterm);
    EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
    EXPECT_TRUE(run.said) << run.output;
    EXPECT_LT(run.peak_memory, testsupport::kRefusalMemoryBound);
    EXPECT_NE(run.output.find(std::string(testsupport::kBoxEchoPrefix) + "Fehler beim Laden"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Formular/X.FR"), std::string::npos) << run.output;
    EXPECT_TRUE(run.ended) << "one SIGTERM ends it";
  }
}

// Runs xdotool on the display and waits for it (its "--sync" waits for the window asked
// for); true when it succeeded within a minute. The lines it printed (window ids of a
// search) go to printed when asked for.
bool XdoTool(const std::string& display, const std::vector<std::string>& words, int* printed = nullptr) {
  std::vector<std::string> argv{testsupport::FindProgram("xdotool")};
  argv.insert(argv.end(), words.begin(), words.end());
  platform::ProcessOptions options;
  options.environment = {{"DISPLAY", display}};
  options.pipe_output = true;
  std::optional<platform::ChildProcess> tool = platform::ChildProcess::Start(argv, options);
  if (!tool.has_value()) return false;
  int lines = 0;
  for (std::string line; tool->ReadOutputLine(&line);) ++lines;
  if (printed != nullptr) *printed = lines;
  if (tool->Wait(platform::Milliseconds(60000)) == platform::WaitResult::kTimedOut) {
    (void)tool->Kill();
    tool->Wait();
    return false;
  }
  return tool->ExitCode() == 0;
}

// Fault guarded: the designer had no window for the boxes of its documents and source
// editor, so a search term not found was a line on the standard error stream that
// nobody saw.
TEST(MorvProcessTest, ASearchTermNotFoundIsSaidInABoxOnTheScreen) {
  if (testsupport::PrivateXServer::Program().empty() || testsupport::FindProgram("xdotool").empty())
    GTEST_SKIP() << "Xvfb or xdotool missing: keys are typed into the designer on a display of its own";
  testsupport::PrivateXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  testsupport::TempDir install;
  testsupport::TempDir profile;
  demo::WriteDemoInstallation(install.path());
  fs::create_directories(fs::path(profile.path()) / "qvt");
  {
    std::ofstream settings(fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini");
    settings << "[MORV]\nDocTypes=FR,BR,DV\n";
    std::ofstream source(fs::path(install.path()) / "fehler.dv", std::ios::binary);
    source << "VOID MacMain()\r\n{\r\n  PRINT 1;\r\n}\r\n";
  }
  platform::ProcessOptions options;
  options.working_folder = install.path();
  options.environment = {{"QT_QPA_PLATFORM", "xcb"},
                         {"DISPLAY", server.Display()},
                         {"XDG_CONFIG_HOME", profile.path()},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + profile.path() + "/kein-bus"}};
  options.pipe_output = true;
  options.error_to_output = true;
  std::optional<platform::ChildProcess> morv =
      platform::ChildProcess::Start(testsupport::TiedToThisProcess({BuiltMorv(), "fehler.dv"}), options);
  ASSERT_TRUE(morv.has_value());
  // The designer notes the source among its recent files once its window is open.
  const fs::path written = fs::path(profile.path()) / "qvt" / "Q.V.T.-Software.ini";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto noted = [&written] {
    std::ifstream in(written);
    return std::string(std::istreambuf_iterator<char>(in), {}).find("fehler.dv") != std::string::npos;
  };
  while (!noted() && std::chrono::steady_clock::now() < deadline && !morv->Ended())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(noted());
  const std::string display = server.Display();
  // The source's window fills the frame's upper left: a click there gives it the keys.
  EXPECT_TRUE(XdoTool(display, {"search", "--sync", "--onlyvisible", "--name", "^Q\\.V\\.T\\.-System", "mousemove",
                                "--window", "%1", "200", "250", "click", "1"}));
  EXPECT_TRUE(XdoTool(display, {"key", "ctrl+f"}));
  EXPECT_TRUE(XdoTool(display, {"search", "--sync", "--onlyvisible", "--name", "^Suchen$"}));
  EXPECT_TRUE(XdoTool(display, {"type", "gibtsnicht"}));
  EXPECT_TRUE(XdoTool(display, {"key", "Return"}));
  // The box is a window of the program beside its frame (it has no title to find it by).
  int windows = 0;
  const auto boxDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (windows < 2 && std::chrono::steady_clock::now() < boxDeadline &&
         XdoTool(display, {"search", "--onlyvisible", "--classname", "^morv$"}, &windows)) {
  }
  EXPECT_EQ(windows, 2) << "the box did not show";
  ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
  std::string said;
  for (std::string line; morv->ReadOutputLine(&line);) said += line + "\n";
  ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(said.find("wurde nicht gefunden"), std::string::npos) << said;
}

// Counts the designer's windows on the screen until there are `wanted` (a menu that drops
// down is a window of its own) or a minute has passed; answers the last count.
int VisibleDesignerWindows(const std::string& display, int wanted) {
  int windows = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (windows != wanted && std::chrono::steady_clock::now() < deadline &&
         XdoTool(display, {"search", "--onlyvisible", "--classname", "^morv$"}, &windows)) {
  }
  return windows;
}

// Fault guarded: on a desktop that shows the programs' menus outside their windows (an
// application menu registrar on the session bus), the designer's menu bar was hidden and
// its menus handed over to the desktop. They stay in the frame there too, dropped down by
// the mouse and by Alt with the letter.
TEST(MorvProcessTest, TheMenusDropDownInTheFrameWhereTheDesktopCouldShowThemElsewhere) {
  if (testsupport::PrivateXServer::Program().empty() || testsupport::FindProgram("xdotool").empty())
    GTEST_SKIP() << "Xvfb or xdotool missing: the menus are opened on a display of its own";
  testsupport::PrivateXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  testsupport::PrivateSessionBus session;
  ASSERT_FALSE(session.Address().empty()) << "dbus-daemon did not start";
  // Named after its bus: a connection's name stands for the connection in the whole process.
  const QString address = QString::fromStdString(session.Address());
  QDBusConnection desktop = QDBusConnection::connectToBus(address, "menu-desktop " + address);
  ASSERT_TRUE(desktop.isConnected());
  ASSERT_TRUE(desktop.registerService(QStringLiteral("com.canonical.AppMenu.Registrar")));
  testsupport::TempDir install;
  testsupport::TempDir profile;
  demo::WriteDemoInstallation(install.path());
  platform::ProcessOptions options;
  options.working_folder = install.path();
  options.environment = {{"QT_QPA_PLATFORM", "xcb"},
                         {"DISPLAY", server.Display()},
                         {"XDG_CONFIG_HOME", profile.path()},
                         session.Environment()};
  std::optional<platform::ChildProcess> morv =
      platform::ChildProcess::Start(testsupport::TiedToThisProcess({BuiltMorv()}), options);
  ASSERT_TRUE(morv.has_value());
  const std::string display = server.Display();
  // "&Datei" is the menu bar's first entry, at the frame's upper left.
  EXPECT_TRUE(XdoTool(display, {"search", "--sync", "--onlyvisible", "--name", "^Q\\.V\\.T\\.-System", "mousemove",
                                "--window", "%1", "20", "10", "click", "1"}));
  EXPECT_EQ(VisibleDesignerWindows(display, 2), 2) << "the mouse dropped no menu down";
  EXPECT_TRUE(XdoTool(display, {"key", "Escape"}));
  EXPECT_EQ(VisibleDesignerWindows(display, 1), 1) << "the menu did not close";
  EXPECT_TRUE(XdoTool(display, {"key", "alt+d"}));
  EXPECT_EQ(VisibleDesignerWindows(display, 2), 2) << "Alt+D dropped no menu down";
  ASSERT_EQ(::kill(morv->Id(), SIGTERM), 0);
  ASSERT_EQ(morv->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(morv->ExitCode(), 0);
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
