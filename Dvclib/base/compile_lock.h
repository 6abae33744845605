// One compile at a time in the process. Much of a compile's state is process-wide: the
// current source and the in-memory compile, the preprocessor's defined names and
// conditions, the error and list streams, and which switches and count are current
// (compiler_switches.h). A host holds the lock for the whole of its compile, mostly
// through a CompileSession (entry/compile_session.h), from setting the streams to reading
// the count and ending the parser; another thread's compile waits until then.
// The entry points (entry/compiler_entry.h, entry/dx_output.h) take it as well, so that
// the compile of one call is whole even for a host that holds nothing. Recursive: a
// thread may hold it more than once.
#pragma once

#include <mutex>

#include "Dvclib/export.h"

namespace dvclib {

class DVCLIB_API CompileLock {
 public:
  CompileLock();
  ~CompileLock();
  CompileLock(const CompileLock&) = delete;
  CompileLock& operator=(const CompileLock&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> held_;
};

}  // namespace dvclib
