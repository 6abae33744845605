// The accept loop and the connection threads. Finished connections are joined by the
// accept loop as new ones arrive, and all of them by Stop.
#include "table_server/table_server.h"

#include <cstdio>

#include "Qvtcom/qvterror.h"
#include "table_server/table_connection.h"

namespace tblserver {

TableServer::TableServer(const ServerConfig& config) : shared_(config) {}

TableServer::~TableServer() { Stop(); }

bool TableServer::Start(std::string* error) {
  SSocketInit();
  if (listener_.Bind(static_cast<std::uint16_t>(shared_.config.port),
                     shared_.config.bind_address.c_str()) != 0 ||
      listener_.Listen(64) != 0) {
    *error = "cannot listen on " + shared_.config.bind_address + ":" +
             std::to_string(shared_.config.port) + " (socket error " +
             std::to_string(GetLastSocketError()) + ")";
    return false;
  }
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TableServer::AcceptLoop() {
  while (!shared_.stopping) {
    auto socket = std::make_unique<SSocket>(listener_);
    if (!listener_.Accept(*socket)) continue;
    std::lock_guard<std::mutex> guard(connections_mutex_);
    ReapFinished();
    if (shared_.stopping) break;
    Connection& connection = connections_.emplace_back();
    connection.socket = std::move(socket);
    connection.thread = std::thread([this, &connection] {
      {
        TableConnection session(shared_, connection.socket.get());
        session.Run();
      }
      connection.socket->Close();
      connection.finished = true;
    });
  }
}

void TableServer::ReapFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->finished) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void TableServer::Stop() {
  if (!acceptor_.joinable()) return;
  shared_.stopping = true;
  listener_.Terminate();
  acceptor_.join();
  std::lock_guard<std::mutex> guard(connections_mutex_);
  for (Connection& connection : connections_) connection.socket->Terminate();
  for (Connection& connection : connections_) connection.thread.join();
  connections_.clear();
  listener_.CloseHandle();
}

}  // namespace tblserver
