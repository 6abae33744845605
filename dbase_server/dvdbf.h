// DVDBF, the table server of DVXDB: one dBase table (".DBF") with up to 20 ".NDX"
// indexes, served to a script's table statements through the DVDBServer interface.
// Status codes: 0 done, 1 the table stayed locked by another server, 2 key not found,
// 3 bad key number, no record number or no further record, 9 not supported, -1 an
// unknown option. Failures to open, read by number, write or delete throw QVTError.
// Fields are bound on demand (DVDBFindSymbol); reads and writes convert bound fields only.
// Used by one thread at a time (the script run time's); servers of any process take
// turns on a table through its lock byte (table_lock.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/dvdb_server.h"
#include "dbase_server/table_lock.h"

class xbDbf;

namespace dvxdb {

class NdxIndex;

class DVDBF final : public DVDBServer {
 public:
  DVDBF();
  ~DVDBF();

  int DVDBOpen(const char* name) override;
  int DVDBClose() override;
  int DVDBRead(int keyNo, int count, const SString* values) override;
  int DVDBMove(int steps) override;
  int DVDBWrite() override;
  int DVDBDelete() override;
  int DVDBClear() override;
  DBFieldBase* DVDBFindSymbol(const char* name) override;
  int DVDBOption(int option, int value) override;

 private:
  struct FieldSlot {
    DBField value;
    char dbf_type = 'C';
    int dbf_length = 0;
    bool bound = false;
  };

  void OpenTable(const std::string& name);
  void OpenIndex(const std::string& name, bool numeric);
  // Record buffer to bound field values, and back.
  void GetFields();
  void PutFields();
  // Takes the lock and reads what other servers changed: the table's record count and
  // the indexes' root nodes.
  [[nodiscard]] bool LockAndRefresh(platform::LockKind kind);
  void FlushFiles();
  int ReadByRecordNumber(const std::string& text);
  int ReadByKey(int key_number, const std::string& text);

  std::unique_ptr<xbDbf> dbf_;
  bool dbf_open_ = false;
  std::vector<std::unique_ptr<NdxIndex>> indexes_;
  std::vector<bool> numeric_;
  std::vector<bool> positioned_;  // the index has a current key to step from
  int key_number_ = 0;
  bool append_ = false;
  std::vector<std::unique_ptr<FieldSlot>> fields_;  // field objects stay where the script bound them
  int longest_field_ = 0;
  TableLock lock_;
};

}  // namespace dvxdb
