// The pause between two attempts of a refused record lock (LFile::Lock): 200 ms. Tests
// replace it, to count the attempts of a lock wait without spending seconds in it.
#pragma once

#include "Qvtdb/export.h"

namespace qvtdb {

using LockRetryPause = void (*)();

// Installs `pause` (null: the 200 ms pause again) and returns the one installed before.
// Thread-safe; meant for tests and their child processes.
QVTDB_API LockRetryPause SetLockRetryPause(LockRetryPause pause);

}  // namespace qvtdb
