// The table object's side of the index file: every call into IsamFile and KeyPath goes
// through here (see the header).
#include "Qvtdb/tables/index_access_internal.h"

#include <memory>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/tables/qvtfile.h"

namespace qvtdb {

// Passes the table object's index work on to IsamFile and KeyPath. A file obtained with Use is
// given back with Release, and paths made by AttachPath on it end with DetachPath. Search, Insert
// and Delete load the key definition's own request first, while Next goes on from what that
// request holds. Key paths are found by name, so creating and attaching must both number them from
// 1 as here.
SString KeyPathName(const SString& tableName, int k) {
  return tableName + sformat(".%d", k);
}

namespace index_access {

int CacheBuffers() { return IsamBuffers(); }

IsamFile* Use(const SString& path, int share, int buffers, int flags) {
  IsamFile* file = UseIsamFile(path.GetData(), share, buffers, 1, flags);
  if (file == nullptr) {
    // Open, but no directory behind its header: not an index file.
    throw QVTLFileError(SString("\nISAM-Datei : ") + path + SString(" : no index file\n"), 1);
  }
  return file;
}

void Release(IsamFile* file) { ReleaseIsamFile(file); }

void CreateIndex(QVTFile& table, const SString& path, int share, int buffers) {
  // A missing file skips the deletion; a result of 0 from FileDelete means that the old file is
  // still there, and nothing new is created.
  if (FileExistsEx(path.GetData()) != 0 && FileDelete(path.GetData()) == 0) {
    throw QVTFileError(
        (SString("QVTFile::DOpenIsam () : ") + path + SString(" : delete failed")).GetData(), 0);
  }
  {
    // Until IsCreate succeeds the smart pointer frees the object on an error. Afterwards the
    // object carries a counted use, so it is released through ReleaseIsamFile instead of being
    // deleted directly.
    std::unique_ptr<IsamFile> creator(
        table.Definition().Is(QVTFile::kFlagPreviousGeneration) ? new IsamFile511 : new IsamFile);
    creator->IsCreate(path.GetData(), table.Definition().IndexNodeLength());
    ReleaseIsamFile(creator.release());  // IsCreate counted one use
  }
  IsamFile* file = Use(path, share, buffers, table.Definition().GetFileFlags());
  try {
    for (int k = 1; k <= table.Keys().KeyCount(); ++k) {
      // Constructing the object is what enters the path in the file; the object itself ends with
      // each pass. A table "AA" with three keys gets "AA.1", "AA.2" and "AA.3".
      KeyPath path_object(file, table.Keys().Key(k).KeyLength(), KeyPathName(table.Files().TableName(), k).GetData(),
                          &table.Locks().Owner());
    }
  } catch (...) {
    ReleaseIsamFile(file);
    throw;
  }
  ReleaseIsamFile(file);
}

// The caller owns the returned path and ends it with DetachPath.
KeyPath* AttachPath(IsamFile* file, int keyLength, const SString& name, LockOwner* owner) {
  return new KeyPath(file, keyLength, name.GetData(), owner);
}

void DetachPath(KeyPath* path) { delete path; }

void SetOwnerName(IsamFile* file, const SString& name) { file->OwnLockOwner().name = name; }

LFile* AsRecordFile(IsamFile* file) { return file; }

void DisableShare(IsamFile* file) { file->Handle().DisableShare(); }

void UnlockOwner(IsamFile* file, LockOwner* owner) { file->Handle().UnlockApplication(owner); }

// When the lock raises, the transaction level just opened is taken back, so a failed call leaves
// nothing for TransOff to undo.
void TransOn(IsamFile* file, LockOwner* owner) {
  file->TransOn();
  try {
    file->IsamLock(owner);
  } catch (...) {
    file->TransOff();
    throw;
  }
}

// Undoes TransOn in reverse order. The level is given up even when unlocking raises, so the count
// of levels stays balanced.
void TransOff(IsamFile* file, LockOwner* owner) {
  try {
    file->IsamUnlock(owner);
  } catch (...) {
    file->TransOff();
    throw;
  }
  file->TransOff();
}

void Info(IsamFile* file, LFileInfo& info) { file->FileInfo(info); }

void ClearFreeRecs(IsamFile* file) { file->ClearFreeRecs(); }

namespace {

QVTDBKey& Prepared(QVTKey& key, const char* keyBytes, std::int64_t position) {
  QVTDBKey& request = key.Request();
  request.Set(keyBytes, position);
  return request;
}

KeyPath& PathOf(QVTKey& key) {
  if (key.Path() == nullptr) throw QVTError("QVTFile: key path not open", 2);
  return *key.Path();
}

}  // namespace

int Search(QVTKey& key, const char* keyBytes, std::int64_t position) {
  return PathOf(key).Search(Prepared(key, keyBytes, position), key.Owner());
}

// Does not reset the request, so an earlier operation must have left it at the entry to step from.
int Next(QVTKey& key, bool backwards) {
  return PathOf(key).Next(key.Request(), key.Owner(), backwards ? 1 : 0);
}

// As this is only a hint, a closed path gives an empty span, where the other operations raise
// through PathOf.
std::span<const std::int64_t> Upcoming(QVTKey& key) {
  return key.Path() != nullptr ? key.Path()->Upcoming() : std::span<const std::int64_t>();
}

int Insert(QVTKey& key, const char* keyBytes, std::int64_t position) {
  return PathOf(key).Insert(Prepared(key, keyBytes, position), key.Owner());
}

int Delete(QVTKey& key, const char* keyBytes, std::int64_t position) {
  return PathOf(key).Delete(Prepared(key, keyBytes, position), key.Owner());
}

// Reads keys from the caller's block and leaves the request alone. With a stride of 24 and a key
// length of 20, entry 2's key is the 20 bytes from keys + 48.
int Load(QVTKey& key, const char* keys, std::size_t stride, const std::int64_t* positions,
         std::int64_t count) {
  return PathOf(key).LoadSorted(keys, stride, key.KeyLength(), positions, count, key.Owner());
}

}  // namespace index_access
}  // namespace qvtdb
