// How long qvt takes from its start until its logon window is on the screen, beside the
// smallest Qt 6 window program (qt_minimal_window: an empty window, the yardstick of the
// aim) and the same with one label (the font database a window with text needs, as the
// logon does). All run on a private Xvfb; the bench watches the root window for the first
// top-level window mapped with the expected title, which is the moment a user would see
// it. Rounds alternate between the programs so a busy machine slows them alike; the
// medians and the ratios are printed, of the wall time and of the processor time the
// program's threads had used by then (which a machine busy with other work changes far
// less than the wall time).
//
//   qvt_start_bench [ROUNDS [QVT]]
// QVT is another build of the program to time in qvt's place (beside the libraries of this
// build), to compare two builds on the same machine at the same time.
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
#include "testsupport/x_server.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  // The X server is started through this program (tied to it, so it ends with the bench).
  if (const int child = testsupport::MaybeRunChild(argc, argv); child >= 0) return child;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path programs = fs::canonical("/proc/self/exe").parent_path();
  testsupport::PrivateXServer server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "qvt_start_bench: Xvfb did not start (is it installed?)\n");
    return 1;
  }
  // A demo installation and an empty profile, so qvt asks for a logon as on first use.
  const fs::path folder = fs::temp_directory_path() / ("qvt_start_bench." + std::to_string(::getpid()));
  fs::create_directories(folder / "home");
  auto writer = platform::ChildProcess::Start({(programs / "demo_installation").string(), (folder / "demo").string()});
  if (!writer.has_value() || writer->Wait() != platform::WaitResult::kSignalled || writer->ExitCode() != 0) {
    std::fprintf(stderr, "qvt_start_bench: demo_installation failed\n");
    return 1;
  }
  platform::ProcessOptions environment;
  environment.environment = {{"HOME", (folder / "home").string()},
                             {"XDG_CONFIG_HOME", (folder / "home" / ".config").string()}};
  const fs::path program = argc > 2 ? fs::absolute(argv[2]) : programs / "qvt";
  const std::vector<std::string> qvt = {program.string(), "/D:" + (folder / "demo").string()};
  const std::vector<std::string> minimal = {(programs / "qt_minimal_window").string()};
  const std::vector<std::string> labelled = {(programs / "qt_minimal_window").string(), "label"};

  xcb_connection_t* connection = startbench::WatchRootWindow(server.Display());
  if (connection == nullptr) {
    std::fprintf(stderr, "qvt_start_bench: cannot connect to the X server %s\n", server.Display().c_str());
    return 1;
  }

  const bool shown = startbench::CompareStarts(
      connection, server.Display(), {"qvt", "qvt (logon window)", qvt, environment, "Benutzeranmeldung"},
      environment, minimal, labelled, rounds, /*aim_on_label=*/false);
  xcb_disconnect(connection);
  fs::remove_all(folder);
  if (!shown) {
    std::fprintf(stderr, "qvt_start_bench: a window did not appear within 30 s\n");
    return 1;
  }
  return 0;
}
