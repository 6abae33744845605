// A real program run as a person meets it when something goes wrong: it is started, the
// test reads what it says (its standard output and error) until the awaited text comes,
// then a desktop session's one SIGTERM ends it if it still runs. Header only; the test
// program links the platform layer.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace testsupport {

// What the program does once it has said the awaited text: a console program ends by
// itself, a window program shows it and waits for the person (or the session's SIGTERM).
enum class AfterSaying { kEndsByItself, kWaitsForSigterm };

struct SaidRun {
  bool started = false;
  bool said = false;            // a line held the awaited text
  bool ended = false;           // it ended: by itself, or on the one SIGTERM sent
  int exit_code = -1;
  long peak_memory = 0;         // the largest resident memory it had, in bytes
  std::string output;           // every line read, each with its line feed
};

// The peak resident memory of a running program ("VmHWM"), in bytes; unknown counts as
// more than any bound.
inline long PeakMemoryNow(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024L;
  return std::numeric_limits<long>::max();
}

// The peak resident memory of an ended child, read from its end without reaping it (the
// system's waitid gives the usage of the one child it reports; the C library's does not).
// It counts the test program's own memory as well, which the child had from its fork until
// its exec: an upper bound. Unknown counts as more than any bound.
inline long PeakMemoryAtEnd(int pid) {
  siginfo_t info = {};
  rusage usage = {};
  if (::syscall(SYS_waitid, P_PID, pid, &info, WEXITED | WNOWAIT, &usage) != 0)
    return std::numeric_limits<long>::max();
  return usage.ru_maxrss * 1024L;
}

// Starts argv (tied to this process) and reads its lines until one holds `awaited` or the
// output ends; a window program then gets one SIGTERM. Either is waited for. A program
// held up anywhere (waiting at a fifo, reading without end) is killed after `limit`, far
// beyond any answer's time, so that the test fails on `said` or `ended` instead of hanging.
inline SaidRun RunUntilSaid(const std::vector<std::string>& argv, platform::ProcessOptions options,
                            const std::string& awaited, AfterSaying after,
                            std::chrono::seconds limit = std::chrono::seconds(60)) {
  SaidRun run;
  options.pipe_output = true;
  options.error_to_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(TiedToThisProcess(argv), options);
  if (!child.has_value()) return run;
  run.started = true;
  std::mutex lock;
  std::condition_variable wake;
  bool done = false;
  bool killed = false;
  const int pid = child->Id();
  std::thread watch([&] {
    std::unique_lock<std::mutex> guard(lock);
    if (!wake.wait_for(guard, limit, [&] { return done; })) {
      killed = true;
      ::kill(pid, SIGKILL);
    }
  });
  for (std::string line; !run.said && child->ReadOutputLine(&line);) {
    run.output += line + "\n";
    run.said = line.find(awaited) != std::string::npos;
  }
  // A window that shows the message is asked to end as a desktop session asks; its peak
  // memory so far is that of its refusal.
  const bool asked = run.said && after == AfterSaying::kWaitsForSigterm;
  if (asked) {
    run.peak_memory = PeakMemoryNow(pid);
    ::kill(pid, SIGTERM);
  }
  for (std::string line; child->ReadOutputLine(&line);) run.output += line + "\n";
  if (!asked) run.peak_memory = PeakMemoryAtEnd(pid);
  run.ended = child->Wait(limit) != platform::WaitResult::kTimedOut;
  {
    std::lock_guard<std::mutex> guard(lock);
    done = true;
  }
  wake.notify_all();
  watch.join();
  run.ended = run.ended && !killed;
  if (run.ended) run.exit_code = child->ExitCode();
  return run;
}

}  // namespace testsupport
