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
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/x_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The title of a window as its WM_NAME property holds it; "" when it has none.
std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (reply == nullptr) return "";
  const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// Milliseconds of processor time the threads of process `pid` have run so far (the
// scheduler's nanosecond count of each living thread).
double ProcessorMilliseconds(int pid) {
  double nanoseconds = 0;
  std::error_code failed;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed)) {
    std::ifstream stat(task.path() / "schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu) nanoseconds += on_cpu;
  }
  return nanoseconds / 1e6;
}

struct Start {
  double wall_ms;
  double cpu_ms;
};

// Starts argv with DISPLAY set and answers the wall and processor milliseconds until a
// window whose title contains `title` was mapped on the root window; nullopt when none
// came within 30 s.
// `connection` watches the root window's children (it stays open for the whole bench: the
// X server resets itself whenever its last client leaves).
std::optional<Start> TimeToWindow(xcb_connection_t* connection, const std::string& display,
                                   const std::vector<std::string>& argv,
                                   const std::vector<std::pair<std::string, std::string>>& environment,
                                   const std::string& title) {
  // Windows of the previous program may still report; they do not count.
  while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) free(stale);
  platform::ProcessOptions options;
  options.environment = environment;
  options.environment.emplace_back("DISPLAY", display);
  options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
  const Clock::time_point start = Clock::now();
  auto child = platform::ChildProcess::Start(argv, options);
  if (!child.has_value()) {
    std::fprintf(stderr, "qvt_start_bench: cannot start %s\n", argv[0].c_str());
    return std::nullopt;
  }
  std::optional<Start> elapsed;
  const Clock::time_point give_up = start + std::chrono::seconds(30);
  while (!elapsed.has_value() && Clock::now() < give_up) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr) {
      if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "qvt_start_bench: the X server closed the connection\n");
        break;
      }
      pollfd waiting{xcb_get_file_descriptor(connection), POLLIN, 0};
      ::poll(&waiting, 1, 100);
      continue;
    }
    if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
      const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (std::getenv("QVT_START_BENCH_TRACE") != nullptr)
        std::fprintf(stderr, "mapped %s\n", WindowTitle(connection, mapped->window).c_str());
      if (!mapped->override_redirect && WindowTitle(connection, mapped->window).find(title) != std::string::npos)
        elapsed = Start{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                        ProcessorMilliseconds(child->Id())};
    }
    free(event);
  }
  if (!elapsed.has_value() && child->Wait(platform::Milliseconds{0}) == platform::WaitResult::kSignalled)
    std::fprintf(stderr, "qvt_start_bench: %s ended with code %d before its window showed\n", argv[0].c_str(),
                 child->ExitCode());
  ::kill(child->Id(), SIGTERM);
  if (child->Wait(platform::Milliseconds{5000}) == platform::WaitResult::kTimedOut && child->Kill()) child->Wait();
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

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
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"HOME", (folder / "home").string()}, {"XDG_CONFIG_HOME", (folder / "home" / ".config").string()}};
  const fs::path program = argc > 2 ? fs::absolute(argv[2]) : programs / "qvt";
  const std::vector<std::string> qvt = {program.string(), "/D:" + (folder / "demo").string()};
  const std::vector<std::string> minimal = {(programs / "qt_minimal_window").string()};
  const std::vector<std::string> labelled = {(programs / "qt_minimal_window").string(), "label"};

  xcb_connection_t* connection = xcb_connect(server.Display().c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "qvt_start_bench: cannot connect to the X server %s\n", server.Display().c_str());
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  // A round trip makes sure the server has the event mask before a program starts.
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  std::vector<double> qvt_times, minimal_times, label_times, qvt_cpu, minimal_cpu, label_cpu;
  for (int round = 0; round < rounds; ++round) {
    const auto a = TimeToWindow(connection, server.Display(), minimal, environment, "Minimal");
    const auto b = TimeToWindow(connection, server.Display(), qvt, environment, "Benutzeranmeldung");
    const auto c = TimeToWindow(connection, server.Display(), labelled, environment, "Minimal label");
    if (!a.has_value() || !b.has_value() || !c.has_value()) {
      std::fprintf(stderr, "qvt_start_bench: a window did not appear within 30 s\n");
      xcb_disconnect(connection);
      fs::remove_all(folder);
      return 1;
    }
    minimal_times.push_back(a->wall_ms);
    qvt_times.push_back(b->wall_ms);
    label_times.push_back(c->wall_ms);
    minimal_cpu.push_back(a->cpu_ms);
    qvt_cpu.push_back(b->cpu_ms);
    label_cpu.push_back(c->cpu_ms);
  }
  xcb_disconnect(connection);
  fs::remove_all(folder);
  const double q = Median(qvt_times), m = Median(minimal_times), l = Median(label_times);
  std::printf("start to first window, median of %d alternating rounds\n", rounds);
  std::printf("  qvt (logon window)            %8.1f ms\n", q);
  std::printf("  minimal Qt 6 window           %8.1f ms\n", m);
  std::printf("  minimal window with a label   %8.1f ms\n", l);
  std::printf("  ratio qvt / minimal           %8.2f   (aim: at most 1.20)\n", q / m);
  std::printf("  ratio qvt / with a label      %8.2f\n", q / l);
  const double qc = Median(qvt_cpu), mc = Median(minimal_cpu), lc = Median(label_cpu);
  std::printf("processor time of the program's threads until then, median\n");
  std::printf("  qvt (logon window)            %8.1f ms\n", qc);
  std::printf("  minimal Qt 6 window           %8.1f ms\n", mc);
  std::printf("  minimal window with a label   %8.1f ms\n", lc);
  std::printf("  ratio qvt / minimal           %8.2f\n", qc / mc);
  std::printf("  ratio qvt / with a label      %8.2f\n", qc / lc);
  return 0;
}
