// The built program as a desktop starts and ends it: on a demo installation under the
// offscreen platform with a hand-over on its inherited descriptor, ended by SIGTERM
// without a question.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Qvt/program/tests/program_fixture.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "testsupport/box_echo.h"
#include "testsupport/hostile_names.h"
#include "testsupport/said_run.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramProcess, AHandedOverUserStartsAndSigtermEndsTheProgramCleanly) {
  programtest::DemoInstallation installation;
  HandOverChannel channel = installation.MakeHandOver("demo");
  platform::ProcessOptions options;
  options.working_folder = installation.Folder();
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                         {"XDG_CONFIG_HOME", installation.ProfileHome()},
                         {kHandOverVariable, std::to_string(platform::kHandedDescriptor)}};
  options.handed_descriptor = channel.Descriptor();
  auto qvt = platform::ChildProcess::Start({QVT_PROGRAM_BINARY}, options);
  ASSERT_TRUE(qvt);
  // The hand-over is taken once the program has read it (this copy of the channel sees
  // it gone).
  const auto waiting = [&] {
    int left = 0;
    return ::ioctl(channel.Descriptor(), FIONREAD, &left) == 0 && left > 0;
  };
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (waiting() && std::chrono::steady_clock::now() < deadline)
    ASSERT_EQ(qvt->Wait(platform::Milliseconds(20)), platform::WaitResult::kTimedOut) << "ended before its hand-over";
  ASSERT_FALSE(waiting());
  ASSERT_TRUE(installation.ProfileValue("Temporary", "QVTWinSize").empty());
  ASSERT_EQ(::kill(qvt->Id(), SIGTERM), 0);
  ASSERT_EQ(qvt->Wait(platform::Milliseconds(30000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(qvt->ExitCode(), 0);
  EXPECT_EQ(installation.ProfileValue("Temporary", "QVTWinSize"), "1");
}

// Client firm ids on the command line that name neither a plain folder of the installation
// nor a folder by its full path (a relative way out of it, nothing, an id of 100 KB): each
// is refused with a message,
// and the one SIGTERM a desktop session sends ends the program while the message shows.
TEST(ProgramProcess, HostileClientFirmIdsAreRefusedAndOneSigtermEndsTheProgram) {
  programtest::DemoInstallation installation;
  const std::string log = installation.Folder() + "/fehler.log";
  const std::string ids[] = {"..\\..\\etc", "Mandant0/../..", "", std::string(100 * 1024, '7')};
  for (const std::string& id : ids) {
    SCOPED_TRACE(id.substr(0, 20));
    std::filesystem::remove(log);
    platform::ProcessOptions options;
    options.working_folder = installation.Folder();
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", installation.ProfileHome()}};
    // The program's log (standard error) into a file; exec keeps the pid the signal goes to.
    auto qvt = platform::ChildProcess::Start(
        {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", QVT_PROGRAM_BINARY, "/M:" + id, log}, options);
    ASSERT_TRUE(qvt);
    const auto logged = [&] {
      std::ifstream in(log);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return text.find("ist ung\xC3\xBCltig") != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!logged() && std::chrono::steady_clock::now() < deadline)
      ASSERT_EQ(qvt->Wait(platform::Milliseconds(20)), platform::WaitResult::kTimedOut) << "ended without its message";
    ASSERT_TRUE(logged());
    ASSERT_EQ(::kill(qvt->Id(), SIGTERM), 0);
    ASSERT_EQ(qvt->Wait(platform::Milliseconds(30000)), platform::WaitResult::kSignalled) << "one SIGTERM ends it";
    EXPECT_NE(qvt->ExitCode(), 0) << "a start that was refused";
  }
}

// What the installation names to the program and a person may replace: the configuration
// "QVTCONF", the application list's definition "AA.DB" and the users' "US.DB", read after
// the logon. A fifo, /dev/zero or a file of 300 MB there is refused with a message naming
// it, nothing waits or fills the memory, and the one SIGTERM a desktop session sends ends
// the program.
TEST(ProgramProcess, AFifoADeviceOrAHugeFileNamedByTheInstallationIsRefusedNamingIt) {
  for (const char* place : {"QVTCONF", "Formular/AA.DB", "Formular/US.DB"}) {
    for (const testsupport::UnreadableName& name : testsupport::UnreadableNames()) {
      SCOPED_TRACE(std::string(place) + ": " + name.what);
      programtest::DemoInstallation installation;
      // The hand-over is made from the files as they were.
      HandOverChannel channel = installation.MakeHandOver("demo");
      const std::string file = installation.Folder() + "/" + place;
      std::filesystem::remove(file);
      name.plant(file);
      platform::ProcessOptions options;
      options.working_folder = installation.Folder();
      options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                             {"XDG_CONFIG_HOME", installation.ProfileHome()},
                             {kHandOverVariable, std::to_string(platform::kHandedDescriptor)},
                             testsupport::BoxEchoPreload()};
      options.handed_descriptor = channel.Descriptor();
      testsupport::FifoReleaseGuard guard(file);
      const testsupport::SaidRun run = testsupport::RunUntilSaid({QVT_PROGRAM_BINARY}, options, name.reason,
                                                                 testsupport::AfterSaying::kWaitsForSigterm);
      EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
      EXPECT_TRUE(run.said) << run.output;
      EXPECT_LT(run.peak_memory, testsupport::kRefusalMemoryBound);
      EXPECT_NE(run.output.find(place), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("Reorganisation"), std::string::npos) << run.output;
      EXPECT_TRUE(run.ended) << "one SIGTERM ends it";
    }
  }
}

}  // namespace
