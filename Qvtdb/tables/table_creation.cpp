// Creating a missing table. The old way (every opener that found no record file created
// one, truncating whatever another had just made) lost records when two stations opened a
// new table at once. Here:
//   1. take the creation lock: an exclusive byte lock on "<base>.LCK" in the data folder
//      (waiting while another process holds it);
//   2. when the record file exists now, another process made it: done;
//   3. for ISAM tables make the index file with all key paths (no record file refers to
//      it yet, so a stale index from an earlier, removed table may be replaced) and make
//      it durable;
//   4. build the record file with its definition under "<base>.TMP" and rename it to
//      "<base>.REL", which never replaces an existing file; the file reaches the disk
//      before the rename and the name after it;
//   5. release the lock and delete the lock file when nobody else has it open.
// A waiter whose open of the lock file raced with that delete holds a lock on a file
// without a name; it notices and starts again with the file now under the name.
// The temporary file is this creator's alone, so the rename takes no exclusive hold of it:
// such a hold would outlast the rename for a moment, and an opener that found the new
// record file then would be refused its open for writing (and be given it for reading).
// A creator that dies leaves at most the lock file and the temporary file, which the next
// creator reuses; the record file appears whole or not at all. A power cut, too, never
// leaves a record file under its name whose bytes or index did not reach the disk: the
// system may write a rename to the disk before the data of the file renamed.
#include "Qvtdb/tables/table_creation_internal.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"

namespace qvtdb {
namespace {

constexpr auto kLockPoll = std::chrono::milliseconds(5);
// A lock file that is never the file its name leads to (a file system whose file numbers
// are not stable) would otherwise keep a creator trying for ever.
constexpr int kMaxNamelessLocks = 100;

[[noreturn]] void Fail(const SString& path, const platform::FileStatus& status) {
  throw QVTFileError(
      (SString("QVTFile::Create () : ") + path + SString(" : ") + SString(status.text().c_str()))
          .GetData(),
      0);
}

// The exclusive creation lock of one table, held for the object's life.
class CreationLock {
 public:
  explicit CreationLock(const SString& path) : path_(path) {
    platform::OpenOptions options;
    options.write = true;
    options.create = true;
    for (int nameless = 0;;) {
      platform::FileStatus status = file_.Open(path_.GetData(), options);
      if (status.code() == platform::FileCode::kShareRefused) {
        // The holder is deleting the lock file this moment; a new one follows.
        std::this_thread::sleep_for(kLockPoll);
        continue;
      }
      if (!status.ok()) Fail(path_, status);
      for (;;) {
        status = file_.LockBytes(0, 1);
        if (status.ok()) break;
        if (status.code() != platform::FileCode::kLockRefused) Fail(path_, status);
        std::this_thread::sleep_for(kLockPoll);
      }
      // The previous holder deletes the lock file when it sees no other open of it; an
      // open that got the file just before that delete holds a lock on a nameless file,
      // while the next creator makes a new lock file and locks that one.
      bool named = false;
      status = file_.StillNamed(&named);
      if (!status.ok()) Fail(path_, status);
      if (named) return;
      (void)file_.Close();
      if (++nameless == kMaxNamelessLocks) {
        Fail(path_, platform::FileStatus(platform::FileCode::kIoError, 0,
                                         "the lock file never stays under its name"));
      }
    }
  }
  CreationLock(const CreationLock&) = delete;
  CreationLock& operator=(const CreationLock&) = delete;

  ~CreationLock() {
    (void)file_.UnlockBytes(0, 1);
    (void)file_.Close();
    // Refused while another creator waits with the file open; the last one deletes it.
    (void)platform::DeleteFile(path_.GetData());
  }

 private:
  SString path_;
  platform::File file_;
};

SString Base(const QVTFile& table) {
  return table.Files().DataFolder() + TableFiles::QVTName(table.Files().TableName());
}

}  // namespace

void CreateTableFiles(QVTFile& table) {
  const SString base = Base(table);
  CreationLock lock(base + SString(".LCK"));
  if (FileExistsEx(table.Files().RecordFilePath().GetData()) != 0) return;
  // A journal left by an earlier table of this name holds bytes of its files.
  const SString journal = TableJournal::PathFor(base);
  if (FileExistsEx(journal.GetData()) != 0) {
    if (const platform::FileStatus status = platform::DeleteFile(journal.GetData()); !status.ok())
      Fail(journal, status);
  }

  if (table.Definition().FileType() == QVTFile::kIsam) {
    const SString index = base + SString(".IDX");
    index_access::CreateIndex(table, index, FileHandle::kShareDenyNone, index_access::CacheBuffers());
    if (const platform::FileStatus status = platform::MakeFileDurable(index.GetData()); !status.ok())
      Fail(index, status);
  }

  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    table.serialize(store, persistent::storing);
  }
  const SString temporary = base + SString(".TMP");
  if (FileExistsEx(temporary.GetData()) != 0) {
    if (const platform::FileStatus status = platform::DeleteFile(temporary.GetData());
        !status.ok())
      Fail(temporary, status);
  }
  {
    // A previous-generation table's record file has no user block for the definition.
    std::unique_ptr<LFile> creator(table.Definition().Is(QVTFile::kFlagPreviousGeneration) ? new LFile511
                                                                              : new LFile);
    creator->LCreate(temporary.GetData(), table.Definition().RecordLength(), image.Data(),
                     static_cast<int>(image.Size()));
    creator->Handle().Close();
  }
  if (const platform::FileStatus status =
          platform::RenameOwnFile(temporary.GetData(), table.Files().RecordFilePath().GetData());
      !status.ok()) {
    (void)platform::DeleteFile(temporary.GetData());
    Fail(table.Files().RecordFilePath(), status);
  }
}

}  // namespace qvtdb
