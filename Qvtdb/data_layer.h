// The data layer's process-wide set-up: ld_init, which every program calls before it uses
// tables and which hands the engine the lock-wait call-backs of the program's user
// interface; the client and server flags; the process semaphore that brackets sequences of
// table-server requests; and the cache of loaded table definitions. The start-up and
// shut-down of paths and tables (InitQVTPathes, ld_shutdown) build on this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Qvtcom/store/memfile.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"
#include "platform/processes/semaphore.h"

class LFile;
class QVTFile;

// Reports of the data layer's errors (kept, never called: no behaviour depends on it).
using LdErrorFunction = int (*)(int, int, int, const char*, ...);
// Called by the record file's lock after the eleventh refusal of a lock. Returns 0 once the
// lock is held; any other value gives the wait up. A call-back for a header lock returns
// only once it holds the lock or ends the process.
using RecordLockWait = int (*)(LFile* file, std::int64_t position, const LockOwner* owner);
// The same contract for the table object's lock in client mode.
using TableLockWait = int (*)(QVTFile* table, std::int64_t position);

// Stores the six values; either call-back may be null. The shared-buffer value counts only
// in the table server's process (SetQVTDBServerFlag first).
QVTDB_API void ld_init(int mode, LdErrorFunction errorFunction, RecordLockWait recordLockWait,
                       TableLockWait tableLockWait, int sharedBuffer, int maxHandles);

// Marks a process that works through a table server, or the table server's own process.
QVTDB_API void SetQVTDBClientFlag();
// Back to local tables after client mode (a process whose tests use both).
QVTDB_API void ClearQVTDBClientFlag();
QVTDB_API void SetQVTDBServerFlag();
// In the table server's process: every table object opens record and index file objects of
// its own, shared with no other table object and opened for sharing as a separate
// process's are, so that the server's connections can work on one table side by side
// (the engine's locks, page write marks and index change counters keep them consistent,
// as they keep processes consistent). Off: the process's table objects share one file
// object per file, opened exclusively, and one record buffer when ld_init asked for it.
QVTDB_API void SetSeparateServerFiles(bool on);

// Empties the definition cache, so changed table definitions are read again.
QVTDB_API void ClearDBMap();

namespace qvtdb {

QVTDB_API RecordLockWait RecordLockWaitCallback();
QVTDB_API TableLockWait TableLockWaitCallback();
// Non-zero: one record buffer serves all record files of the process.
QVTDB_API int SharedBufferFlag();
QVTDB_API bool IsTableServerClient();
QVTDB_API bool IsTableServerProcess();
// The table server's process with SetSeparateServerFiles on.
QVTDB_API bool SeparateServerFiles();
// The base library's machine-wide instance count, which the table-server logon sends.
QVTDB_API std::int32_t InstanceCount();

// Durable writes: every record-file transaction that changed the file's header ends with
// a sync, so a completed write survives a power loss. Off by default (a completed write
// survives the death of the process either way); the environment variable
// "QVT_DURABLE_WRITES" set to 1 turns it on at start-up.
QVTDB_API bool DurableWrites();
QVTDB_API void SetDurableWrites(bool on);

// The process semaphore for table-server transactions (count 1, maximum 10000).
QVTDB_API platform::Semaphore& TransactionSemaphore();

// The definition cache: loaded table definitions by name (compared bytewise). An entry is
// shared with whoever found it, so a replace or ClearDBMap on another thread never frees
// a definition that is still being read; a cached definition is never changed.
// Find returns null when the name is not cached.
QVTDB_API std::shared_ptr<const QVTMemFile> FindCachedDefinition(const std::string& name);
// Stores a definition under the name (replacing one cached before) and returns it.
QVTDB_API std::shared_ptr<const QVTMemFile> CacheDefinition(
    const std::string& name, std::unique_ptr<QVTMemFile> definition);
QVTDB_API int CachedDefinitionCount();

}  // namespace qvtdb
