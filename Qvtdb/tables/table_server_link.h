// TableServerLink: the exchange between the table object and a table server. In client
// mode (SetQVTDBClientFlag) the table's backend is the server backend
// (table_server_backend.cpp): every operation on stored records is one request of the
// table-server protocol; the table object keeps its own state (current record, key values,
// record type) and asks the link only for the exchange. The link that speaks the protocol
// over the process's server connection installs itself with SetTableServerLink; until one
// is installed, a client-mode operation fails with a QVTError that says so.
//
// Every member carries out one request for `table` (its service id, remote handle and
// record buffer are reachable through QVTFile's accessors), repeats it while the server
// answers "busy", throws the server's error object, and turns a lost connection into the
// operation's "connection failure" QVTError. Results follow the requests' replies.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

class QVTDBKey;
class QVTFile;
class QVTFileInfo;
class SingleSelection;

class QVTDB_API TableServerLink {
 public:
  virtual ~TableServerLink();

  // Service request and open (reorg: the reorganisation open); sets the service id and the
  // remote handle and loads the definition into the table (from the reply when the
  // definition cache had none, else from the cache). Close gives the service back.
  virtual void Open(QVTFile& table, const char* name, bool reorg) = 0;
  virtual void Close(QVTFile& table) = 0;
  virtual int RemoveFile(QVTFile& table) = 0;
  virtual int RemoveIsamFile(QVTFile& table) = 0;

  // Reads: the record arrives in the table's record buffer, its position in *position.
  virtual int Read(QVTFile& table, int keyPath, const char* key, int keyLength,
                   std::int64_t position, bool orNext, std::int64_t* found) = 0;
  virtual int ReadKeyPath(QVTFile& table, int keyPath, std::int64_t* found) = 0;
  // The script interface's move by `step` along the reading key path.
  virtual int Move(QVTFile& table, int step, std::int64_t* found) = 0;
  virtual int ReadNextWithFilter(QVTFile& table, std::int64_t* found) = 0;
  // The script interface's read by key number and key values: values holds count texts
  // (the first alone goes out for key number 0 and below; an empty text when count is 0).
  // Returns the read's status (0-3); the record arrives in the buffer, its position in
  // *found.
  virtual int ReadValues(QVTFile& table, int keyNo, int count, const SString* values,
                         std::int64_t* found) = 0;
  virtual int DRead(QVTFile& table, std::int64_t position, int lockFlag, std::int64_t* found) = 0;
  virtual int NextDataRecord(QVTFile& table, std::int64_t* position) = 0;

  // Writes send the record buffer; Write returns the record's position.
  virtual std::int64_t Write(QVTFile& table, std::int64_t position) = 0;
  virtual void DWrite(QVTFile& table, std::int64_t position) = 0;
  virtual int Delete(QVTFile& table) = 0;
  virtual int IsUniq(QVTFile& table, const char* key, int keyLength) = 0;
  virtual void ReIndexRecord(QVTFile& table, std::int64_t position) = 0;
  virtual void Clear(QVTFile& table) = 0;

  virtual int Lock(QVTFile& table, std::int64_t position) = 0;
  virtual void UnLock(QVTFile& table, std::int64_t position) = 0;
  virtual void UnLockApplication(QVTFile& table) = 0;
  virtual SString QueryLockOwner(QVTFile& table, std::int64_t position) = 0;
  virtual SString QueryFileLocks(QVTFile& table, bool all) = 0;
  virtual void TransOn(QVTFile& table) = 0;
  virtual void TransOff(QVTFile& table) = 0;
  // Ends the transactions of a store on several tables (store_unit.h) in one request: with
  // commit every change stands, else every change since each transaction began is taken
  // back. This default refuses (a link without the request cannot end them together).
  virtual void EndTransactions(const std::vector<QVTFile*>& tables, bool commit);
  virtual void ClearFreeRecs(QVTFile& table) = 0;
  virtual std::int64_t GetFree(QVTFile& table) = 0;
  virtual void SetFree(QVTFile& table, std::int64_t position) = 0;
  virtual void FileInfo(QVTFile& table, QVTFileInfo& info) = 0;
  virtual int GetStatusCounter(QVTFile& table) = 0;
  virtual void SetMinMaxKey(QVTFile& table, const QVTDBKey* minimum, const QVTDBKey* maximum) = 0;
  // Filters of ReadNextWithFilter: one more condition (its stored form), or none.
  virtual void AddFilter(QVTFile& table, const SingleSelection& selection) = 0;
  virtual void ClearFilter(QVTFile& table) = 0;
};

// Installs the process's link (not owned; null removes it) and returns the one before.
QVTDB_API TableServerLink* SetTableServerLink(TableServerLink* link);

namespace qvtdb {

// The installed link; without one, QVTError "<operation>: no table-server client in this
// process" (class 2).
QVTDB_API TableServerLink& RequireTableServerLink(const char* operation);

}  // namespace qvtdb
