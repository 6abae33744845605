// One client connection of the table server: the logon check, then requests until the
// client logs off, the connection breaks, or the client sends what the protocol does not
// allow (which ends only this connection). Runs on a thread of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Qvtcom/sstring.h"
#include "table_server/server_shared.h"

class QVTFile;
class QVTMemFile;
class SSocket;
class persistent_Socket;
class persistent_store;

namespace tblserver {

class TableConnection {
 public:
  TableConnection(ServerShared& shared, SSocket& socket);
  ~TableConnection();  // closes every table the client left open
  TableConnection(const TableConnection&) = delete;
  TableConnection& operator=(const TableConnection&) = delete;

  void Run();

 private:
  bool Logon();
  // One request; false ends the connection.
  bool Serve(persistent_Socket& in);
  bool ServeSessionCommand(std::int32_t command, std::int32_t word, persistent_Socket& in);
  bool ServeTableCommand(std::int32_t command, std::int32_t service, persistent_Socket& in);
  QVTFile* TableFor(std::int32_t handle);
  void Reply(const QVTMemFile& reply);
  void Refuse(const std::string& why);
  // Closes the table of the handle and forgets it (engine gate held by the caller).
  void Forget(std::int32_t handle);
  void ReleaseTransactions(QVTFile& table);

  ServerShared& shared_;
  SSocket& socket_;
  std::string peer_;
  SString main_path_;   // native, ending in "/"
  SString user_name_;
  std::map<std::int32_t, std::string> services_;
  std::map<std::int32_t, std::unique_ptr<QVTFile>> tables_;
  std::int32_t next_service_ = 1;
  std::int32_t next_handle_ = 1;
};

}  // namespace tblserver
