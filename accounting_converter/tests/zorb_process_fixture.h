// The built zorb run as the runtime program starts it, without a display (or offscreen):
// a scratch configuration and booking file in a scratch temporary folder, the output read
// back for comparison byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace zorbtest {
namespace fs = std::filesystem;

struct ZorbRun {
  int exit_code = -1;
  std::string output;
  bool waited = false;  // it had to be ended: it waited for a person to answer
};

// Ends a child that is still running after a limit far beyond any run's time, so that a
// converter waiting for an answer fails its test instead of hanging it.
class HangGuard {
 public:
  explicit HangGuard(int pid) : pid_(pid), thread_([this] { Watch(); }) {}
  ~HangGuard() { Stop(); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

  // Before the child is waited for (and its id released); true when it had to be ended.
  bool Stop() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return ended_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> guard(lock_);
    if (wake_.wait_for(guard, std::chrono::seconds(30), [this] { return stopped_; })) return;
    ended_ = ::kill(pid_, SIGKILL) == 0;
  }

  const int pid_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool ended_ = false;
  std::thread thread_;
};

// A booking group: field number, value length and type 0, then the value.
inline std::string Group(int field, const std::string& value) {
  char head[16];
  std::snprintf(head, sizeof head, "%03d%03zu000", field, value.size());
  return head + value;
}

inline std::string Left(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}
inline std::string Right(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

class ZorbProcess : public ::testing::Test {
 protected:
  ZorbRun Run(const std::vector<std::string>& args, const std::string& platform = "") {
    std::vector<std::string> argv{(fs::path(testsupport::SelfPath()).parent_path() / "zorb").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    options.working_folder = work_.path();
    options.pipe_output = true;
    options.error_to_output = true;
    const fs::path built = fs::path(testsupport::SelfPath()).parent_path();
    options.environment = {{"LD_LIBRARY_PATH", built.string()}, {"DISPLAY", ""},  {"WAYLAND_DISPLAY", ""},
                           {"QT_QPA_PLATFORM", platform},      {"TMPDIR", temp_.path()}};
    for (const auto& setting : environment_) options.environment.push_back(setting);
    auto child = platform::ChildProcess::Start(argv, options);
    ZorbRun run;
    if (!child) return run;
    HangGuard guard(child->Id());
    std::string line;
    while (child->ReadOutputLine(&line)) run.output += line + "\n";
    run.waited = guard.Stop();
    EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
    run.exit_code = child->ExitCode();
    return run;
  }

  // Runs with "FIBCONF" of the work folder and the booking file "BUCH" of the temporary
  // folder; more arguments follow.
  ZorbRun RunWith(const std::string& config, const std::vector<std::string>& lines,
                  const std::vector<std::string>& more = {}) {
    WriteWork("FIBCONF", config);
    std::string bookings;
    for (const std::string& line : lines) bookings += line + "\r\n";
    WriteTemp("BUCH.$TM", bookings);
    std::vector<std::string> args{"/CONFIG:FIBCONF", "/TEMP:buch"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  void WriteWork(const std::string& name, const std::string& text) { Write(work_.File(name), text); }
  void WriteTemp(const std::string& name, const std::string& text) { Write(temp_.File(name), text); }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::string ReadWork(const std::string& name) const {
    std::ifstream in(work_.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool BookingFileStays() const { return fs::exists(temp_.File("BUCH.$TM")); }

  testsupport::TempDir work_;
  testsupport::TempDir temp_;
  std::vector<std::pair<std::string, std::string>> environment_;  // more settings of the run
};

}  // namespace zorbtest
