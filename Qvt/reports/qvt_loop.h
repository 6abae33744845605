// CQVTLoop: the thread "QVTLOOP" of a record run. A command and state machine: it reads
// a record when commanded, tests it and reports every step to its run object
// (QVTLoopControlWnd), which decides what comes next. The readers here find nothing;
// QVTDBLoop reads a mask's records.
//
// Ownership: the loop holds a share of its run object for as long as it runs, so a run
// object that the GUI thread releases while the loop is still inside one of its events
// lives on until the loop lets go. The loop frees itself when its thread ends; before
// that it detaches from its run object, so a control arriving later finds no loop.
//
// Threads: SetCommand, GetCommand, IsWaiting, Resume and the commands from any thread;
// everything else on the loop thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Qvt/reports/export.h"
#include "Qvt/reports/loop_codes.h"
#include "Qvtcom/base/sstring.h"

class QVTLoopControlWnd;

class QVT_REPORTS_API CQVTLoop {
 public:
  // Not started ("suspended"); state Paused, command Pause.
  CQVTLoop();
  CQVTLoop(const CQVTLoop&) = delete;
  CQVTLoop& operator=(const CQVTLoop&) = delete;

  // Set by the creator before Start.
  void SetRunObject(std::shared_ptr<QVTLoopControlWnd> run) { run_ = std::move(run); }
  // Lets the thread run (once). From then on the loop owns itself.
  void Start();

  // Each sets its command. Return 1.
  virtual int Finish() { return SetCommand(LoopCommand::Finish); }
  virtual int Abort() { return SetCommand(LoopCommand::Abort); }
  virtual int Pause() { return SetCommand(LoopCommand::Pause); }
  virtual int Goto() { return SetCommand(LoopCommand::Goto); }
  virtual int Next() { return SetCommand(LoopCommand::Next); }
  virtual int DeleteNext() { return SetCommand(LoopCommand::DeleteNext); }
  virtual int Previous() { return SetCommand(LoopCommand::Previous); }
  // Stores the command unless the run is already told to finish or abort, or has ended:
  // once a run is finishing or aborting nothing turns it back. Returns 1.
  virtual int SetCommand(LoopCommand command);
  LoopCommand GetCommand() const;
  LoopState GetState() const;
  bool IsWaiting() const;
  // Waits for the next Resume, serving OnWaitTick every 500 ms meanwhile. The resume is
  // auto-reset: one given while the loop was not waiting ends the next wait at once.
  virtual void WaitForResume();
  virtual void Resume();

  // The record link a Goto reads (the run object's drive code 4); this loop has none.
  virtual void SetGotoLink(std::int64_t /*link*/) {}
  // Tells the loop that the current main record is done (a no-op without one).
  virtual int ResetNew() { return 1; }
  // Forgets the position record walked, so that Next reads the next main record.
  virtual void ClearPositionLink() {}
  // The linked record that Next reads instead of the next main record (0: none, as
  // ClearPositionLink). Loop thread.
  virtual void SetPositionLink(std::int64_t link) {
    if (link == 0) ClearPositionLink();
  }

  // Loops of the process whose threads have not ended yet, and a wait until there are
  // none (the program's end and tests wait for the runs they started). Not on the GUI
  // thread: an ending loop may still call it; that thread waits with WaitOnGuiThread.
  static int LivingLoops();
  static void WaitForAllEnded();
  // The loop whose thread is the caller's while that loop runs; null on any other thread.
  static CQVTLoop* OfThisThread();

 protected:
  // Protected: a started loop frees itself.
  virtual ~CQVTLoop();

  // The end of the run, on the loop thread; empty here.
  virtual void Cleanup() {}
  // Called once after the start event; empty here.
  virtual void AfterStart() {}
  // The readers answer the new state.
  virtual LoopState ReadFirst() { return LoopState::NothingRead; }
  virtual LoopState ReadLastRecord() { return LoopState::NothingRead; }
  virtual LoopState ReadGoto() { return LoopState::NothingRead; }
  virtual LoopState ReadNext() { return LoopState::NoNext; }
  virtual LoopState DeleteAndReadNext() { return LoopState::NoNext; }
  virtual LoopState ReadPrevious() { return LoopState::NoPrevious; }
  // 1 accepted, 0 rejected, negative abort.
  virtual int TestRecord() { return 1; }
  // Hand the current record's key text to the run object.
  virtual void ReportReadKey();
  virtual void ReportFoundKey();
  // Called at the start of each cycle and every 500 ms while waiting; empty here.
  virtual void OnWaitTick() {}

  // The loop's machine; returns when the run has ended.
  int Run();
  QVTLoopControlWnd* RunObject() const { return run_.get(); }
  void SetState(LoopState state);

 private:
  void ThreadMain();
  // Sets the state and answers the command (the loop thread's step).
  LoopCommand SetStateTakeCommand(LoopState state);

  std::shared_ptr<QVTLoopControlWnd> run_;
  mutable std::mutex mutex_;          // guards waiting_ and resumed_
  std::condition_variable resumeEvent_;
  // The state and the command are read and set with every record, by the loop thread and
  // by the work it calls, and now and then by another thread: atomics, not the mutex,
  // whose taking and giving back would cost a record run a tenth of its time. Only the
  // loop thread sets the state; a command of the end (Finish, Abort) is never replaced.
  std::atomic<LoopState> state_{LoopState::Paused};
  std::atomic<LoopCommand> command_{LoopCommand::Pause};
  bool waiting_ = false;
  bool resumed_ = false;  // the auto-reset event: set by Resume, taken by the wait
  bool started_ = false;
};
