// The tables' gates of the table server: one per table name in upper case, alive while a
// connection holds it.
#include "table_server/server_shared.h"

#include "Qvtdb/data_layer.h"
#include "platform/text/case_map.h"

namespace tblserver {

namespace {

// Gates no longer held are dropped from the map when it has grown past this.
constexpr std::size_t kGatesBeforeSweep = 64;

}  // namespace

ServerShared::ServerShared(const ServerConfig& c) : config(c), paths(c.data_root) {
  SetSeparateServerFiles(true);
}

std::string TableKey(const std::string& tableName) {
  std::string key = tableName;
  for (char& c : key)
    c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return key;
}

std::shared_ptr<TableGate> ServerShared::GateFor(const std::string& tableName) {
  const std::string key = TableKey(tableName);
  std::lock_guard<std::mutex> lock(gates_mutex_);
  std::weak_ptr<TableGate>& entry = gates_[key];
  std::shared_ptr<TableGate> gate = entry.lock();
  if (gate != nullptr) return gate;
  gate = std::make_shared<TableGate>();
  entry = gate;
  if (gates_.size() > kGatesBeforeSweep) {
    for (auto it = gates_.begin(); it != gates_.end();) {
      it = it->second.expired() ? gates_.erase(it) : std::next(it);
    }
  }
  return gate;
}

}  // namespace tblserver
