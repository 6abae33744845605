// The table server: listens on its port and serves every client on a thread of its own
// (TableConnection), over the local engine of this process. Start and Stop are called by
// one thread; connections come and go on their own threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Qvtcom/ssocket.h"
#include "table_server/server_shared.h"

namespace tblserver {

class TableServer {
 public:
  explicit TableServer(const ServerConfig& config);
  ~TableServer();  // Stop
  TableServer(const TableServer&) = delete;
  TableServer& operator=(const TableServer&) = delete;

  // Binds, listens and starts accepting; false with the reason.
  bool Start(std::string* error);
  // The port listened on (the configured one, or the one chosen for port 0).
  std::uint16_t Port() const { return listener_.LocalPort(); }
  // Stops accepting, ends every connection and closes their tables.
  void Stop();

 private:
  struct Connection {
    std::unique_ptr<SSocket> socket;
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void AcceptLoop();
  void ReapFinished();  // guarded by connections_mutex_

  ServerShared shared_;
  SSocket listener_;
  std::thread acceptor_;
  std::mutex connections_mutex_;
  std::list<Connection> connections_;  // guarded by connections_mutex_
};

}  // namespace tblserver
