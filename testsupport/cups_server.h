// A CUPS server of a test's own: its own socket, configuration, spool and log folders in
// a temporary folder, and queues whose device is a capture file, so a test can check the
// bytes a queue received without touching the machine's print system.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/child_process.h"

namespace testsupport {

// Polls done() until it holds or 20 seconds pass; false on the time-out. The print
// system delivers in its own processes, so tests wait for the file or job state they need.
template <typename Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class PrivateCups {
 public:
  // Starts the server and adds each queue, capturing into Output(queue).
  explicit PrivateCups(const std::vector<std::string>& queues);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Whether the server programs are installed; tests skip without them.
  static bool Installed();

  bool IsUp() const { return up_; }
  std::string Socket() const { return dir_.path() + "/cups.sock"; }
  std::string Output(const std::string& queue) const { return dir_.path() + "/out/" + queue + ".prn"; }
  const std::string& Folder() const { return dir_.path(); }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  bool up_ = false;
};

}  // namespace testsupport
