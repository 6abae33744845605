// RecordLinkStack: the links of the records chosen for a running application (by the key
// editor, a maintenance it started, an info list), the most recent on top. A script of
// the application takes them (DVAppVerwGet) on its worker while the GUI thread and other
// applications' threads push.
//
// Threads: any; one lock guards the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Qvt/app/export.h"

class QVT_APP_API RecordLinkStack {
 public:
  void Push(std::int64_t link);
  // The most recent link, or none when the stack is empty.
  std::unique_ptr<std::int64_t> Pop();
  void Clear();
  int Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::int64_t> links_;  // guarded by mutex_; the top is the back
};
