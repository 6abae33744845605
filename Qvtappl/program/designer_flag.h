// The designer flag: whether documents, masks and items take their designer paths. The
// designer program sets it process-wide at start-up (SetMorv); the runtime program clears
// it at start and sets it only for the thread and the time its report setup window paints
// (DesignerFlagScope), so that items draw as in the designer while worker threads keep the
// run-time paths. IsMorv answers the calling thread's scoped value while a scope is open
// on it, else the process-wide value.
//
// A document takes the flag once, when it is constructed, and keeps it as its own mode
// (QVTDataDoc::IsDesignerDocument): which field arrays it loads and hands out never changes
// under it when the flag changes later or on another thread.
// Reading and setting are thread-safe.
#pragma once

#include "Qvtappl/export.h"

QVTAPPL_API bool IsMorv();
QVTAPPL_API void SetMorv(bool designer);

// Sets the flag for the calling thread and a scope; the previous value of the thread comes
// back at its end. Other threads keep seeing the process-wide value.
class QVTAPPL_API DesignerFlagScope {
 public:
  explicit DesignerFlagScope(bool designer);
  ~DesignerFlagScope();
  DesignerFlagScope(const DesignerFlagScope&) = delete;
  DesignerFlagScope& operator=(const DesignerFlagScope&) = delete;

 private:
  int previous_;  // the thread's value before: -1 none, 0 or 1
};
