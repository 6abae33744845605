// PushDir and PopDir without a process-wide current folder: each thread keeps its own
// folder stack, and code that opens a file by a relative name resolves it with
// ResolveInCurrentDir against the calling thread's folder. The process's current folder
// is never changed, so a folder change of one thread cannot redirect the files that
// another thread opens by bare name. Paths are 1252 texts in Windows or Linux form.
#pragma once

#include <string>

#include "Qvtappl/export.h"

// Makes folder (absolute, or relative to the thread's current folder) the calling
// thread's current folder and remembers the previous one. False, with nothing changed,
// when the folder does not exist.
QVTAPPL_API bool PushDir(const char* folder);
// Goes back to the folder that the matching PushDir replaced; nothing without one.
QVTAPPL_API void PopDir();

// The calling thread's current folder: the last folder it pushed, or the process's
// current folder when it has pushed none.
QVTAPPL_API std::string CurrentDir();
// name as it stands when it is absolute (a leading "\", "/" or a drive letter); else
// name under the calling thread's current folder.
QVTAPPL_API std::string ResolveInCurrentDir(const std::string& name);

// Pushes a folder for a scope and pops it at the scope's end when the push succeeded.
class QVTAPPL_API DirScope {
 public:
  explicit DirScope(const char* folder) : pushed_(PushDir(folder)) {}
  ~DirScope() {
    if (pushed_) PopDir();
  }
  DirScope(const DirScope&) = delete;
  DirScope& operator=(const DirScope&) = delete;
  bool pushed() const { return pushed_; }

 private:
  bool pushed_;
};
