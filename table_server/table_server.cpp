// The accept loop, the connection threads and their reaper. A failed accept (the
// descriptor limit reached, say) is followed by a short pause instead of trying again at
// once, which would spin at full load while nobody can connect. A connection over a limit
// takes the place of the oldest connection still logging on that the limit counts; one
// that finds no such place, or no thread (the thread limit reached), is closed at once and
// the server goes on. A connection thread marks itself finished as its last act;
// the reaper joins it then, and Stop joins the rest.
#include "table_server/table_server.h"

#include <chrono>
#include <map>
#include <cstdio>
#include <system_error>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/table_server_protocol.h"
#include "platform/files/file.h"
#include "platform/files/opens_below.h"
#include "table_server/table_connection.h"

namespace tblserver {

namespace {

// Connections the system completes ahead of the accept loop: room for a burst of them
// (a flood of new connections), beyond which their callers wait a second to try again.
constexpr int kListenBacklog = 1024;
// The pause after a failed accept.
constexpr std::chrono::milliseconds kAcceptBackOff{100};
// A client whose machine is gone sends no end of its connection: the system's keep-alive
// probes find it (after a minute of silence, then every 10 seconds), and its connection
// ends as a closed one would, rolling back a transaction it left open.
constexpr std::uint32_t kKeepAliveIdleMs = 60'000;
constexpr std::uint32_t kKeepAliveIntervalMs = 10'000;

void ServerRefuse(const std::string& peer, const char* why) {
  std::fprintf(stderr, "table server: connection from %s refused: %s\n", peer.c_str(), why);
}

}  // namespace

TableServer::TableServer(const ServerConfig& config) : shared_(config) {}

TableServer::~TableServer() { Stop(); }

bool TableServer::Start(std::string* error) {
  SSocketInit();
  // Clients name files inside the data root only; a file there that is a symbolic link
  // could lead anywhere, so no open of this process follows one (folders are checked
  // against the root by PathConfinement).
  platform::RefuseSymbolicLinks(true);
  if (listener_.Bind(static_cast<std::uint16_t>(shared_.config.port),
                     shared_.config.bind_address.c_str()) != 0 ||
      listener_.Listen(kListenBacklog) != 0) {
    *error = "cannot listen on " + shared_.config.bind_address + ":" +
             std::to_string(shared_.config.port) + " (socket error " +
             std::to_string(GetLastSocketError()) + ")";
    return false;
  }
  reaper_ = std::thread([this] { ReapLoop(); });
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TableServer::AcceptLoop() {
  while (!shared_.stopping) {
    auto socket = std::make_unique<SSocket>(listener_);
    if (!listener_.Accept(*socket)) {
      std::unique_lock<std::mutex> guard(connections_mutex_);
      connections_changed_.wait_for(guard, kAcceptBackOff, [this] { return shared_.stopping.load(); });
      continue;
    }
    std::lock_guard<std::mutex> guard(connections_mutex_);
    if (shared_.stopping) break;
    Admit(std::move(socket));
  }
}

TableServer::Connection* TableServer::OldestLoggingOn(const std::string* peer) {
  Connection* oldest = nullptr;
  for (Connection& connection : connections_) {
    if (connection.finished || connection.evicted || connection.logged_on) continue;
    if (peer != nullptr && connection.peer != *peer) continue;
    // Its line taken already, or there to be taken: the connection takes no byte of it
    // before it has said so under this lock.
    if (connection.logon_arrived || connection.socket->LineArrived(tblproto::kMaxLogonLine + 2)) continue;
    if (oldest == nullptr || connection.number < oldest->number) oldest = &connection;
  }
  return oldest;
}

std::string TableServer::BusiestLoggingOnPeer(const std::string& newcomer) {
  std::map<std::string, int> counts;
  counts[newcomer] = 1;  // the new connection counts for its address
  for (const Connection& connection : connections_)
    if (!connection.finished && !connection.evicted && !connection.logged_on) ++counts[connection.peer];
  std::string busiest = newcomer;
  int most = 0;
  for (const auto& [peer, count] : counts) {
    if (count > most || (count == most && peer == newcomer)) {
      busiest = peer;
      most = count;
    }
  }
  // An address whose connections have all sent their logon has no room to give: then the
  // oldest of any other.
  if (OldestLoggingOn(&busiest) == nullptr) {
    if (Connection* any = OldestLoggingOn(nullptr)) return any->peer;
  }
  return busiest;
}

void TableServer::Evict(Connection& connection) {
  connection.evicted = true;
  connection.socket->Terminate();  // its logon's wait ends at once
}

bool TableServer::LoggedOn(Connection& connection) {
  std::lock_guard<std::mutex> guard(connections_mutex_);
  if (connection.evicted) return false;
  connection.logged_on = true;
  return true;
}

bool TableServer::LogonArrived(Connection& connection) {
  std::lock_guard<std::mutex> guard(connections_mutex_);
  if (connection.evicted) return false;
  connection.logon_arrived = true;
  return true;
}

void TableServer::Admit(std::unique_ptr<SSocket> socket) {
  const std::string peer = socket->PeerAddress();
  const ServerConfig& config = shared_.config;
  // Every limit is met by ending the oldest connection still logging on that counts
  // against it; only a limit that connections already logged on fill refuses the new one.
  for (;;) {
    int all = 0;
    int fromPeer = 0;
    int loggingOn = 0;
    int loggingOnFromPeer = 0;
    for (const Connection& connection : connections_) {
      if (connection.finished || connection.evicted) continue;
      const bool samePeer = connection.peer == peer;
      ++all;
      if (samePeer) ++fromPeer;
      if (!connection.logged_on) {
        ++loggingOn;
        if (samePeer) ++loggingOnFromPeer;
      }
    }
    Connection* room = nullptr;
    const char* refusal = nullptr;
    if (loggingOnFromPeer >= config.max_logons_per_peer || fromPeer >= config.max_per_peer) {
      room = OldestLoggingOn(&peer);
      refusal = "too many connections from this address";
    } else if (loggingOn >= config.max_logons || all >= config.max_connections) {
      // Room is made at the address that holds the most connections still logging on:
      // a flood from some addresses takes the places of its own, never those of clients
      // logging on from elsewhere.
      const std::string busiest = BusiestLoggingOnPeer(peer);
      room = OldestLoggingOn(&busiest);
      refusal = "too many connections";
    }
    if (refusal == nullptr) break;
    if (room == nullptr) {
      ServerRefuse(peer, refusal);
      socket->CloseHandle();  // at once: a graceful close waits for the peer
      return;
    }
    Evict(*room);
  }
  (void)socket->SetKeepAlive(true, kKeepAliveIdleMs, kKeepAliveIntervalMs);  // best effort
  // Every answer is written whole at once, and a client that sent several requests in one
  // frame waits for all their answers: none may wait for the acknowledgement of the one
  // before (with delayed acknowledgements, 40 ms a time).
  (void)socket->SetTCPNoDelay(true);
  Connection& connection = connections_.emplace_back();
  connection.socket = std::move(socket);
  connection.peer = peer;
  connection.number = ++accepted_;
  try {
    connection.thread = std::thread([this, &connection] {
      {
        // Every file a client names (tables, definitions, path lists) lies below the root.
        const platform::OpensBelow confined(shared_.paths.Root());
        TableConnection session(shared_, connection.socket.get(),
                                [this, &connection] { return LoggedOn(connection); },
                                [this, &connection] { return LogonArrived(connection); });
        session.Run();
      }
      connection.socket->Close();
      std::lock_guard<std::mutex> guard(connections_mutex_);
      connection.finished = true;
      connections_changed_.notify_all();
    });
  } catch (const std::system_error&) {
    ServerRefuse(peer, "no thread to serve it");
    connection.socket->CloseHandle();
    connections_.pop_back();
  }
}

void TableServer::ReapLoop() {
  std::unique_lock<std::mutex> guard(connections_mutex_);
  for (;;) {
    // The finished ones leave the list under the lock and are joined outside it: a thread
    // that has done its last step may still wait for a processor to end on, and the
    // accept loop must not wait with it (under a flood of connections, many end at once).
    std::list<Connection> ended;
    for (auto it = connections_.begin(); it != connections_.end();) {
      const auto next = std::next(it);
      if (it->finished) ended.splice(ended.end(), connections_, it);
      it = next;
    }
    if (!ended.empty()) {
      guard.unlock();
      for (Connection& connection : ended) connection.thread.join();
      ended.clear();
      guard.lock();
      continue;  // more may have ended meanwhile
    }
    if (shared_.stopping) return;
    connections_changed_.wait(guard);
  }
}

void TableServer::Stop() {
  if (!acceptor_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(connections_mutex_);
    shared_.stopping = true;
    connections_changed_.notify_all();
  }
  listener_.Terminate();
  acceptor_.join();
  reaper_.join();
  // Joined outside the lock, which every connection takes as its last step (the list
  // nodes, and so the connections' own, stay where they are).
  std::list<Connection> ending;
  {
    std::lock_guard<std::mutex> guard(connections_mutex_);
    ending.splice(ending.end(), connections_);
  }
  for (Connection& connection : ending) connection.socket->Terminate();
  for (Connection& connection : ending) {
    if (connection.thread.joinable()) connection.thread.join();
  }
  listener_.CloseHandle();
}

}  // namespace tblserver
