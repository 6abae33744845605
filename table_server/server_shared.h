// What all connections of one table server share: the configuration, the path
// confinement, and the engine gate. The engine's table objects of all connections work on
// shared record and index files of this process, so table operations run one at a time
// under engine_mutex (network reads and writes of the connections run in parallel).
// A connection that holds a transaction on a table (TransOn across requests) owns that
// table until TransOff or its end; other connections are answered "busy" meanwhile, and
// the client sends again, instead of waiting inside the engine with the gate held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "table_server/path_confinement.h"
#include "table_server/server_config.h"

namespace tblserver {

struct ServerShared {
  explicit ServerShared(const ServerConfig& c) : config(c), paths(c.data_root) {}

  ServerConfig config;
  PathConfinement paths;
  std::mutex engine_mutex;
  std::condition_variable transaction_ended;  // with engine_mutex
  // Record file path -> the table object (and its connection) that holds a transaction
  // on it. Guarded by engine_mutex.
  struct TransactionHolder {
    const void* table;
    const void* connection;
  };
  std::map<std::string, TransactionHolder> transaction_owners;
  std::atomic<bool> stopping{false};
};

}  // namespace tblserver
