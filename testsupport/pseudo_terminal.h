// A pseudo-terminal pair for serial-port tests: the test keeps the controlling side and
// hands the device path of the other side to the port under test, which takes it for a
// serial line.
#pragma once

#include <chrono>
#include <string>

namespace qvttest {

class PseudoTerminal {
 public:
  PseudoTerminal();  // fails the test when the system gives no pair
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The device path of the line side ("/dev/pts/N").
  const std::string& DevicePath() const { return device_; }
  // Sends bytes down the line.
  void Send(const std::string& bytes);
  // Receives until `count` bytes came or `limit` passed; returns what came.
  std::string Receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Hangs up: the line side sees the end of the line.
  void HangUp();

 private:
  int master_ = -1;
  std::string device_;
};

}  // namespace qvttest
