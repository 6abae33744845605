// A private X display for tests that need a real display server, such as two processes
// sharing the system clipboard: Xvfb on a display number it picks itself and reports
// through a descriptor, reachable only through its local socket, stopped by the
// destructor. It ends with the test process too, however that ends.
#pragma once

#include <memory>
#include <string>

namespace platform {
class ChildProcess;
}

namespace testsupport {

class PrivateXServer {
 public:
  // The Xvfb program on PATH as an absolute path, "" when it is not installed.
  static std::string Program();

  // Starts the server and waits until it accepts clients (Xvfb reports its display only
  // then). Display() is "" when it did not come up.
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // The value for DISPLAY, ":<number>".
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<platform::ChildProcess> process_;
  std::string display_;
};

}  // namespace testsupport
