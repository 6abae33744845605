// TableFiles: where a table's records are kept: the names and paths of its files, and
// either the open record and index files of the local installation (use-counted, with
// the journal attached to both while open and the state of the running table
// transaction) or the service and handle at a table server. The local files backend
// (table_backend_internal.h) opens, closes and changes them; the file-name rules and the
// path list "Pfade.cfg" (path_list.h) are here as well.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

class IsamFile;
class LFile;
namespace qvtdb {
class TableJournal;
}  // namespace qvtdb

class QVTDB_API TableFiles {
 public:
  TableFiles();
  ~TableFiles();
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;

  // Record and index file base name: "QVT1" + a two-letter name + "00", "QVT1" + a
  // four-letter name; any other name unchanged; all upper case.
  static SString QVTName(SString name);
  // The definition file name: "AA.DB" for AA, AABB and QVT1AA00; other names unchanged.
  static SString DBName(const char* name);
  // The folder of a table's files from the path list "Pfade.cfg" (path_list.h).
  static SString search_path(SString mainPath, SString dataPath, SString name);
  // The next search_path reads "Pfade.cfg" again.
  static void ReloadVolumes();
  static bool IsClient();
  static bool IsServer();

  // The name the table's files are named after (the short name used to open it).
  const SString& TableName() const { return table_name_; }
  const SString& RecordFilePath() const { return record_path_; }
  const SString& IndexFilePath() const { return index_path_; }
  const SString& DataFolder() const { return data_folder_; }
  // Names the files of table `name` in dataFolder.
  void SetLocation(const SString& name, const SString& dataFolder);
  void SetTableName(const SString& name) { table_name_ = name; }
  void SetIndexFilePath(const SString& path) { index_path_ = path; }
  // The journal's path for these files.
  SString JournalPath() const;

  LFile* RecordFile() const { return record_file_; }
  IsamFile* IndexFile() const { return index_file_; }
  void SetRecordFile(LFile* file) { record_file_ = file; }
  void SetIndexFile(IsamFile* file) { index_file_ = file; }
  int GetUseCount() const;
  qvtdb::TableJournal* Journal() const { return journal_.get(); }
  void SetJournal(std::unique_ptr<qvtdb::TableJournal> journal);
  std::unique_ptr<qvtdb::TableJournal> TakeJournal();

  bool IsOpenLocally() const { return locally_open_; }
  void SetOpenLocally(bool open) { locally_open_ = open; }
  bool CreatedDataFiles() const { return created_data_files_; }
  void SetCreatedDataFiles() { created_data_files_ = true; }
  bool HoldsExclusiveTransaction() const { return holds_exclusive_transaction_; }
  void SetHoldsExclusiveTransaction(bool holds) { holds_exclusive_transaction_ = holds; }
  bool IsRepairing() const { return repairing_; }
  void SetRepairing(bool repairing) { repairing_ = repairing; }
  bool IsReorg() const { return reorg_; }
  bool SetReorg() { return reorg_ = true; }
  void SetReorg(bool reorg) { reorg_ = reorg; }

  // The running table transaction on the local files: its nesting, whether a level of it
  // failed, and whether its outermost level set the transaction marker.
  int TransactionNesting() const { return transaction_nesting_; }
  void SetTransactionNesting(int nesting) { transaction_nesting_ = nesting; }
  bool TransactionFailed() const { return transaction_failed_; }
  void SetTransactionFailed(bool failed) { transaction_failed_ = failed; }
  bool TransactionMarkedByUs() const { return transaction_marked_by_us_; }
  void SetTransactionMarkedByUs(bool marked) { transaction_marked_by_us_ = marked; }

  // The table server's exclusive hold of the record file, counted.
  bool TBLServLock(int milliseconds);
  void TBLServUnlock();

  // The service and handle at a table server (client mode).
  std::int32_t ServiceId() const { return service_id_; }
  void SetServiceId(std::int32_t id) { service_id_ = id; }
  std::int32_t RemoteHandle() const { return remote_handle_; }
  void SetRemoteHandle(std::int32_t handle) { remote_handle_ = handle; }
  // The table has no service or table at the server any more.
  void ForgetRemote();

 private:
  SString table_name_;  // the name the files are named after (QVTName, key path names)
  SString record_path_;
  SString index_path_;
  SString data_folder_;
  LFile* record_file_ = nullptr;    // use-counted (UseFile/LClose)
  IsamFile* index_file_ = nullptr;  // use-counted (UseIsamFile/ReleaseIsamFile)
  std::unique_ptr<qvtdb::TableJournal> journal_;  // attached to both files while open
  bool locally_open_ = false;
  bool created_data_files_ = false;
  bool holds_exclusive_transaction_ = false;
  bool repairing_ = false;
  bool reorg_ = false;
  int transaction_nesting_ = 0;
  bool transaction_failed_ = false;        // a level of the current transaction failed
  bool transaction_marked_by_us_ = false;  // the outermost d_trans_on set the marker
  int server_lock_count_ = 0;
  std::int32_t service_id_ = 0;
  std::int32_t remote_handle_ = 0;
};
