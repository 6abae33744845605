// AutoDestruct: the base of the runtime program's objects that several threads use at
// once and none of them knows who finishes last (print views, progress windows of record
// runs, and as the member AppUses the running applications). A use count that starts at 1
// under the object's own lock; the release that brings it to 0 deletes the object on the
// releasing thread (a member counting for its owner deletes the owner instead).
// Every living object is listed, in order of construction, in the process's
// ObjectRegistry, which the idle processing, the close-all and the about box walk.
//
// Threads: AddRef and Release on any thread. Construction and destruction take the
// registry's lock; nothing else is called while it is held, so an object may be created
// or deleted from inside an idle call-back on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "Qvt/export.h"
#include "Qvtcom/base/dlist.h"

class ClosingApplication;

// What the GUI thread's idle pass offers a living object (ObjectRegistry::OfferIdle).
class QVT_SHELL_API IdleTaker {
 public:
  // Does the object's idle work; not 0 when it wants more idle passes.
  virtual std::intptr_t OnIdle() = 0;

 protected:
  ~IdleTaker() = default;
};

class QVT_SHELL_API AutoDestruct {
 public:
  // Count 1; listed in the registry.
  AutoDestruct();
  AutoDestruct(const AutoDestruct&) = delete;
  AutoDestruct& operator=(const AutoDestruct&) = delete;

  // Takes one more use.
  void AddRef();
  // Gives one use back; the last one deletes the object (derived destructors first, so
  // it stays listed until its AutoDestruct part goes). Releasing more often than the
  // object was referenced is the caller's fault.
  virtual void Release();

  int UseCount() const;

  // The face closing everything asks (Qvt/close_all.h): the object itself when it is a
  // ClosingApplication, else none. An object whose closing is a part of it answers that
  // part.
  virtual ClosingApplication* ClosingFace();
  // What the idle pass offers its turn to: the object itself when it is an IdleTaker, else
  // none. A member that counts the uses of its owner answers the owner's idle part.
  virtual IdleTaker* IdleFace();

 protected:
  // Leaves the registry. Protected: objects go through Release.
  virtual ~AutoDestruct();
  // What the last release does: deletes the object. A member that counts the uses of its
  // owner deletes the owner, which destroys the member with it.
  virtual void Destroy();

 private:
  friend class ObjectRegistry;

  // One more use unless the count has already reached 0 (the object is being deleted).
  bool AddRefIfAlive();

  DLink link_;            // the object's place in the registry; guarded by the registry's lock
  mutable std::mutex mutex_;
  int count_ = 1;         // guarded by mutex_
};

// The registry of living AutoDestruct objects: one per process, the application
// object's. Thread-safe.
class QVT_SHELL_API ObjectRegistry {
 public:
  static ObjectRegistry& Instance();

  // Offers an idle turn to the IdleFace() of every living object, in construction order,
  // and answers the bitwise or of their answers (not 0: more idle passes are wanted). The
  // living objects are taken under the lock, each with a use of its own, and called
  // outside it: an object that began to die before the pass took it is skipped, and one
  // released meanwhile by another thread is deleted by the pass when its call has ended,
  // so a call never runs on a deleted object.
  std::intptr_t OfferIdle();

  // Runs visit on each living object in construction order, outside the lock and with a
  // use of its own (as OfferIdle): visit may close, create and release objects.
  void ForEachLiving(const std::function<void(AutoDestruct&)>& visit);

  // How many objects are listed.
  int Count() const;
  // Runs visit on each listed object under the registry's lock. visit must neither create
  // nor release AutoDestruct objects.
  void ForEach(const std::function<void(AutoDestruct&)>& visit) const;

 private:
  friend class AutoDestruct;
  ObjectRegistry() = default;

  void Enter(AutoDestruct& object);
  void Leave(AutoDestruct& object);
  // The living objects, each with one more use (the caller releases them).
  std::vector<AutoDestruct*> TakeLiving();

  mutable std::mutex mutex_;
  DList objects_;  // guarded by mutex_; the links are the objects' own
};
