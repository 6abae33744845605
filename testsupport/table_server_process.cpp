// Starting qvt_table_server for a test: a configuration file beside the data root, port 0
// on the first start (the server reports the port it got on its first output line).
#include "testsupport/table_server_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace testsupport {

TableServerProcess::TableServerProcess(const std::string& root, const std::string& secret,
                                       const std::string& extraConfig)
    : root_(root), secret_(secret), config_(root + ".server.cfg") {
  // The temporary stream closes at the end of this statement, so the configuration is complete on
  // disk before StartServer launches the program that reads it.
  std::ofstream(config_) << "# test server\nDATAROOT = " << root_ << "\nSECRET = " << secret_
                         << "\nBIND = 127.0.0.1\n" << extraConfig;
  StartServer(0);
}

// The server is ended first, so its configuration file goes only once nothing runs on it.
TableServerProcess::~TableServerProcess() {
  Kill();
  std::filesystem::remove(config_);
}

// A failed ASSERT returns from here only, and the caller goes on; port_ then keeps its earlier
// value, which is 0 on the first start.
void TableServerProcess::StartServer(int port) {
  const std::string program =
      (std::filesystem::path(SelfPath()).parent_path() / "qvt_table_server").string();
  platform::ProcessOptions options;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      TiedToThisProcess({program, "--config", config_, "--port", std::to_string(port)}), options);
  ASSERT_TRUE(child.has_value()) << "cannot start " << program;
  process_ = std::make_unique<platform::ChildProcess>(std::move(*child));
  std::string line;
  ASSERT_TRUE(process_->ReadOutputLine(&line)) << "the table server did not start";
  // The last "port " in the line counts, and at + 5 skips its five characters: a line ending in
  // "port 40123" gives 40123.
  const auto at = line.rfind("port ");
  ASSERT_NE(at, std::string::npos) << line;
  port_ = std::stoi(line.substr(at + 5));
}

int TableServerProcess::Pid() const { return process_ != nullptr ? process_->Id() : -1; }

bool TableServerProcess::Running() {
  // A wait of zero time only polls: timing out means the process has not ended.
  return process_ != nullptr && process_->Wait(platform::Milliseconds{0}) == platform::WaitResult::kTimedOut;
}

void TableServerProcess::Kill() {
  if (process_ == nullptr) return;
  // Waiting after the kill makes sure the process is gone before its object is dropped, so Restart
  // can ask for the same port.
  if (!process_->Ended() && process_->Kill()) process_->Wait();
  process_.reset();
}

void TableServerProcess::Restart() {
  Kill();
  StartServer(port_);
}

void WriteClientConfig(const std::string& path, int port, const std::string& secret,
                       const std::string& relativeMainPath) {
  // Binary mode writes the CR LF line ends exactly as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "TBLSERVER=127.0.0.1\r\nTBLPORT=" << port << "\r\nTBLSECRET='" << secret << "'\r\n";
  if (!relativeMainPath.empty()) out << "TBLRELPATH='" << relativeMainPath << "'\r\n";
}

}  // namespace testsupport
