// One client connection of the table server: the logon check, then requests until the
// client logs off, the connection breaks, or the client sends what the protocol does not
// allow (which ends only this connection). Runs on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "table_server/server_shared.h"
#include "table_server/transaction_undo.h"

class QVTFile;
class SSocket;
class persistent_Socket;
class persistent_store;

namespace tblserver {

class RequestReader;

// A request the protocol does not allow: the connection ends.
struct ProtocolViolation {
  std::string why;
};

class TableConnection {
 public:
  // Without a socket (fuzzing) requests are served by Serve and the answers dropped.
  // loggedOn is told when the client has logged on; when it answers false (the server
  // has ended the connection meanwhile) no request is served. logonArrived is told once
  // the client's whole logon line has arrived, before any byte of it is taken (or, for a
  // line that came in pieces, once it is read); when it answers false the server has
  // ended the connection meanwhile.
  TableConnection(ServerShared& shared, SSocket* socket,
                  std::function<bool()> loggedOn = {}, std::function<bool()> logonArrived = {});
  // Closes every table the client left open. A transaction still open is rolled back,
  // unless the client logged off (a client that ends in order has its transactions end
  // as a close of the table ends them).
  ~TableConnection();
  TableConnection(const TableConnection&) = delete;
  TableConnection& operator=(const TableConnection&) = delete;

  // REQUIRES: a socket. Logon, then requests until the end.
  void Run();
  // One request read from `in`; false when it ends the connection (log-off). A request
  // the protocol does not allow throws ProtocolViolation; unreadable bytes throw QVTError.
  bool Serve(persistent_store& in);

 private:
  // The logon line is read through the request reader, which keeps what follows it.
  bool Logon(RequestReader& in);
  bool ServeSessionCommand(std::int32_t command, std::int32_t word, persistent_store& in);
  bool AnswerSessionCommand(std::int32_t command, std::int32_t word, persistent_store& in,
                            persistent_store& out);
  bool ServeTableCommand(std::int32_t command, std::int32_t service, persistent_store& in);
  QVTFile* TableFor(std::int32_t handle);
  // How a request holds its table's gate (server_shared.h).
  enum class GateUse { kNone, kShared, kAlone };
  static GateUse GateUseOf(std::int32_t command);
  // Whether a table of this connection is inside a transaction.
  bool HoldsTransaction() const;
  // Whether another connection's transaction keeps the request off: on its table, or for
  // an open (table null) on a table of the name openName (TableKey). REQUIRES:
  // shared_.state_mutex held.
  bool HeldByOther(std::int32_t command, const QVTFile* table, const std::string& openName) const;
  // Sends the answers held back, in one write; a failed write throws QVTError.
  void SendHeldAnswers();
  // The same as the connection ends for a fault of the request after them: errors of the
  // send are dropped.
  void SendHeldAnswersAtEnd();
  void Refuse(const std::string& why);
  // Closes the table of the handle and forgets it (its gate held alone by the caller). An
  // open transaction on it ends, and with rollBack its changes are taken back first.
  void Forget(std::int32_t handle, bool rollBack);
  // The table's transaction begins at its outermost level: its changes are kept for a
  // rollback from now on. And ends: kept no longer.
  void BeginTransaction(QVTFile& table);
  void EndTransaction(QVTFile& table);
  // Ends (commit) or takes back the transactions of a store on the tables of handles; the
  // first table's gate is held by the caller, the others' are taken in turn.
  void EndUnit(const std::vector<std::int32_t>& handles, bool commit);
  void ReleaseTransactions(QVTFile& table);

  ServerShared& shared_;
  SSocket* socket_;
  std::function<bool()> logged_on_;
  std::function<bool()> logon_arrived_;
  std::string peer_;
  SString main_path_;   // native, ending in "/"
  SString user_name_;
  std::map<std::int32_t, std::string> services_;
  std::map<std::int32_t, std::unique_ptr<QVTFile>> tables_;
  // The gate of each open table's name (server_shared.h).
  std::map<std::int32_t, std::shared_ptr<TableGate>> gates_;
  // What each table's open transaction changed (tables without one have none).
  std::map<const QVTFile*, std::unique_ptr<TransactionUndo>> undos_;
  // Answers not sent yet, each written straight behind the one before (AnswerStore);
  // without a socket they are dropped after each request.
  std::vector<unsigned char> held_answers_;
  // A record the client sent with its request, read before the gate is taken.
  std::vector<char> record_;
  bool logged_off_ = false;
  std::int32_t next_service_ = 1;
  std::int32_t next_handle_ = 1;
  // When the request the client keeps sending was first answered "busy".
  std::optional<std::chrono::steady_clock::time_point> busy_since_;
};

}  // namespace tblserver
