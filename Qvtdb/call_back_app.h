// CallBackApp: what a program hands ReadNet and LoopLock so that a wait message can be
// shown while a record stays locked. The engine accepts it and never calls it; a program
// derives from it to provide the message object.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

class QVTDB_API CallBackApp {
 public:
  // Stores the context; message status 0; the validity tag holds the object's address.
  explicit CallBackApp(void* context = nullptr);
  CallBackApp(const CallBackApp&) = delete;
  CallBackApp& operator=(const CallBackApp&) = delete;
  virtual ~CallBackApp();

  // A message object for the text; null here.
  virtual void* AllocMessageObj(SString& text, int kind);
  virtual void FreeMessageObj(void* message);
  // The stored message status (0 here).
  virtual int GetMessageStatus(void* message);

  void* Context() const { return context_; }

 protected:
  int message_status_ = 0;

 private:
  void* context_;
  std::uintptr_t tag_;

  friend QVTDB_API bool IsValidCallBackApp(const CallBackApp* app);
};

// True while app points at a live CallBackApp (its tag holds its own address); nothing is
// read through a pointer that the process-wide set of live objects does not hold.
QVTDB_API bool IsValidCallBackApp(const CallBackApp* app);
