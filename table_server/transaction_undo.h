// TransactionUndo: what one client's open transaction on a table changed in the table's
// record and index files, kept so that the server can take it back when the client's
// connection ends before the transaction does. A local process killed inside a
// transaction is rolled back by the table's journal; the server works without journals,
// and a client that dies leaves the server running, so it keeps the earlier bytes itself.
//
// While attached, the undo is the write observer of both files: before the first write of
// the transaction into any byte, that byte's earlier value is kept (bytes behind a file's
// end as the transaction found it need none: rolled back, nothing reaches them). Kept
// bytes stay in memory up to a bound, the rest goes to an unnamed temporary file.
// The files watched are the table object's own (each connection's table objects have
// files of their own); the other connections, kept off the table by the transaction,
// still cache what it held before, which a rollback restores, index change counter
// included. Thread safety: used by its connection's thread under the table's gate.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvtdb/files/file_handle.h"
#include "platform/files/file.h"

class LFile;
class QVTFile;

namespace tblserver {

class TransactionUndo final : public FileWriteObserver {
 public:
  // Kept bytes held in memory before the temporary file takes the rest.
  static constexpr std::int64_t kMemoryBytes = std::int64_t{16} << 20;

  // Watches the table's files from now on. REQUIRES: the table is open locally, outside a
  // transaction, and its files have no other write observer.
  explicit TransactionUndo(QVTFile& table, std::int64_t memoryBytes = kMemoryBytes);
  // Stops watching (the files keep what was written: the transaction stands).
  ~TransactionUndo();
  TransactionUndo(const TransactionUndo&) = delete;
  TransactionUndo& operator=(const TransactionUndo&) = delete;

  // Called once the transaction has begun: the files' ends as its headers now say; bytes
  // behind them need no keeping.
  void NoteTransactionBegun();
  // Stops watching before the files go away or are replaced; nothing can be rolled back
  // afterwards.
  void Detach();
  // Writes every kept byte back and makes the files forget what they cached of their
  // contents. REQUIRES: the table's transaction has ended (its writes are in the files).
  // Raises the file's error when a byte cannot be written back.
  void RollBack();

  void BeforeWrite(FileHandle& file, std::int64_t position, const void* src, int n) override;

  // The bytes kept so far.
  std::int64_t KeptBytes() const { return kept_; }

 private:
  static constexpr int kFiles = 2;  // the record file, the index file
  // A run of earlier bytes of one file, at `at` in the store.
  struct KeptRun {
    int file;
    std::int64_t offset;
    int n;
    std::int64_t at;
  };

  int Which(const FileHandle& file) const;
  void Keep(int which, std::int64_t from, std::int64_t to);
  // The store: memory up to its bound, then the temporary file.
  std::int64_t Store(const unsigned char* bytes, int n);
  void Load(std::int64_t at, unsigned char* bytes, int n);

  LFile* files_[kFiles] = {nullptr, nullptr};
  std::int64_t begin_end_[kFiles] = {-1, -1};  // -1: not known yet, every byte is kept
  // Per file: the byte ranges [first, second) already kept, none overlapping or touching.
  std::map<std::int64_t, std::int64_t> covered_[kFiles];
  std::vector<KeptRun> runs_;
  std::int64_t memory_bytes_;
  std::vector<unsigned char> memory_;
  platform::File spill_;
  std::int64_t kept_ = 0;
};

}  // namespace tblserver
