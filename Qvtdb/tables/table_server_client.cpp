// The table operations in client mode: the TableServerLink that speaks the table
// commands over the process's server connection. Each member is one request (with a
// server of version 0.7 on, a clear may go out in the frame of the next request instead,
// and an UnLock of a table that never locked is left out); the argument and result forms
// follow the command table of table_server_protocol.h.
// A lost connection ends the connection (table_server_request_internal.h) and reports
// the operation's own "connection failure" text.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_server_link.h"
#include "Qvtdb/tables/table_server_request_internal.h"
#include "Qvtdb/tables/table_server_session.h"

namespace {

using tblproto::Command;

SocketCmd ClientHeader(Command command, const QVTFile& table) {
  return SocketCmd{command, table.Files().ServiceId()};
}

std::int32_t ClientHandle(const QVTFile& table) { return table.Files().RemoteHandle(); }

// With a server that agreed to it at the version exchange (tblproto::kVersionCombinedRequests)
// the client saves round trips: a clear of the server's record buffer is put off until the
// table's next request and goes out in its frame, or not at all when that request sends the
// whole buffer anyway; and UnLocks of a table that never sent a Lock in its open are left
// out (the server has no lock of it to release). Entries name the open they belong to by
// its service id and handle, so a table object opened again starts afresh.
struct ClientOpenId {
  std::int32_t service = 0;
  std::int32_t handle = 0;
  friend bool operator==(const ClientOpenId&, const ClientOpenId&) = default;
};

// A table's clear put off, or none (pending false). The entry stays when the clear is
// taken, until the open ends: a lookup after each clear would take and give back a map node
// every time otherwise.
struct ClientPutOffClear {
  ClientOpenId open;
  bool pending = false;
};

struct ClientSavedRequests {
  std::mutex mutex;
  std::map<const QVTFile*, ClientPutOffClear> clears_put_off;
  std::map<const QVTFile*, ClientOpenId> locking;
};

ClientSavedRequests& ClientSaved() {
  static auto* saved = new ClientSavedRequests;  // lives as long as the process
  return *saved;
}

ClientOpenId ClientOpenOf(const QVTFile& table) {
  return ClientOpenId{table.Files().ServiceId(), table.Files().RemoteHandle()};
}

bool ServerCombinesRequests() {
  return GetServerVersion() >= tblproto::kVersionCombinedRequests - 1e-9;
}

// Takes the clear put off for this open of the table: true when there was one.
bool TakeClearPutOff(const QVTFile& table) {
  ClientSavedRequests& saved = ClientSaved();
  std::lock_guard<std::mutex> guard(saved.mutex);
  const auto it = saved.clears_put_off.find(&table);
  if (it == saved.clears_put_off.end() || !it->second.pending) return false;
  it->second.pending = false;
  return it->second.open == ClientOpenOf(table);
}

// Whether the server's record buffer is replaced whole by the request (or goes away with
// it), so that a clear before it changes nothing.
bool ReplacesServerBuffer(Command command) {
  switch (command) {
    case tblproto::kWrite:
    case tblproto::kDWrite:
    case tblproto::kReIndexRecord:
    case tblproto::kReadKeyPath:
    case tblproto::kClose:
    case tblproto::kRemoveFile:
      return true;
    default:
      return false;
  }
}

// A table command of this open of the table, with a clear put off before it.
template <typename SendArgs, typename ReadResults>
void ClientTableCommand(QVTFile& table, Command command, const char* failureText,
                        SendArgs&& sendArgs, ReadResults&& readResults, bool once = false) {
  qvtdb::LeadingRequest leading;
  if (TakeClearPutOff(table) && !ReplacesServerBuffer(command)) {
    const SocketCmd clear{tblproto::kClear, table.Files().ServiceId()};
    if (ServerCombinesRequests()) {
      leading = qvtdb::LeadingRequest{true, clear, ClientHandle(table)};
    } else {  // connected again meanwhile, to a server that did not agree
      qvtdb::RunTableCommand(
          "QVTFile::Clear(): connection failure", clear,
          [&](persistent_store& s) { s << ClientHandle(table); }, [](persistent_store&) {});
    }
  }
  qvtdb::RunTableCommand(failureText, ClientHeader(command, table),
                         std::forward<SendArgs>(sendArgs), std::forward<ReadResults>(readResults),
                         once, leading);
}

void ClientWriteBytes(persistent_store& store, const void* bytes, std::size_t n) {
  if (n != 0 && store.write(bytes, n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
}

void ClientWriteRecord(persistent_store& store, QVTFile& table) {
  ClientWriteBytes(store, table.Buffer().RecordPointer(), static_cast<std::size_t>(table.Definition().BufferLength()));
}

void ClientReadRecord(persistent_store& store, QVTFile& table) {
  const auto n = static_cast<std::size_t>(table.Definition().BufferLength());
  if (n != 0 && store.read(table.Buffer().RecordPointer(), n, 1) != 1)
    throw QVTError(qvtcom::kReadBeyondEof);
}

// The table definition cache of client mode, apart from the local one.
std::string ClientDefinitionKey(const SString& name) {
  return std::string("TBL:") + (QVTRelFormPath() + TableFiles::DBName(name.GetData())).GetData();
}

// A command with the handle as its only argument and no results.
void ClientSimpleCommand(QVTFile& table, Command command, const char* failureText) {
  ClientTableCommand(table, command,
      failureText,
      [&](persistent_store& s) { s << ClientHandle(table); }, [](persistent_store&) {});
}

// A read answered by result, position and record. `arguments(store)` writes the
// arguments behind the handle.
template <typename Arguments>
int ClientReadCommand(QVTFile& table, Command command, const char* failureText,
                      const Arguments& arguments, std::int64_t* found) {
  std::int32_t result = 1;
  std::int64_t position = 0;
  ClientTableCommand(table, command,
      failureText,
      [&](persistent_store& s) {
        s << ClientHandle(table);
        arguments(s);
      },
      [&](persistent_store& s) {
        s >> result >> position;
        ClientReadRecord(s, table);
      });
  if (found != nullptr) *found = position;
  return result;
}

class TableServerClientLink final : public TableServerLink {
 public:
  void Open(QVTFile& table, const char* name, bool reorg) override {
    const char* failure =
        reorg ? "QVTFile::ReorgOpen(): connection failure" : "QVTFile::Open(): connection failure";
    const SString shortName = SString(name != nullptr ? name : "").Left(2);
    SString serviceName = SString("QVTDB-") + QVTRelDataPath() + shortName;
    serviceName.ToUpper();
    const std::int32_t id = TBLServiceRequest(serviceName);
    if (id == 0) {
      throw QVTError(reorg ? "QVTFile::ReorgOpen(): keine TBLServiceID"
                           : "QVTFile::Open(): keine TBLServiceID");
    }
    table.Files().SetServiceId(id);
    const std::string key = ClientDefinitionKey(shortName);
    const std::shared_ptr<const QVTMemFile> cached =
        reorg ? nullptr : qvtdb::FindCachedDefinition(key);
    const bool wanted = cached == nullptr;
    std::int32_t handle = 0;
    qvtdb::RunTableCommand(
        failure, SocketCmd{reorg ? tblproto::kReorgOpen : tblproto::kOpen, id},
        [&](persistent_store& s) {
          s << QVTRelFormPath() << QVTRelDataPath() << shortName << std::int32_t{wanted ? 1 : 0};
        },
        [&](persistent_store& s) {
          s >> handle;
          if (wanted) table.serialize(s, persistent::loading);
        });
    table.Files().SetRemoteHandle(handle);
    if (wanted && !reorg) {
      auto entry = std::make_unique<QVTMemFile>(key.c_str());
      persistent_QVTMemFile store(*entry);
      table.serialize(store, persistent::storing);
      qvtdb::CacheDefinition(key, std::move(entry));
    } else if (!wanted) {
      QVTMemFile image;  // the cached image is shared and stays unchanged
      image.Write(cached->Data(), cached->Size());
      persistent_QVTMemFile store(image);
      table.serialize(store, persistent::loading);
    }
  }

  void Close(QVTFile& table) override { CloseWith(table, tblproto::kClose, "QVTFile::Close(): connection failure"); }

  int RemoveFile(QVTFile& table) override {
    return CloseWith(table, tblproto::kRemoveFile, "QVTFile::RemoveFile(): connection failure");
  }

  int RemoveIsamFile(QVTFile& table) override {
    return IntCommand(table, tblproto::kRemoveIsamFile,
                      "QVTFile::RemoveIsamFile(): connection failure");
  }

  int Read(QVTFile& table, int keyPath, const char* key, int keyLength, std::int64_t position,
           bool orNext, std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kRead, "DVDBRead(): connection failure",
        [&](persistent_store& s) {
          s << std::int32_t{keyPath} << std::int32_t{keyLength};
          if (keyLength > 0) ClientWriteBytes(s, key, static_cast<std::size_t>(keyLength));
          s << position << std::int32_t{orNext ? 1 : 0};
        },
        found);
  }

  int ReadKeyPath(QVTFile& table, int keyPath, std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kReadKeyPath, "DVDBRead(): connection failure",
        [&](persistent_store& s) {
          s << std::int32_t{keyPath};
          ClientWriteRecord(s, table);
          s << table.GetCurrent();
        },
        found);
  }

  int Move(QVTFile& table, int step, std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kMove, "DVDBMove(): connection failure",
        [&](persistent_store& s) { s << std::int32_t{step}; }, found);
  }

