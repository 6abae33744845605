// BlockFile: named blocks of any length. The record file "<name>.REL" holds each block as
// a variable-length record; the index file "<name>.IDX" holds one key path, named after
// the block file, that maps a block's name to the position of its first slot. Names are
// compared without regard to letter case and are at most kMaxBlockName characters long.
// Thread safety: one BlockFile is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"

class DBKeyRequest;
class IsamFile;
class KeyPath;
class LFile;

// The head of a record's first slot as the record file keeps it: for a block, the
// marker is the block's total length.
struct BlockRecordHeader {
  std::int32_t marker = 0;
  std::int32_t unused = 0;
  std::int64_t next = 0;
};

class QVTDB_API BlockFile {
 public:
  // The longest block name: its key (with a terminating zero) must fit the 128 bytes
  // that an index key may take.
  static constexpr int kMaxBlockName = 127;

  // No files yet. keyParameter is the key length of the name path (0: variable).
  explicit BlockFile(int keyParameter = 0);
  // Close, with its errors lost.
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Creates (or empties) "<name>.REL" with records of recordLength bytes and
  // "<name>.IDX" with the empty name path. The object's own files are not touched.
  void Create(const char* name, int recordLength);
  // Opens both files: the record file with the given share code and cache, the index
  // file shared (64) without cache buffers. 0; errors of the files pass on.
  int Open(const char* name, int share, int cacheBuffers, int cacheMode);
  // Releases the files (the record file's cache is written). Safe to call again.
  void Close();

  // The block's bytes: into buffer, or into a new zeroed buffer of the block's length
  // that the caller frees with delete[]; null when there is no such block.
  // REQUIRES: a given buffer holds the block's total length (RecordInfo tells it).
  char* Read(const char* blockName, char* buffer);
  // Stores length bytes as the block: 0 when a block of this name was replaced (it keeps
  // its position), non-zero when a new block was added.
  int Write(const char* blockName, const void* data, int length);
  // 0 when the block was deleted, non-zero when there is no such block. A name the
  // index cannot delete raises 40 "BDB_BLOCKDELETE" with 55 "Directory ist defekt".
  int Delete(const char* blockName);
  // Searches the request (its key as the name path keeps it, upper case, terminated);
  // when found, the head of the block's first slot. Returns the search result (0 found).
  int RecordInfo(DBKeyRequest* request, BlockRecordHeader* header);

 private:
  // The request for a block name: upper-cased, with its terminating zero as part of the
  // key, so that no name matches a longer one. Raises for names that are too long.
  DBKeyRequest NameRequest(const char* blockName, int operation) const;
  // Searches the name: the search result, and *position on the block when found.
  int Find(const char* blockName, int operation, std::int64_t* position);
  void ReadRecordHeader(std::int64_t position, BlockRecordHeader* header);
  void CheckOpen(int operation) const;

  IsamFile* index_ = nullptr;
  KeyPath* path_ = nullptr;  // owned
  int key_parameter_ = 0;
  LockOwner owner_{""};
  LFile* file_ = nullptr;
};
