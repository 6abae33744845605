// The link of a record maintenance to whoever started it: the calling application, which
// gets the result code (and the record chosen) when the maintenance's window has closed;
// the caller's window, disabled while the maintenance runs for it; the key handed over
// for the first key entry; and the scripts that wait for the maintenance's answer.
//
// Threads: Take, the closing and the result on the GUI thread; EndForCaller and the key
// on the maintenance's worker; the wait on the scripts' threads; CloseReleased from the
// worker of the maintenance that held this one, against the closing on the GUI thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/mask/mask_key.h"

class AppWindowLink;
class QVTApp;
struct RecordState;

// A started maintenance answers the one that waits for it with the command that ended
// it: shellcmd::kOk (163) done, shellcmd::kEscape (117) cancelled.

// Where scripts wait for a started maintenance: every waiter gets the answer of the
// release that ends its wait; CancelAll answers every waiter, present and future, with
// "cancelled" (117), so that a script never waits for a maintenance that has gone.
class QVT_APP_API MaintenanceWait {
 public:
  // A script is about to wait: the maintenance is held for it until a release.
  void Expect();
  // Blocks until a release or the cancel; answers 163 or 117.
  int Wait();
  // Ends one expected wait with the answer.
  void Release(int answer = shellcmd::kOk);
  void CancelAll();
  // A script expects a release that has not come yet.
  bool IsHeld() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<int> answers_;  // guarded by mutex_: releases not yet waited for
  int expected_ = 0;          // guarded by mutex_
  bool cancelled_ = false;    // guarded by mutex_
};

// What the caller link needs of its maintenance.
class CallerLinkContext {
 public:
  // The maintenance as the application that hands its result (the caller lets it go by it).
  virtual QVTApp& Application() = 0;
  // The link of the record shown, null without one.
  virtual std::unique_ptr<std::int64_t> ShownRecordLink() const = 0;
  // 1 when the maintenance may close (the closing question), else 0.
  virtual int CanClose(int quiet) = 0;
  // Asks the maintenance's window to close.
  virtual void SendClose() = 0;
  virtual void SetChanged(bool changed) = 0;
  // The maintenance's own window, null without one.
  virtual AppWindowLink* OwnWindow() const = 0;

 protected:
  ~CallerLinkContext() = default;
};

class QVT_APP_API CallerLink {
 public:
  // record: the maintenance's record state, which names the calling application and the
  // shell's application object.
  CallerLink(CallerLinkContext& context, RecordState& record) : context_(context), record_(record) {}
  // Every waiting script is answered "cancelled"; the use of the caller is given back.
  ~CallerLink();
  CallerLink(const CallerLink&) = delete;
  CallerLink& operator=(const CallerLink&) = delete;

  // A start for a caller (GUI thread): the result code (0: none), the key to show first
  // (given away), the calling application (a use is kept until the result is handed
  // over), its window (disabled now) and the shell's application object.
  void Take(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow, void* shellApp);
  int ResultCode() const { return resultCode_; }
  // The key handed over for the first key entry, once.
  std::unique_ptr<QVTMaskKey> TakeKey();

  // Ends the maintenance for its caller: the waiting script gets answer (163 or 117)
  // first, so that closing is not held by it; the caller gets the result code when the
  // window has closed (OnClose), with the record link when a record was chosen (163).
  void EndForCaller(int answer);
  // The maintenance ended with a chosen record for its caller.
  bool HandsRecord() const { return handRecord_; }
  // Closes the maintenance when it may close; the caller's window takes input again.
  void CloseMaintenance();
  // The window closes (GUI thread): marked gone, the caller gets its result (under the
  // runtime's object lock), its window takes input again, every waiting script is told.
  void OnClose();
  // Closes the maintenance without asking, unless its window has gone already: the one
  // that held it as its sub-maintenance has let it go.
  void CloseReleased();

  // The wait of a script on this maintenance (created on first use).
  MaintenanceWait& Waiting();
  bool HasWaiter() const { return wait_ != nullptr && wait_->IsHeld(); }
  // A waiting script gets answer; nothing without one.
  void ReleaseWaiter(int answer);

  // Escape in key entry without a caller does nothing while this is set.
  void SetCloseWithoutAsking(bool on) { closeWithoutAsking_ = on; }
  bool ClosesWithoutAsking() const { return closeWithoutAsking_; }

 private:
  void HandResultToCaller();

  CallerLinkContext& context_;
  RecordState& record_;
  int resultCode_ = 0;
  AppWindowLink* callerWindow_ = nullptr;
  std::unique_ptr<QVTMaskKey> callerKey_;
  std::unique_ptr<MaintenanceWait> wait_;
  bool closeWithoutAsking_ = false;
  bool handRecord_ = false;  // the caller gets the record shown (163 with a record)
  // The closing marks the window gone before it tells the caller, so that the caller's
  // release of this one (another thread) never posts to a window that is going.
  std::mutex closingMutex_;
  bool windowGone_ = false;  // guarded by closingMutex_
};
