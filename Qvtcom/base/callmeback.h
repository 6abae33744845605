// CallMeBack: the call-back interface through which worker and script threads reach the
// objects of other subsystems (windows, documents, script hosts, debuggers). A holder of
// a CallMeBack pointer that may outlive the object tests it with IsValidCallMeBack
// before calling it.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"

class QVTCOM_API CallMeBack {
 public:
  // The one operation, first in the virtual table: a code and two arguments of the
  // protocol the code belongs to, and a pointer-sized answer.
  virtual intptr_t Call(int code, void* first, void* second) = 0;

  // Enters the object in the process-wide set of live call-back objects; its tag is
  // its own address. A copy is a new object with its own address and tag.
  CallMeBack();
  CallMeBack(const CallMeBack& other);
  CallMeBack& operator=(const CallMeBack& other) noexcept;
  // Removes the object from the set, then sets the tag to 1.
  virtual ~CallMeBack();

 private:
  friend QVTCOM_API bool IsValidCallMeBack(const CallMeBack* object);
  friend QVTCOM_API bool IsValidCallMeBack(const CallMeBack* object, std::uint64_t& seen);
  uintptr_t validity_tag_;  // the object's address while it lives, 1 after its destructor
};

// True when object is above 2000 and is a live CallMeBack whose tag holds its address.
// Reads nothing through object unless the set of live objects holds it, so a pointer to
// a destroyed object or a small integer used as a pointer is safely refused. A free
// function rather than a member: calling a member through a stale pointer is itself
// undefined.
QVTCOM_API bool IsValidCallMeBack(const CallMeBack* object);
// The same test for a holder that asks about one object again and again (a record run
// about its parent window, with every record). seen is the holder's own, 0 at first and
// again whenever it holds another object: while no call-back object has been destroyed
// since the last true answer, the answer comes without taking the set's lock.
QVTCOM_API bool IsValidCallMeBack(const CallMeBack* object, std::uint64_t& seen);
