// The table server's side of the protocol (table_server_protocol.h). Each request is read
// whole (header and arguments, within one frame's byte budget) before anything is done;
// the table operation then runs under its table's gate (server_shared.h) and its answer is
// built in memory, so a slow client never holds a gate. An error of the operation is answered with
// status 0 and the stored error object, and the connection goes on; a request the
// protocol does not allow (unknown command or handle, bad lengths, paths outside the
// root) ends this connection only.
#include "table_server/table_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "Qvtcom/comm/persistent_socket.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/index/key_limits.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_server_protocol.h"
#include "platform/base/text_or_empty.h"
#include "platform/comm/message_auth.h"
#include "table_server/answer_store.h"
#include "table_server/filtered_read.h"
#include "table_server/inline_action.h"
#include "table_server/request_reader.h"

namespace tblserver {

namespace {

// How long a request waits for another connection's transaction before "busy" goes back.
constexpr std::chrono::milliseconds kConnBusyWait{100};
// How long the engine waits for a lock that another connection or another program holds
// (a whole-file lock, the header lock) before the request fails with "Record nicht
// gesperrt": the time after which a local program's lock-wait call-back asks its user.
// The request holds the table's gate while it waits, so the wait is kept short; the
// client may send the request again.
constexpr std::chrono::milliseconds kConnEngineLockWait{2000};
// What one connection may hold open at once.
constexpr std::size_t kConnMaxTables = 256;
constexpr std::size_t kConnMaxServices = 1024;
// The room for what a request's work under the gate holds (its arguments, mostly by
// reference): the largest, an open's, holds two paths and a name.
constexpr std::size_t kConnActionRoom = 160;
// A client's name or path: refused when it holds a NUL byte (it would be cut there
// before it is checked, and used whole elsewhere).
std::string ConnName(const SString& text) {
  const char* data = text.GetData();
  const std::size_t length = data != nullptr ? static_cast<std::size_t>(text.Len()) : 0;
  if (length != 0 && std::memchr(data, 0, length) != nullptr)
    throw ProtocolViolation{"a NUL byte in a name"};
  return std::string(platform::TextOrEmpty(data), length);
}

void ConnReadBytes(persistent_store& in, void* buffer, std::size_t n) {
  if (n != 0 && in.read(buffer, n, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
}

void ConnWriteBytes(persistent_store& out, const void* data, std::size_t n) {
  if (n != 0 && out.write(data, n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
}

std::size_t ConnRecordLength(const QVTFile& table) {
  return static_cast<std::size_t>(table.Definition().BufferLength());
}

void ConnWriteRecord(persistent_store& out, QVTFile& table) {
  ConnWriteBytes(out, table.Buffer().RecordPointer(), ConnRecordLength(table));
}

// A key of the client's: its length checked against the key work area before it is read.
struct ClientKey {
  std::int32_t length = 0;
  char bytes[kMaxKeyLength + 4] = {};
};

void ConnReadKey(persistent_store& in, ClientKey& key) {
  in >> key.length;
  if (key.length < 0 || key.length > kMaxKeyLength) throw ProtocolViolation{"bad key length"};
  ConnReadBytes(in, key.bytes, static_cast<std::size_t>(key.length));
}

}  // namespace

TableConnection::TableConnection(ServerShared& shared, SSocket* socket,
                                 std::function<bool()> loggedOn, std::function<bool()> logonArrived)
    : shared_(shared),
      socket_(socket),
      logged_on_(std::move(loggedOn)),
      logon_arrived_(std::move(logonArrived)),
      peer_(socket != nullptr ? socket->PeerAddress() : "-") {
  main_path_ = SString((shared_.paths.Root() + "/").c_str());
  user_name_ = SString(peer_.c_str());
}

TableConnection::~TableConnection() {
  const qvtdb::LockWaitBound bounded(kConnEngineLockWait);
  // The record locks go first, outside the gates: another connection may wait inside the
  // engine for one of them while it holds the table's gate alone.
  for (auto& [handle, table] : tables_) {
    try {
      table->Locks().UnLockApplication();
    } catch (const QVTError& error) {
      Refuse(std::string("releasing record locks: ") + error.ErrorText().GetData());
    }
  }
  while (!tables_.empty()) {
    const std::int32_t handle = tables_.begin()->first;
    const std::shared_ptr<TableGate> gate = gates_[handle];
    std::unique_lock<TableGate> alone(*gate);
    Forget(handle, !logged_off_);
  }
}

void TableConnection::Refuse(const std::string& why) {
  std::fprintf(stderr, "table server: connection from %s ended: %s\n", peer_.c_str(),
               why.c_str());
}

bool TableConnection::Logon(RequestReader& in) {
  // One deadline and one length for the whole logon: a client that sends a byte now and
  // then, or a line without end, is dropped when either is reached.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(shared_.config.logon_seconds);
  auto left = [&] {
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return std::max(rest, std::chrono::milliseconds{1});
  };
  const std::string challenge = platform::RandomHex(tblproto::kChallengeBytes);
  socket_->SetTimeout(left());
  // The greeting goes in one write, so that a client takes it in one read.
  const std::string greeting = std::string(tblproto::kGreetingPrefix) + challenge + "\r\n";
  socket_->Write(greeting.data(), greeting.size());
  // The line is taken in pieces as they arrive; a client sends its first requests right
  // behind it, and they stay in the reader.
  std::string text;
  bool told = !logon_arrived_;
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      Refuse("no logon in time");
      return false;
    }
    socket_->SetTimeout(left());
    in.StartRequest(-1);
    RequestReader::LinePart part = RequestReader::LinePart::kMore;
    try {
      // Nothing of the line is buffered here yet. Its end already there: the server is
      // told before a byte is taken, so that it never ends this connection for others.
      if (!told) {
        if (!socket_->WaitReadable()) return false;  // the server ended it
        if (socket_->LineArrived(tblproto::kMaxLogonLine + 2)) {
          told = true;
          if (!logon_arrived_()) return false;
        }
      }
      part = in.ReadLinePart(&text, tblproto::kMaxLogonLine);
    } catch (const QVTError&) {
      // A wait the server ended (it stops, or made room for another client) leaves the
      // socket connected: that end is no fault of the client's. A close or time-out is
      // reported as any other.
      if (!socket_->IsConnected()) throw;
      return false;
    }
    if (part == RequestReader::LinePart::kEnded) {
      if (!told && !logon_arrived_()) return false;
      break;
    }
    if (part == RequestReader::LinePart::kTooLong) {
      Refuse("logon line too long");
      return false;
    }
  }
  socket_->SetTimeout(platform::kInfinite);
  // "QVTC:<instance>:<proof>"
  const std::string tag = std::string(tblproto::kLogonTag) + ":";
  const auto second = text.find(':', tag.size());
  if (text.compare(0, tag.size(), tag) != 0 || second == std::string::npos) {
    Refuse("not a logon line");
    return false;
  }
  const std::string proof = text.substr(second + 1);
  if (!platform::ConstantTimeEqual(proof, tblproto::LogonProof(shared_.config.secret, challenge))) {
    Refuse("wrong secret");
    return false;
  }
  return true;
}

void TableConnection::Run() {
  try {
    // Answers to requests that came in one frame go out together, once no more requests
    // are waiting to be read: the client waits for all of them before it sends again.
    RequestReader in(*socket_, [this] { SendHeldAnswers(); },
                     [this] { return !held_answers_.empty(); });
    if (!Logon(in) || (logged_on_ && !logged_on_())) return;
    for (;;) {
      // A client inside a transaction keeps others off its tables: it has a bounded time
      // for its next request, then its connection ends and the transaction is rolled back.
      const bool holding = HoldsTransaction();
      socket_->SetTimeout(holding ? std::chrono::milliseconds(
                                        std::chrono::seconds(shared_.config.transaction_idle_seconds))
                                  : platform::kInfinite);
      in.StartRequest(tblproto::kMaxFrameBytes);
      if (holding && !in.WaitForRequest()) {
        Refuse("no request inside a transaction in time");
        return;
      }
      const bool more = Serve(in);
      if (!more || in.Buffered() == 0) SendHeldAnswers();
      if (!more) return;
    }
  } catch (const ProtocolViolation& violation) {
    SendHeldAnswersAtEnd();
    Refuse(violation.why);
  } catch (const QVTError& error) {
    // The peer went away or sent a frame that cannot be read; a plain disconnect is the
    // normal end of a client that did not log off.
    if (!shared_.stopping && socket_->IsConnected()) Refuse(error.ErrorText().GetData());
    SendHeldAnswersAtEnd();
  } catch (const std::exception& error) {
    // Nothing may leave the connection's thread: it would end the whole server.
    SendHeldAnswersAtEnd();
    Refuse(error.what());
  }
}


void TableConnection::SendHeldAnswers() {
  if (held_answers_.empty()) return;
  const std::size_t n = held_answers_.size();
  const bool sent = socket_->Write(held_answers_.data(), n) == n;
  held_answers_.clear();
  if (!sent) throw QVTError(qvtcom::kStoreWriteError);
}

void TableConnection::SendHeldAnswersAtEnd() {
  try {
    if (socket_->IsConnected()) SendHeldAnswers();
  } catch (const QVTError&) {
    // The connection ends anyway; its client sees it end.
  }
}

QVTFile* TableConnection::TableFor(std::int32_t handle) {
  const auto it = tables_.find(handle);
  if (it == tables_.end()) throw ProtocolViolation{"unknown table handle"};
  return it->second.get();
}

void TableConnection::ReleaseTransactions(QVTFile& table) {
  std::lock_guard<std::mutex> state(shared_.state_mutex);
  const auto it = shared_.transaction_owners.find(table.Files().RecordFilePath().GetData());
  if (it != shared_.transaction_owners.end() && it->second.table == &table) {
    shared_.transaction_owners.erase(it);
    shared_.transactions_held.store(shared_.transaction_owners.size(), std::memory_order_release);
    shared_.transaction_ended.notify_all();
  }
}

void TableConnection::Forget(std::int32_t handle, bool rollBack) {
  const auto it = tables_.find(handle);
  if (it == tables_.end()) return;
  std::unique_ptr<QVTFile> table = std::move(it->second);
  tables_.erase(it);
  gates_.erase(handle);  // the caller keeps its own hold on the gate
  std::unique_ptr<TransactionUndo> undo;
  if (const auto kept = undos_.find(table.get()); kept != undos_.end()) {
    undo = std::move(kept->second);
    undos_.erase(kept);
  }
  // The transaction ends first, so that every change it made is in the files (and the
  // earlier bytes it overwrote are kept); only then is it taken back. Other connections
  // are kept off by the transaction, then by the gate, and never see the changes.
  try {
    while (table->Files().TransactionNesting() > 0) table->Locks().d_trans_off();
  } catch (const QVTError& error) {
    Refuse(std::string("ending a transaction: ") + error.ErrorText().GetData());
  }
  if (undo != nullptr && rollBack) {
    try {
      undo->RollBack();
      std::fprintf(stderr, "table server: connection from %s ended inside a transaction on %s: "
                   "rolled back\n", peer_.c_str(), table->Files().TableName().GetData());
    } catch (const QVTError& error) {
      Refuse(std::string("rolling a transaction back: ") + error.ErrorText().GetData());
    }
  }
  undo.reset();  // stops watching the files before they close
  ReleaseTransactions(*table);
  try {
    table->Close();
  } catch (const QVTError& error) {
    Refuse(std::string("closing a table: ") + error.ErrorText().GetData());
  }
}

void TableConnection::BeginTransaction(QVTFile& table) {
  if (table.Files().TransactionNesting() > 0 || table.Files().RecordFile() == nullptr) {
    table.Locks().d_trans_on();
    return;
  }
  auto undo = std::make_unique<TransactionUndo>(table);
  table.Locks().d_trans_on();  // when it raises, the undo stops watching as it goes
  undo->NoteTransactionBegun();
  undos_[&table] = std::move(undo);
}

void TableConnection::EndTransaction(QVTFile& table) {
  try {
    table.Locks().d_trans_off();
  } catch (const QVTError&) {
    if (table.Files().TransactionNesting() == 0) undos_.erase(&table);
    throw;
  }
  if (table.Files().TransactionNesting() == 0) undos_.erase(&table);
}

void TableConnection::EndUnit(const std::vector<std::int32_t>& handles, bool commit) {
  std::exception_ptr failure;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const std::int32_t handle = handles[i];
    if (std::find(handles.begin(), handles.begin() + static_cast<std::ptrdiff_t>(i), handle) !=
        handles.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    QVTFile& table = *TableFor(handle);
    std::unique_lock<TableGate> alone;
    if (i > 0) alone = std::unique_lock<TableGate>(*gates_.at(handle));
    try {
      if (commit) {
        EndTransaction(table);
      } else {
        std::unique_ptr<TransactionUndo> undo;
        if (const auto kept = undos_.find(&table); kept != undos_.end()) {
          undo = std::move(kept->second);
          undos_.erase(kept);
        }
        while (table.Files().TransactionNesting() > 0) table.Locks().d_trans_off();
        if (undo != nullptr) undo->RollBack();
      }
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (table.Files().TransactionNesting() == 0) ReleaseTransactions(table);
  }
  if (failure) std::rethrow_exception(failure);
}

TableConnection::GateUse TableConnection::GateUseOf(std::int32_t command) {
  switch (command) {
    // Only the table object's own state (record buffer, filters, key bounds), or a release
    // of its record locks, which another connection may be waiting for with the gate.
    case tblproto::kClear:
    case tblproto::kUnLock:
    case tblproto::kUnLockApplication:
    case tblproto::kClearFilter:
    case tblproto::kAddFilter:
    case tblproto::kSetMinMaxKey:
      return GateUse::kNone;
    // Reads of the files (a record lock changes no byte of them).
    case tblproto::kLock:
    case tblproto::kMove:
    case tblproto::kRead:
    case tblproto::kReadValues:
    case tblproto::kReadKeyPath:
    case tblproto::kDRead:
    case tblproto::kFileInfo:
    case tblproto::kNextDataRecord:
    case tblproto::kIsUniq:
    case tblproto::kReadNextWithFilter:
    case tblproto::kQueryLockOwner:
    case tblproto::kQueryFileLocks:
    case tblproto::kGetStatusCounter:
      return GateUse::kShared;
    default:  // opens, closes, changes, transactions
      return GateUse::kAlone;
  }
}

bool TableConnection::HoldsTransaction() const {
  for (const auto& [handle, table] : tables_) {
    if (table->Files().TransactionNesting() > 0) return true;
  }
  return false;
}

bool TableConnection::HeldByOther(std::int32_t command, const QVTFile* table,
                                  const std::string& openName) const {
  // A clear changes only this connection's record buffer: it never waits, so that a
  // client may send it ahead of its next request in one frame.
  if (command == tblproto::kClear) return false;
  if (table == nullptr) {
    // An open waits only for a transaction on a table of its name (whose files the
    // transaction keeps locked); other tables' transactions are none of its business.
    for (const auto& [path, holder] : shared_.transaction_owners) {
      if (holder.connection != this && holder.name == openName) return true;
    }
    return false;
  }
  const auto it = shared_.transaction_owners.find(table->Files().RecordFilePath().GetData());
  return it != shared_.transaction_owners.end() && it->second.table != table;
}

bool TableConnection::Serve(persistent_store& in) {
  SocketCmd header;
  in >> header;
  const bool more = header.command >= tblproto::kOpen
                        ? ServeTableCommand(header.command, header.service, in)
                        : ServeSessionCommand(header.command, header.service, in);
  if (socket_ == nullptr) held_answers_.clear();  // nobody to send them to
  return more;
}

bool TableConnection::ServeSessionCommand(std::int32_t command, std::int32_t word,
                                          persistent_store& in) {
  AnswerStore out(held_answers_);
  try {
    return AnswerSessionCommand(command, word, in, out);
  } catch (...) {
    out.Drop();  // a request that ends the connection leaves no answer half written
    throw;
  }
}

bool TableConnection::AnswerSessionCommand(std::int32_t command, std::int32_t word,
                                           persistent_store& in, persistent_store& out) {
  switch (command) {
    case tblproto::kLogoff:
      logged_off_ = true;
      return false;
    case tblproto::kServiceRequest: {
      SString text;
      in >> text;
      const std::string name = ConnName(text);
      if (word != tblproto::kServiceRequestWord || services_.size() >= kConnMaxServices ||
          name.compare(0, 6, "QVTDB-") != 0) {
        out << std::int32_t{0};
      } else {
        const std::int32_t id = next_service_++;
        services_[id] = name;
        out << id;
      }
      break;
    }
    case tblproto::kServiceRelease:
      out << std::int32_t{services_.erase(word) != 0 ? 1 : 0};
      break;
    case tblproto::kRelativeMainPath: {
      SString path;
      in >> path;
      std::string native;
      std::string why;
      if (!shared_.paths.Folder(ConnName(path), &native, &why)) throw ProtocolViolation{why};
      main_path_ = SString(native.c_str());
      out << std::int32_t{1};
      break;
    }
    case tblproto::kVersion:
      out << tblproto::kVersionMajor << tblproto::kVersionMinor;
      break;
    case tblproto::kUserShortName:
    case tblproto::kUserLongName: {
      SString name;
      in >> name;
      (void)ConnName(name);
      if (command == tblproto::kUserShortName) user_name_ = name;
      break;
    }
    default:
      throw ProtocolViolation{"unknown command " + std::to_string(command)};
  }
  return true;
}

bool TableConnection::ServeTableCommand(std::int32_t command, std::int32_t service,
                                        persistent_store& in) {
  // Read the whole request; `run` is what happens under the table's gate.
  QVTFile* table = nullptr;
  InlineAction<void(persistent_store&), kConnActionRoom> run;
  std::int32_t handle = 0;
  std::string openName;  // the table an open names
  const bool opens = command == tblproto::kOpen || command == tblproto::kReorgOpen;
  if (opens) {
    if (services_.count(service) == 0) throw ProtocolViolation{"open without a service"};
  } else {
    in >> handle;
    table = TableFor(handle);
  }
  std::int64_t position = 0;
  std::int32_t value = 0;
  ClientKey key;
  std::vector<char>& record = record_;  // its room stays for the next request
  record.clear();
  auto readRecord = [&] {
    record.resize(ConnRecordLength(*table));
    ConnReadBytes(in, record.data(), record.size());
  };
  auto takeRecord = [&] {
    if (!record.empty()) std::memcpy(table->Buffer().RecordPointer(), record.data(), record.size());
  };
  auto moveTo = [&](std::int64_t at) {
    if (at != 0 && at != table->GetCurrent()) table->MakeCurrent(at);
  };
  auto answerRead = [&](persistent_store& out, int result) {
    out << std::int32_t{result} << table->GetCurrent();
    ConnWriteRecord(out, *table);
  };

  switch (command) {
    case tblproto::kOpen:
    case tblproto::kReorgOpen: {
      SString formPath;
      SString dataPath;
      SString name;
      in >> formPath >> dataPath >> name >> value;
      std::string form;
      std::string data;
      std::string why;
      if (!shared_.paths.Folder(ConnName(formPath), &form, &why) ||
          !shared_.paths.Folder(ConnName(dataPath), &data, &why)) {
        throw ProtocolViolation{why};
      }
      openName = ConnName(name);
      if (!PathConfinement::IsTableName(openName)) throw ProtocolViolation{"bad table name"};
      const bool reorg = command == tblproto::kReorgOpen;
      const bool wanted = reorg || value != 0;
      run = [this, form, data, name, reorg, wanted, &openName](persistent_store& out) {
        if (tables_.size() >= kConnMaxTables) throw QVTError("Zu viele offene Tabellen");
        auto opened = std::make_unique<QVTFile>();
        opened->Locks().Owner().name = user_name_;
        if (reorg) {
          opened->TBLReorgOpen(main_path_, SString(form.c_str()), SString(data.c_str()), name);
        } else {
          opened->TBLOpen(main_path_, SString(form.c_str()), SString(data.c_str()), name);
        }
        const std::int32_t id = next_handle_++;
        out << id;
        if (wanted) opened->serialize(out, persistent::storing);
        tables_[id] = std::move(opened);
        gates_[id] = shared_.GateFor(openName);
      };
      break;
    }
    case tblproto::kClose:
      run = [this, handle](persistent_store&) { Forget(handle, false); };
      break;
    case tblproto::kRemoveFile:
      run = [this, handle, table](persistent_store& out) {
        ReleaseTransactions(*table);
        undos_.erase(table);  // the files go
        const int result = table->RemoveFile();
        tables_.erase(handle);
        gates_.erase(handle);
        out << std::int32_t{result};
      };
      break;
    case tblproto::kClear:
      run = [table](persistent_store&) { table->clearbuf(); };
      break;
    case tblproto::kDelete:
      run = [table](persistent_store& out) { out << std::int32_t{table->Delete()}; };
      break;
    case tblproto::kLock:
      in >> position >> value;
      run = [table, position](persistent_store& out) { out << std::int32_t{table->Locks().Lock(position)}; };
      break;
    case tblproto::kMove:
      in >> value;
      run = [&, value](persistent_store& out) {
        // ReadNext and ReadLast arrive as one step forward and back.
        answerRead(out, table->DVDBMove(value));
      };
      break;
    case tblproto::kTransOn:
      run = [this, table](persistent_store&) {
        BeginTransaction(*table);
        std::lock_guard<std::mutex> state(shared_.state_mutex);
        shared_.transaction_owners[table->Files().RecordFilePath().GetData()] = {
            table, this, TableKey(table->Files().TableName().GetData())};
        shared_.transactions_held.store(shared_.transaction_owners.size(),
                                        std::memory_order_release);
      };
      break;
    case tblproto::kTransOffUnit: {
      std::int32_t commit = 0;
      std::int32_t count = 0;
      in >> commit >> count;
      if (count < 1 || static_cast<std::size_t>(count) > kConnMaxTables)
        throw ProtocolViolation{"bad table count"};
      auto handles = std::make_shared<std::vector<std::int32_t>>(static_cast<std::size_t>(count));
      for (std::int32_t& each : *handles) {
        in >> each;
        TableFor(each);
      }
      if (handles->front() != handle) throw ProtocolViolation{"store without its first table"};
      run = [this, commit, handles](persistent_store&) { EndUnit(*handles, commit != 0); };
      break;
    }
    case tblproto::kTransOff:
      run = [this, table](persistent_store&) {
        EndTransaction(*table);
        if (table->Files().TransactionNesting() == 0) ReleaseTransactions(*table);
      };
      break;
    case tblproto::kUnLock:
      in >> position;
      run = [table, position](persistent_store&) { table->Locks().UnLock(position); };
      break;
    case tblproto::kWrite:
      readRecord();
      in >> position;
      run = [&, position](persistent_store& out) {
        moveTo(position);
        takeRecord();
        std::int64_t at = position;
        table->Write(position != 0 ? &at : nullptr);
        out << std::int32_t{0} << table->GetCurrent();
      };
      break;
    case tblproto::kUnLockApplication:
      run = [table](persistent_store&) { table->Locks().UnLockApplication(); };
      break;
    case tblproto::kRead: {
      in >> value;
      ConnReadKey(in, key);
      std::int32_t orNext = 0;
      in >> position >> orNext;
      run = [&, keyPath = value, position, orNext](persistent_store& out) {
        const int result =
            table->Read(keyPath, key.length > 0 ? key.bytes : nullptr, position, orNext != 0);
        answerRead(out, result);
      };
      break;
    }
    case tblproto::kReadValues: {
      // The script interface's read: the first value always, the others for a key number.
      std::int32_t count = 0;
      in >> value >> count;
      if (count < 0 || count > kMaxKeyFields) throw ProtocolViolation{"bad key value count"};
      std::vector<SString> texts(static_cast<std::size_t>(std::max(count, 1)));
      in >> texts[0];
      for (std::int32_t i = 1; value > 0 && i < count; ++i) in >> texts[static_cast<std::size_t>(i)];
      run = [&, keyNo = value, count, texts](persistent_store& out) {
        answerRead(out, table->DVDBRead(keyNo, count, texts.data()));
      };
      break;
    }
    case tblproto::kReadKeyPath:
      in >> value;
      readRecord();
      in >> position;
      run = [&, keyPath = value, position](persistent_store& out) {
        moveTo(position);
        takeRecord();
        answerRead(out, table->ReadKeyPath(keyPath));
      };
      break;
    case tblproto::kDRead: {
      std::int32_t lockFlag = 0;
      in >> position >> lockFlag;
      run = [&, position, lockFlag](persistent_store& out) {
        std::int64_t at = position;
        const int result = table->DRead(position != 0 ? &at : nullptr, lockFlag);
        out << std::int32_t{result} << (position != 0 ? at : table->GetCurrent());
        ConnWriteRecord(out, *table);
      };
      break;
    }
    case tblproto::kGetFree:
      run = [table](persistent_store& out) {
        std::int64_t at = 0;
        table->Locks().GetFree(&at);
        out << at;
      };
      break;
    case tblproto::kSetFree:
      in >> position;
      run = [table, position](persistent_store&) { table->Locks().SetFree(position); };
      break;
    case tblproto::kDWrite:
    case tblproto::kReIndexRecord:
      readRecord();
      in >> position;
      run = [&, position, command](persistent_store& out) {
        takeRecord();
        std::int64_t at = position;
        if (command == tblproto::kDWrite) {
          table->DWrite(position != 0 ? &at : nullptr);
        } else {
          table->ReIndexRecord(position != 0 ? &at : nullptr);
        }
        out << std::int32_t{0};
      };
      break;
    case tblproto::kFileInfo:
      run = [table](persistent_store& out) {
        QVTFileInfo info;
        table->Locks().FileInfo(info);
        info.serialize(out, persistent::storing);
      };
      break;
    case tblproto::kNextDataRecord:
      in >> position;
      run = [table, position](persistent_store& out) {
        std::int64_t at = position;
        int result = table->NextDataRecord(&at);
        if (result == 0) result = table->DRead(&at, -1);
        out << std::int32_t{result} << at;
        ConnWriteRecord(out, *table);
      };
      break;
    case tblproto::kRemoveIsamFile:
      run = [this, table](persistent_store& out) {
        // A new index file replaces the one watched: this transaction stands as it is.
        undos_.erase(table);
        out << std::int32_t{table->RemoveIsamFile()};
      };
      break;
    case tblproto::kIsUniq:
      in >> value;
      ConnReadKey(in, key);
      run = [&](persistent_store& out) {
        // Probes key path 1 and puts the current record back.
        const std::int64_t current = table->GetCurrent();
        const std::vector<char> buffer(table->Buffer().RecordPointer(),
                                       table->Buffer().RecordPointer() + ConnRecordLength(*table));
        const int found = table->Read(1, key.bytes, 0);
        if (current != 0) table->MakeCurrent(current);
        std::memcpy(table->Buffer().RecordPointer(), buffer.data(), buffer.size());
        out << std::int32_t{found == 0 ? 0 : 1};
      };
      break;
    case tblproto::kClearFreeRecs:
      run = [table](persistent_store&) { table->Locks().ClearFreeRecs(); };
      break;
    case tblproto::kReadNextWithFilter:
      in >> value;
      run = [&](persistent_store& out) { answerRead(out, ReadNextPassing(*table)); };
      break;
    case tblproto::kClearFilter:
      run = [table](persistent_store&) { table->Selection().ClearSelectList(); };
      break;
    case tblproto::kAddFilter: {
      auto selection = std::make_shared<SingleSelection>();
      selection->serialize(in, persistent::loading);
      run = [table, selection](persistent_store& out) {
        out << std::int32_t{table->Selection().AddSingleSelection(selection.get())};
      };
      break;
    }
    case tblproto::kSetMinMaxKey: {
      std::shared_ptr<QVTDBKey> bounds[2];
      for (auto& bound : bounds) {
        in >> value;
        if (value != 0) {
          bound = std::make_shared<QVTDBKey>();
          bound->serialize(in, persistent::loading);
        }
      }
      run = [table, bounds](persistent_store&) {
        table->SetMinMaxKey(bounds[0].get(), bounds[1].get());
      };
      break;
    }
    case tblproto::kQueryLockOwner:
      in >> position;
      run = [table, position](persistent_store& out) { out << table->Locks().QueryLockOwner(position); };
      break;
    case tblproto::kQueryFileLocks:
      in >> value;
      run = [table, all = value](persistent_store& out) { out << table->Locks().QueryFileLocks(all != 0); };
      break;
    case tblproto::kGetStatusCounter:
      run = [table](persistent_store& out) { out << std::int32_t{table->Locks().GetStatusCounter()}; };
      break;
    default:
      throw ProtocolViolation{"unknown command " + std::to_string(command)};
  }

  // The table's gate, then a look at the transactions held: while another connection's
  // transaction keeps the request off, it waits a little without the gate, then "busy"
  // goes back.
  // A request on an open table takes the gate the connection keeps for it without a share
  // of its own: every connection with the table open would count that share up and down,
  // taking one cache line from the other processors at each request. What makes or drops
  // the connection's share (an open, a close, a removal) holds one for itself meanwhile.
  std::shared_ptr<TableGate> gateShare;
  if (opens) {
    gateShare = shared_.GateFor(openName);
  } else if (command == tblproto::kClose || command == tblproto::kRemoveFile) {
    gateShare = gates_.at(handle);
  }
  TableGate& gate = gateShare != nullptr ? *gateShare : *gates_.at(handle);
  const std::string openKey = opens ? TableKey(openName) : std::string();
  const GateUse use = GateUseOf(command);
  std::unique_lock<TableGate> alone(gate, std::defer_lock);
  std::shared_lock<TableGate> beside(gate, std::defer_lock);
  // The clock is read only when a transaction keeps the request waiting.
  std::optional<std::chrono::steady_clock::time_point> waitUntil;
  bool kept = false;
  for (;;) {
    if (use == GateUse::kAlone) alone.lock();
    if (use == GateUse::kShared) beside.lock();
    if (command == tblproto::kClear ||
        shared_.transactions_held.load(std::memory_order_acquire) == 0)
      break;
    std::unique_lock<std::mutex> state(shared_.state_mutex);
    if (!HeldByOther(command, table, openKey)) break;
    if (alone.owns_lock()) alone.unlock();
    if (beside.owns_lock()) beside.unlock();
    if (!waitUntil) waitUntil = std::chrono::steady_clock::now() + kConnBusyWait;
    if (!shared_.transaction_ended.wait_until(state, *waitUntil,
                                              [&] { return !HeldByOther(command, table, openKey); })) {
      kept = true;
      break;
    }
  }
  AnswerStore out(held_answers_);
  if (kept) {
    // The client sends the request again at "busy"; once it has waited longer than the
    // setting allows, the request fails instead.
    const auto askedAt = *waitUntil - kConnBusyWait;
    if (!busy_since_) busy_since_ = askedAt;
    if (askedAt - *busy_since_ < std::chrono::seconds(shared_.config.transaction_wait_seconds)) {
      out << tblproto::kStatusBusy;
    } else {
      busy_since_.reset();
      out << tblproto::kStatusError;
      QVTError(tblproto::kTransactionWaitText).flush(out);
    }
  } else {
    busy_since_.reset();
    try {
      const qvtdb::LockWaitBound bounded(kConnEngineLockWait);
      out << tblproto::kStatusOk;
      run(out);
    } catch (const QVTError& error) {
      out.Drop();
      out << tblproto::kStatusError;
      QVTError plain(error);
      plain.flush(out);
    } catch (...) {
      out.Drop();  // the connection ends: no answer half written goes out
      throw;
    }
  }
  return true;
}

}  // namespace tblserver
