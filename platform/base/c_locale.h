// The "C" locale for the calling thread alone: while a CLocaleScope lives, the C library
// formats and reads numbers on this thread with a decimal point, whatever locale a user
// interface set for the process (a German desktop writes "2,68"). Other threads keep
// theirs.
#pragma once

#include "platform/export.h"

namespace platform {

class PLATFORM_API CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  void* previous_;  // the thread's locale before, given back at the end of the scope
};

}  // namespace platform
