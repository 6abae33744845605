// The designer flag: one process-wide truth value, false at load. The designer sets it at
// start-up; the runtime program clears it and sets it only while its report setup window
// paints. Documents, masks and items take designer paths while it is set (loading keeps
// fields an ifdef excludes, for example). Reading and setting are thread-safe; what a
// thread does with the value it read is not coupled to later changes.
#pragma once

#include "Qvtappl/export.h"

QVTAPPL_API bool IsMorv();
QVTAPPL_API void SetMorv(bool designer);

// Sets the flag for a scope and puts the previous value back.
class DesignerFlagScope {
 public:
  explicit DesignerFlagScope(bool designer) : previous_(IsMorv()) { SetMorv(designer); }
  ~DesignerFlagScope() { SetMorv(previous_); }
  DesignerFlagScope(const DesignerFlagScope&) = delete;
  DesignerFlagScope& operator=(const DesignerFlagScope&) = delete;

 private:
  bool previous_;
};