  int ReadNextWithFilter(QVTFile& table, std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kReadNextWithFilter, "ReadNextWithFilter(): connection failure",
        [&](persistent_store& s) { s << std::int32_t{1}; }, found);
  }

  int ReadValues(QVTFile& table, int keyNo, int count, const SString* values,
                 std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kReadValues, "DVDBRead(): connection failure",
        [&](persistent_store& s) {
          s << std::int32_t{keyNo} << std::int32_t{count};
          s << (count > 0 ? values[0] : SString());
          if (keyNo > 0) {
            for (int i = 1; i < count; ++i) s << values[i];
          }
        },
        found);
  }

  int DRead(QVTFile& table, std::int64_t position, int lockFlag, std::int64_t* found) override {
    return ClientReadCommand(
        table, tblproto::kDRead, "QVTFile::DRead(): connection failure",
        [&](persistent_store& s) { s << position << std::int32_t{lockFlag}; }, found);
  }

  int NextDataRecord(QVTFile& table, std::int64_t* position) override {
    const std::int64_t from = *position;
    return ClientReadCommand(
        table, tblproto::kNextDataRecord, "QVTFile::NextDataRecord(): connection failure",
        [&](persistent_store& s) { s << from; }, position);
  }

  std::int64_t Write(QVTFile& table, std::int64_t position) override {
    std::int64_t written = 0;
    ClientTableCommand(table, tblproto::kWrite,
        "DVDBWrite(): connection failure",
        [&](persistent_store& s) {
          s << ClientHandle(table);
          ClientWriteRecord(s, table);
          s << position;
        },
        [&](persistent_store& s) {
          std::int32_t unused = 0;
          s >> unused >> written;
        });
    return written;
  }

  void DWrite(QVTFile& table, std::int64_t position) override {
    RecordCommand(table, tblproto::kDWrite, "QVTFile::DWrite(): connection failure", position);
  }

  void ReIndexRecord(QVTFile& table, std::int64_t position) override {
    RecordCommand(table, tblproto::kReIndexRecord, "DVDBWrite(): connection failure", position);
  }

  int Delete(QVTFile& table) override {
    return IntCommand(table, tblproto::kDelete, "DVDBDelete(): connection failure");
  }

  int IsUniq(QVTFile& table, const char* key, int keyLength) override {
    std::int32_t result = 0;
    ClientTableCommand(table, tblproto::kIsUniq,
        "IsUniq : connection failure",
        [&](persistent_store& s) {
          s << ClientHandle(table) << std::int32_t{1} << std::int32_t{keyLength};
          if (keyLength > 0) ClientWriteBytes(s, key, static_cast<std::size_t>(keyLength));
        },
        [&](persistent_store& s) { s >> result; }, true);
    return result;
  }

  void Clear(QVTFile& table) override {
    if (ServerCombinesRequests()) {
      ClientSavedRequests& saved = ClientSaved();
      std::lock_guard<std::mutex> guard(saved.mutex);
      saved.clears_put_off[&table] = ClientPutOffClear{ClientOpenOf(table), true};
      return;
    }
    ClientSimpleCommand(table, tblproto::kClear, "QVTFile::Clear(): connection failure");
  }

  int Lock(QVTFile& table, std::int64_t position) override {
    {
      ClientSavedRequests& saved = ClientSaved();
      std::lock_guard<std::mutex> guard(saved.mutex);
      saved.locking[&table] = ClientOpenOf(table);
    }
    std::int32_t result = 0;
    ClientTableCommand(table, tblproto::kLock,
        "QVTFile::Lock(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table) << position << std::int32_t{0}; },
        [&](persistent_store& s) { s >> result; });
    return result;
  }

  void UnLock(QVTFile& table, std::int64_t position) override {
    if (NeverLocked(table)) return;
    ClientTableCommand(table, tblproto::kUnLock,
        "QVTFile::UnLock(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table) << position; },
        [](persistent_store&) {});
  }

  void UnLockApplication(QVTFile& table) override {
    if (NeverLocked(table)) return;
    ClientSimpleCommand(table, tblproto::kUnLockApplication,
                        "QVTFile::UnLockApplication(): connection failure");
  }

  SString QueryLockOwner(QVTFile& table, std::int64_t position) override {
    SString owner;
    ClientTableCommand(table, tblproto::kQueryLockOwner,
        "QVTFile::QweryLockOwner(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table) << position; },
        [&](persistent_store& s) { s >> owner; });
    return owner;
  }

  SString QueryFileLocks(QVTFile& table, bool all) override {
    SString locks;
    ClientTableCommand(table, tblproto::kQueryFileLocks,
        "QVTFile::QueryFileLocks(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table) << std::int32_t{all ? 1 : 0}; },
        [&](persistent_store& s) { s >> locks; });
    return locks;
  }

  void TransOn(QVTFile& table) override {
    ClientSimpleCommand(table, tblproto::kTransOn, "QVTFile::TransOn(): connection failure");
  }

  void TransOff(QVTFile& table) override {
    ClientSimpleCommand(table, tblproto::kTransOff, "QVTFile::TransOff(): connection failure");
  }

  void EndTransactions(const std::vector<QVTFile*>& tables, bool commit) override {
    if (tables.empty()) return;
    QVTFile& first = *tables.front();
    ClientTableCommand(first, tblproto::kTransOffUnit, "QVTFile::TransOff(): connection failure",
        [&](persistent_store& s) {
          s << ClientHandle(first) << std::int32_t{commit ? 1 : 0} << static_cast<std::int32_t>(tables.size());
          for (const QVTFile* table : tables) s << ClientHandle(*table);
        },
        [](persistent_store&) {});
  }

  void ClearFreeRecs(QVTFile& table) override {
    ClientSimpleCommand(table, tblproto::kClearFreeRecs,
                        "QVTFile::ClearFreeRecs(): connection failure");
  }

  std::int64_t GetFree(QVTFile& table) override {
    std::int64_t position = 0;
    ClientTableCommand(table, tblproto::kGetFree,
        "QVTFile::GetFree(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table); },
        [&](persistent_store& s) { s >> position; });
    return position;
  }

  void SetFree(QVTFile& table, std::int64_t position) override {
    ClientTableCommand(table, tblproto::kSetFree,
        "QVTFile::SetFree(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table) << position; },
        [](persistent_store&) {});
  }

  void FileInfo(QVTFile& table, QVTFileInfo& info) override {
    ClientTableCommand(table, tblproto::kFileInfo,
        "QVTFile::FileInfo(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table); },
        [&](persistent_store& s) { info.serialize(s, persistent::loading); });
  }

  int GetStatusCounter(QVTFile& table) override {
    if (GetServerVersion() < 0.6 - 1e-9) return 0;
    std::int32_t counter = 0;
    ClientTableCommand(table, tblproto::kGetStatusCounter,
        "QVTFile::GetStatusCounter(): connection failure",
        [&](persistent_store& s) { s << ClientHandle(table); },
        [&](persistent_store& s) { s >> counter; });
    return counter;
  }

  void SetMinMaxKey(QVTFile& table, const QVTDBKey* minimum, const QVTDBKey* maximum) override {
    ClientTableCommand(table, tblproto::kSetMinMaxKey,
        "QVTFile::SetMinMaxKey(): connection failure",
        [&](persistent_store& s) {
          s << ClientHandle(table);
          for (const QVTDBKey* bound : {minimum, maximum}) {
            s << std::int32_t{bound != nullptr ? 1 : 0};
            if (bound != nullptr) const_cast<QVTDBKey*>(bound)->serialize(s, persistent::storing);
          }
        },
        [](persistent_store&) {});
  }

  void AddFilter(QVTFile& table, const SingleSelection& selection) override {
    SingleSelection stored(selection);  // serialize is not const; the copy goes out as is
    ClientTableCommand(table, tblproto::kAddFilter,
        "AddFilter(): connection failure",
        [&](persistent_store& s) {
          s << ClientHandle(table);
          stored.serialize(s, persistent::storing);
        },
        [](persistent_store& s) {
          std::int32_t unused = 0;
          s >> unused;
        });
  }

  void ClearFilter(QVTFile& table) override {
    ClientSimpleCommand(table, tblproto::kClearFilter, "ClearFilter(): connection failure");
  }

 private:
  // Whether the server has no record lock of this open of the table for sure.
  static bool NeverLocked(const QVTFile& table) {
    if (!ServerCombinesRequests()) return false;
    ClientSavedRequests& saved = ClientSaved();
    std::lock_guard<std::mutex> guard(saved.mutex);
    const auto it = saved.locking.find(&table);
    return it == saved.locking.end() || !(it->second == ClientOpenOf(table));
  }

  // The open of the table ends: what was saved for it goes.
  static void ForgetSaved(const QVTFile& table) {
    ClientSavedRequests& saved = ClientSaved();
    std::lock_guard<std::mutex> guard(saved.mutex);
    saved.clears_put_off.erase(&table);
    saved.locking.erase(&table);
  }

  int IntCommand(QVTFile& table, Command command, const char* failureText) {
    std::int32_t result = 0;
    ClientTableCommand(table, command,
        failureText,
        [&](persistent_store& s) { s << ClientHandle(table); },
        [&](persistent_store& s) { s >> result; });
    return result;
  }

  void RecordCommand(QVTFile& table, Command command, const char* failureText,
                     std::int64_t position) {
    ClientTableCommand(table, command,
        failureText,
        [&](persistent_store& s) {
          s << ClientHandle(table);
          ClientWriteRecord(s, table);
          s << position;
        },
        [](persistent_store& s) {
          std::int32_t unused = 0;
          s >> unused;
        });
  }

  // Close and RemoveFile: sent only with a connection and a service id; the service is
  // given back afterwards and the table forgets its service and handle either way.
  int CloseWith(QVTFile& table, Command command, const char* failureText) {
    const std::int32_t id = table.Files().ServiceId();
    int result = 0;
    if (id != 0 && qvtdb::TableServerConnection() != nullptr) {
      // After a failed open there is a service but no table at the server.
      if (table.Files().RemoteHandle() != 0) {
        try {
          if (command == tblproto::kRemoveFile) {
            result = IntCommand(table, command, failureText);
          } else {
            ClientSimpleCommand(table, command, failureText);
          }
        } catch (...) {
          ForgetSaved(table);
          table.Files().SetServiceId(0);
          table.Files().SetRemoteHandle(0);
          throw;
        }
      }
      TBLServiceRelease(id);
    }
    ForgetSaved(table);
    table.Files().SetServiceId(0);
    table.Files().SetRemoteHandle(0);
    return result;
  }
};

}  // namespace

// Installed by TBLServConnect; lives as long as the process.
void InstallTableServerClientLink() {
  static TableServerClientLink* link = new TableServerClientLink;
  SetTableServerLink(link);
}
