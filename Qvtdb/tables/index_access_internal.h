// The table object's calls into the index file (IsamFile) and its key paths (KeyPath),
// gathered in one place: opening, creating and releasing index files, attaching key paths,
// the index side of a transaction, and the key-path operations through a key definition's
// own request. Sibling-only (table object files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/records/lfile_info.h"

class IsamFile;
class LFile;
class KeyPath;
class QVTFile;
class QVTKey;
struct LockOwner;

namespace qvtdb {

// The name of key path k of a table: name + "." + k ("AA.1").
SString KeyPathName(const SString& tableName, int k);

namespace index_access {

// The cache-buffer count for index files (SetIsamBuffers).
int CacheBuffers();
// Opens the index file for one more user; raises the index file's error when it cannot.
IsamFile* Use(const SString& path, int share, int buffers, int flags);
void Release(IsamFile* file);
// Replaces the index file of `table` at `path` by a new, empty one holding one key path
// per key definition. Raises when the old file cannot be deleted (another program has it
// open) or the new one cannot be made.
void CreateIndex(QVTFile& table, const SString& path, int share, int buffers);
KeyPath* AttachPath(IsamFile* file, int keyLength, const SString& name, LockOwner* owner);
void DetachPath(KeyPath* path);
void SetOwnerName(IsamFile* file, const SString& name);
// The index file as the record file it is (for the table's journal).
LFile* AsRecordFile(IsamFile* file);
void DisableShare(IsamFile* file);
void UnlockOwner(IsamFile* file, LockOwner* owner);

// The index side of a table transaction: the record-file transaction of the index file and
// its directory lock for the owner. Abandon gives a level up after an error.
void TransOn(IsamFile* file, LockOwner* owner);
void TransOff(IsamFile* file, LockOwner* owner);
void Info(IsamFile* file, LFileInfo& info);
void ClearFreeRecs(IsamFile* file);

// Key-path operations through key definition `key` (its path, owner and request); the
// results are those of KeyPath. Afterwards the request holds the entry reached.
int Search(QVTKey& key, const char* keyBytes, std::int64_t position);
int Next(QVTKey& key, bool backwards);
// After a Next that moved: the record positions of the entries the next steps will
// return from the same leaf (KeyPath::Upcoming); a hint for reading ahead.
std::span<const std::int64_t> Upcoming(QVTKey& key);
int Insert(QVTKey& key, const char* keyBytes, std::int64_t position);
int Delete(QVTKey& key, const char* keyBytes, std::int64_t position);
// Fills the empty path of `key` with count entries in ascending order (KeyPath::LoadSorted):
// entry i's key at keys + i * stride, its position positions[i]. 0, or KeyPath::kNotEmpty.
int Load(QVTKey& key, const char* keys, std::size_t stride, const std::int64_t* positions,
         std::int64_t count);

}  // namespace index_access
}  // namespace qvtdb
