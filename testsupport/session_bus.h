// A private D-Bus session bus for tests of programs that offer automation on it:
// dbus-daemon with the session configuration, reporting its address once it listens,
// stopped by the destructor. It ends with the test process too, however that ends.
// Programs started with Environment() use it instead of the user's bus.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace platform {
class ChildProcess;
}

namespace testsupport {

class PrivateSessionBus {
 public:
  // Starts the bus and waits until it accepts clients. Address() is "" when it did not
  // come up (dbus-daemon not installed).
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& Address() const { return address_; }
  // The variable that points a program at this bus.
  std::pair<std::string, std::string> Environment() const { return {"DBUS_SESSION_BUS_ADDRESS", address_}; }

 private:
  std::unique_ptr<platform::ChildProcess> process_;
  std::string address_;
};

}  // namespace testsupport
