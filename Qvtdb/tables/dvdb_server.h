// DVDBServer, the small interface through which scripts reach a table, and DVDBServerMgr,
// the factory that makes and frees such servers. The script run time holds servers in
// its handle table and calls their operations in the slot order below; each answers a
// status code:
//   0 success
//   1 a record was read whose key matches only the given part, or a lock is held by
//     another owner
//   2 a record was read, but its key differs from the searched one
//   3 no record (end of the key path, nothing found, a key number out of range)
//   4 there is no current record
//   9 the operation is not provided (the base class's answer)
// The table object (QVTFile) is the engine's server; extension libraries and windows
// bring others. Servers are used by one thread, the script run time's. Key values come as
// texts: the run time takes them from its stack cells, the table server from its requests.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtdb/export.h"

class DBFieldBase;
class QVTDVKey;
class SString;

class QVTDB_API DVDBServer {
 public:
  static constexpr int kNotProvided = 9;

  DVDBServer() = default;
  DVDBServer(const DVDBServer&) = delete;
  DVDBServer& operator=(const DVDBServer&) = delete;

  virtual int DVDBOpen(const char* name);
  virtual int DVDBClose();
  virtual int DVDBGetRecordLink(std::int64_t* link);
  virtual int DVDBGetRecordType();
  virtual int DVDBReadRecno(std::int64_t* position);
  // Reads by key path keyNo with `count` key values, the texts values[0..count-1] (key
  // number 0: the first is the record's position in decimal). Every server provides it.
  virtual int DVDBRead(int keyNo, int count, const SString* values) = 0;
  virtual int DVDBRead(int keyNo, QVTDVKey* key, bool flag);
  virtual int DVDBMove(int steps);
  virtual int DVDBWrite();
  virtual int DVDBDelete();
  virtual int DVDBClear();
  virtual int DVDBLock(int mode);
  virtual int DVDBUnLock();
  virtual int DVDBTransOn();
  virtual int DVDBTransOff();
  // The field of that name, or null.
  virtual DBFieldBase* DVDBFindSymbol(const char* name);
  // -1 unless the server knows the option.
  virtual int DVDBOption(int option, int value);

  // Keeps a copy of the n bytes of text and the byte after them (the terminator).
  void DVDBSetKey(const char* text, int n);
  // The key text last set, or an empty text.
  const char* DVDBGetKey() const;

 protected:
  // Servers are freed by the factory that made them, as their own class.
  ~DVDBServer() = default;

 private:
  std::vector<char> key_text_;
};

class QVTDB_API DVDBServerMgr {
 public:
  DVDBServerMgr() = default;
  DVDBServerMgr(const DVDBServerMgr&) = delete;
  DVDBServerMgr& operator=(const DVDBServerMgr&) = delete;

  // A new server, or null when none can be made.
  virtual DVDBServer* CreateServer();
  // Frees a server this factory made; null is accepted.
  virtual void ReleaseServer(DVDBServer* server);

 protected:
  ~DVDBServerMgr() = default;
};
