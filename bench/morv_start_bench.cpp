// How long the designer morv takes from its start until its main window is on the screen,
// beside the smallest Qt 6 window program (qt_minimal_window) empty and with one label
// (the yardstick of the aim: a window with text needs the font database, as the
// designer's does). morv starts in a demo installation with an empty profile, and a
// private session bus is there for all three programs, as on a desktop: morv offers its
// automation on it at every start. All run on a private Xvfb; rounds alternate between
// the programs so a busy machine slows them alike; the medians and the ratios are printed,
// of the wall time and of the processor time the program's threads had used by then.
//
//   morv_start_bench [ROUNDS [MORV]]
// MORV is another build of the program to time in morv's place (beside the libraries of
// this build), to compare two builds on the same machine at the same time.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/window_start_timing.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/session_bus.h"
#include "testsupport/x_server.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  // The X server and the bus are started through this program (tied to it, so they end
  // with the bench).
  if (const int child = testsupport::MaybeRunChild(argc, argv); child >= 0) return child;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path programs = fs::canonical("/proc/self/exe").parent_path();
  testsupport::PrivateXServer server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "morv_start_bench: Xvfb did not start (is it installed?)\n");
    return 1;
  }
  testsupport::PrivateSessionBus bus;
  if (bus.Address().empty()) {
    std::fprintf(stderr, "morv_start_bench: dbus-daemon did not start (is it installed?)\n");
    return 1;
  }
  const fs::path folder = fs::temp_directory_path() / ("morv_start_bench." + std::to_string(::getpid()));
  fs::create_directories(folder / "home");
  auto writer = platform::ChildProcess::Start({(programs / "demo_installation").string(), (folder / "demo").string()});
  if (!writer.has_value() || writer->Wait() != platform::WaitResult::kSignalled || writer->ExitCode() != 0) {
    std::fprintf(stderr, "morv_start_bench: demo_installation failed\n");
    return 1;
  }
  platform::ProcessOptions options;
  options.environment = {{"HOME", (folder / "home").string()},
                         {"XDG_CONFIG_HOME", (folder / "home" / ".config").string()},
                         bus.Environment()};
  // The designer is started in the installation's folder.
  platform::ProcessOptions in_installation = options;
  in_installation.working_folder = (folder / "demo").string();
  const fs::path program = argc > 2 ? fs::absolute(argv[2]) : programs / "morv";
  const std::vector<std::string> morv = {program.string()};
  const std::vector<std::string> minimal = {(programs / "qt_minimal_window").string()};
  const std::vector<std::string> labelled = {(programs / "qt_minimal_window").string(), "label"};

  xcb_connection_t* connection = startbench::WatchRootWindow(server.Display());
  if (connection == nullptr) {
    std::fprintf(stderr, "morv_start_bench: cannot connect to the X server %s\n", server.Display().c_str());
    return 1;
  }
  const bool shown = startbench::CompareStarts(
      connection, server.Display(), {"morv", "morv (main window)", morv, in_installation, "Q.V.T.-System 51/2"},
      options, minimal, labelled, rounds, /*aim_on_label=*/true);
  xcb_disconnect(connection);
  fs::remove_all(folder);
  if (!shown) {
    std::fprintf(stderr, "morv_start_bench: a window did not appear within 30 s\n");
    return 1;
  }
  return 0;
}
