// What all connections of one table server share: the configuration, the path
// confinement, the tables' gates and the transactions held across requests.
//
// Every table object of the server has record and index file objects of its own
// (SetSeparateServerFiles), kept consistent with the other connections' by the engine's
// locks, page write marks and index change counters, as separate processes are. So a
// connection's table operations need no process-wide lock; the gate of a table orders them
// against the other connections' operations on it instead: what changes the files holds
// the gate alone, what only reads holds it shared, so readers of one table, and the
// operations on different tables, run side by side, and no reader meets a change half
// done or waits for a writer inside the engine.
// A connection that holds a transaction on a table (TransOn across requests) owns that
// table until TransOff or its end; other connections are answered "busy" meanwhile, and
// the client sends again, instead of waiting inside the engine.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "table_server/path_confinement.h"
#include "table_server/server_config.h"

namespace tblserver {

// A table's gate: a reader/writer lock. A thread that meets it held sleeps in the system
// until it is given up (no spinning: an idle or waiting connection uses no processor).
using TableGate = std::shared_mutex;

// A table name as the gates and transaction holders compare it: in upper case.
std::string TableKey(const std::string& tableName);

class ServerShared {
 public:
  // Turns the engine's separate file objects per table object on (process-wide).
  explicit ServerShared(const ServerConfig& c);

  // The gate of the tables of a name (tables of one name in several folders share it,
  // which costs only their side by side). Held by the connections that have such a table
  // open, and by an open of one.
  std::shared_ptr<TableGate> GateFor(const std::string& tableName);

  ServerConfig config;
  PathConfinement paths;
  // Guards transaction_owners; transaction_ended is told when an owner leaves.
  std::mutex state_mutex;
  std::condition_variable transaction_ended;
  // Record file path -> the table object (and its connection) that holds a transaction
  // on it. Guarded by state_mutex.
  struct TransactionHolder {
    const void* table;
    const void* connection;
    std::string name;  // the table's name (TableKey)
  };
  std::map<std::string, TransactionHolder> transaction_owners;
  // The number of transaction_owners, written under state_mutex after each change. A
  // request that holds its table's gate and reads 0 knows that no transaction keeps it
  // off without taking state_mutex (the mutex every connection's requests would meet):
  // a transaction on its table is entered only by a holder of that gate alone.
  std::atomic<std::size_t> transactions_held{0};
  std::atomic<bool> stopping{false};

 private:
  std::mutex gates_mutex_;
  std::map<std::string, std::weak_ptr<TableGate>> gates_;  // guarded by gates_mutex_
};

}  // namespace tblserver
