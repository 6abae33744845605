// Waits for a record held by another station or process, with a dialog on the GUI thread
// while the waiting thread is blocked:
// - LockWait and DBLockWait, the lock-wait call-backs handed to ld_init: dialog 610 retries
//   every 120 ms until the lock is held; the user cannot give up except by the hidden abort
//   (Ctrl+G or Alt+G), which ends the program. Without a main window there is no dialog:
//   the wait retries on the calling thread until the lock is held, so a returned 0 always
//   means the caller holds the lock.
// - CLoopLock, dialog 603 "Datensatzsperre" of a mask's lock loop: retries the table's
//   current record every 120 ms; "Abbruch", when allowed, gives up.
// Both dialogs are driven from a nested event loop of the GUI thread, so the program's
// other windows keep working. Qt-free header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Qvtappl/program/gui_task.h"
#include "Qvtappl/ui/export.h"
#include "platform/window/message_target.h"

class LFile;
class QVTFile;
struct LockOwner;

// One lock attempt and its holder: a record of a record file for an owner, or the record
// of a table.
class QVTAPPL_UI_API LockTarget {
 public:
  virtual ~LockTarget();
  // 0 locked, 1 held by another, anything else an error.
  virtual int TryLock() = 0;
  // The holder's name; empty when unknown.
  virtual std::string Holder() = 0;
  // The name the wait dialog shows.
  virtual std::string Name() const = 0;
};

QVTAPPL_UI_API std::unique_ptr<LockTarget> RecordLockTarget(LFile* file, std::int64_t position,
                                                            const LockOwner* owner);
// The table's record at position, or its current record for position -1.
QVTAPPL_UI_API std::unique_ptr<LockTarget> TableLockTarget(QVTFile* table, std::int64_t position);

// Returns 0 once the lock is held by the caller (it does not return otherwise: an abort
// or a failing attempt ends the process through ErrorExit).
QVTAPPL_UI_API int LockWait(LFile* file, std::int64_t position, const LockOwner* owner);
QVTAPPL_UI_API int DBLockWait(QVTFile* table, std::int64_t position);

// The wait of dialog 610, run on the GUI thread by the main window (GuiTaskRunner::Run).
class QVTAPPL_UI_API CLockWait : public GuiModalTask {
 public:
  explicit CLockWait(std::unique_ptr<LockTarget> target);
  ~CLockWait() override;

  // On the GUI thread: shows dialog 610 and waits until the lock is held; answers 0.
  int RunOnGuiThread() override;
  // The wait without a window, on the calling thread.
  int WaitWithoutWindow();

  // For the dialog: one retry, and the hidden abort.
  void Retry();
  void Abort() { abort_ = true; }
  const LockTarget& Target() const { return *target_; }
  std::string HolderText() const { return holder_text_; }

 private:
  std::unique_ptr<LockTarget> target_;
  bool abort_ = false;  // GUI thread only
  bool done_ = false;   // GUI thread only
  std::string holder_text_;
};

// The wait of dialog 603. The caller keeps the object and calls SetLockInfo, then has it
// run as a modal task (GuiTaskRunner::RunModal) of the main window or the application.
class QVTAPPL_UI_API CLoopLock : public GuiModalTask {
 public:
  // parent: the window that owns dialog 603 (the application's window a mask's lock loop
  // asked for), which must live until Call returns; null for the main window.
  explicit CLoopLock(qvtwin::MessageTarget* parent = nullptr);
  ~CLoopLock() override;

  // The message shown, whether "Abbruch" may give up, and the table whose current record
  // is retried. Answers 1.
  int SetLockInfo(const std::string& message, int abort_allowed, QVTFile* table);
  int SetLockInfo(const std::string& message, int abort_allowed,
                  std::unique_ptr<LockTarget> target);

  // On the GUI thread: runs the wait and answers the last lock result (0 locked,
  // otherwise given up); without SetLockInfo answers 0.
  int RunOnGuiThread() override;

  // For the dialog.
  int Retry();  // answers the lock result
  void GiveUp() { abort_ = true; }
  bool AbortAllowed() const { return abort_allowed_ != 0; }
  const std::string& Message() const { return message_; }
  std::string HolderText() const { return holder_text_; }

 private:
  qvtwin::MessageTarget* parent_;
  std::string message_;
  int abort_allowed_ = 0;
  std::unique_ptr<LockTarget> target_;
  int last_result_ = 1;
  bool abort_ = false;
  std::string holder_text_;
};
