// The table server: listens on its port and serves every client on a thread of its own
// (TableConnection), over the local engine of this process, up to the configured number
// of connections in all and per peer address, and of those still logging on. Start and
// Stop are called by one thread; connections come and go on their own threads, and a
// reaper thread joins each one as it ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Qvtcom/comm/ssocket.h"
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
    std::string peer;
    std::thread thread;
    std::uint64_t number = 0;  // in the order of acceptance
    // Guarded by connections_mutex_:
    bool logged_on = false;
    bool evicted = false;  // made to end before its logon (Evict)
    bool finished = false;
    // Its client's whole logon line has arrived; it is checked at once, never evicted.
    bool logon_arrived = false;
  };

  void AcceptLoop();
  // Starts serving an accepted socket, or closes it (over a limit, or no thread to be
  // had). A limit reached by connections still logging on makes room by ending the
  // oldest of them instead, at the new connection's own address for the limits of one
  // address and at the busiest address for the limits of all: a flood of connections
  // that never log on then keeps no real client out, which logs on within moments, and
  // a logged-on client is never ended for one. REQUIRES: connections_mutex_ held.
  void Admit(std::unique_ptr<SSocket> socket);
  // The oldest connection still logging on (of `peer`, or of any peer when null) whose
  // client has not yet sent its whole logon line, or null: a client that has sent it is
  // told at once whether it is in, and a flood of others never ends its connection.
  // REQUIRES: connections_mutex_ held.
  Connection* OldestLoggingOn(const std::string* peer);
  // The address with the most connections still logging on, the new one's from
  // `newcomer` counted (on a tie the newcomer's); when none of those can be ended, the
  // address of the oldest that can. REQUIRES: connections_mutex_ held.
  std::string BusiestLoggingOnPeer(const std::string& newcomer);
  // Ends a connection still logging on. REQUIRES: connections_mutex_ held.
  void Evict(Connection& connection);
  // Called by a connection whose client has logged on: false when it was evicted first.
  bool LoggedOn(Connection& connection);
  // Called by a connection whose client's logon line has arrived, before the connection
  // takes any byte of it: false when it was evicted first.
  bool LogonArrived(Connection& connection);
  void ReapLoop();

  ServerShared shared_;
  SSocket listener_;
  std::thread acceptor_;
  std::thread reaper_;
  std::mutex connections_mutex_;
  std::condition_variable connections_changed_;  // a connection ended, or Stop
  std::list<Connection> connections_;  // guarded by connections_mutex_
  std::uint64_t accepted_ = 0;          // guarded by connections_mutex_
};

}  // namespace tblserver
