// How long a window program takes from its start until its first window is on the
// screen, as the start benches (qvt_start_bench, morv_start_bench) measure it: the program
// runs on a private Xvfb, and the bench watches the root window for the first top-level
// window mapped with the expected title, which is the moment a user would see it. Beside
// the wall time it takes the processor time the program's threads had used by then (which
// a machine busy with other work changes far less than the wall time).
#pragma once

#include <poll.h>
#include <signal.h>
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
#include <utility>
#include <vector>

#include "platform/processes/process.h"

namespace startbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The title of a window as its WM_NAME property holds it; "" when it has none.
inline std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window) {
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
inline double ProcessorMilliseconds(int pid) {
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

// A connection to the display that hears of every window mapped on its root window. It
// stays open for the whole bench: the X server resets itself whenever its last client
// leaves. Null when the display cannot be reached.
inline xcb_connection_t* WatchRootWindow(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  // A round trip makes sure the server has the event mask before a program starts.
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  return connection;
}

// Starts argv with DISPLAY set (in `options`' folder and with its environment) and answers
// the wall and processor milliseconds until a window whose title contains `title` was
// mapped on the root window; nullopt when none came within 30 s. `connection` comes from
// WatchRootWindow. The program is ended afterwards.
inline std::optional<Start> TimeToWindow(xcb_connection_t* connection, const std::string& display,
                                         const std::vector<std::string>& argv, platform::ProcessOptions options,
                                         const std::string& title) {
  // Windows of the previous program may still report; they do not count.
  while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) free(stale);
  options.environment.emplace_back("DISPLAY", display);
  options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
  const Clock::time_point start = Clock::now();
  auto child = platform::ChildProcess::Start(argv, options);
  if (!child.has_value()) {
    std::fprintf(stderr, "start bench: cannot start %s\n", argv[0].c_str());
    return std::nullopt;
  }
  std::optional<Start> elapsed;
  const Clock::time_point give_up = start + std::chrono::seconds(30);
  while (!elapsed.has_value() && Clock::now() < give_up) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr) {
      if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "start bench: the X server closed the connection\n");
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
    std::fprintf(stderr, "start bench: %s ended with code %d before its window showed\n", argv[0].c_str(),
                 child->ExitCode());
  ::kill(child->Id(), SIGTERM);
  if (child->Wait(platform::Milliseconds{5000}) == platform::WaitResult::kTimedOut && child->Kill()) child->Wait();
  return elapsed;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One program timed against the minimal window and the minimal window with a label, in
// alternating rounds; prints the medians and ratios. aim_on_label: the aim of 1.20 is on
// the ratio to the labelled window (else on the ratio to the empty one). False when a
// window did not appear.
struct StartContender {
  const char* name;        // short, for the ratios: "qvt"
  const char* label;       // padded to the table's column: "qvt (logon window)"
  std::vector<std::string> command;
  platform::ProcessOptions options;
  const char* title;       // the window's title that ends the timing
};

inline bool CompareStarts(xcb_connection_t* connection, const std::string& display, const StartContender& program,
                          const platform::ProcessOptions& minimal_options, const std::vector<std::string>& minimal,
                          const std::vector<std::string>& labelled, int rounds, bool aim_on_label) {
  std::vector<double> times, minimal_times, label_times, cpu, minimal_cpu, label_cpu;
  for (int round = 0; round < rounds; ++round) {
    const auto a = TimeToWindow(connection, display, minimal, minimal_options, "Minimal");
    const auto b = TimeToWindow(connection, display, program.command, program.options, program.title);
    const auto c = TimeToWindow(connection, display, labelled, minimal_options, "Minimal label");
    if (!a.has_value() || !b.has_value() || !c.has_value()) return false;
    minimal_times.push_back(a->wall_ms);
    times.push_back(b->wall_ms);
    label_times.push_back(c->wall_ms);
    minimal_cpu.push_back(a->cpu_ms);
    cpu.push_back(b->cpu_ms);
    label_cpu.push_back(c->cpu_ms);
  }
  const char* aim = "   (aim: at most 1.20)";
  auto table = [&](const std::vector<double>& p, const std::vector<double>& m, const std::vector<double>& l,
                   bool with_aim) {
    const double pm = Median(p), mm = Median(m), lm = Median(l);
    std::printf("  %-29s %8.1f ms\n", program.label, pm);
    std::printf("  minimal Qt 6 window           %8.1f ms\n", mm);
    std::printf("  minimal window with a label   %8.1f ms\n", lm);
    const std::string to_minimal = std::string("ratio ") + program.name + " / minimal";
    const std::string to_label = std::string("ratio ") + program.name + " / with a label";
    std::printf("  %-29s %8.2f%s\n", to_minimal.c_str(), pm / mm, with_aim && !aim_on_label ? aim : "");
    std::printf("  %-29s %8.2f%s\n", to_label.c_str(), pm / lm, with_aim && aim_on_label ? aim : "");
  };
  std::printf("start to first window, median of %d alternating rounds\n", rounds);
  table(times, minimal_times, label_times, true);
  std::printf("processor time of the program's threads until then, median\n");
  table(cpu, minimal_cpu, label_cpu, false);
  return true;
}

}  // namespace startbench
