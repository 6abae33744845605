// A table server for tests: the qvt_table_server program beside the test binary, started
// on a free port over a data root, with a secret; killed (SIGKILL) by Kill or the
// destructor and started again on the same port by Restart.
#pragma once

#include <memory>
#include <string>

namespace platform {
class ChildProcess;
}

namespace testsupport {

class TableServerProcess {
 public:
  static constexpr const char* kSecret = "Geheim-123";

  // Starts the server; the test fails (and Port() is 0) when it does not come up.
  // extraConfig: more "KEY = value" lines for its configuration file.
  explicit TableServerProcess(const std::string& root, const std::string& secret = kSecret,
                              const std::string& extraConfig = "");
  ~TableServerProcess();
  TableServerProcess(const TableServerProcess&) = delete;
  TableServerProcess& operator=(const TableServerProcess&) = delete;

  int Port() const { return port_; }
  // The server's process id; whether it still runs.
  int Pid() const;
  bool Running();
  // Ends the server at once, as a crash would.
  void Kill();
  // Starts it again over the same root and port.
  void Restart();

 private:
  void StartServer(int port);

  std::string root_;
  std::string secret_;
  std::string config_;
  int port_ = 0;
  std::unique_ptr<platform::ChildProcess> process_;
};

// Writes a client configuration file "TBLCLI.CFG" naming the server at 127.0.0.1.
void WriteClientConfig(const std::string& path, int port, const std::string& secret,
                       const std::string& relativeMainPath = "");

}  // namespace testsupport
