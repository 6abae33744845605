// The debugger's call-back: the dispatcher of the run time's notes and the hosts' codes,
// the stepping state machine, the breakpoints and the resume event a stopped script
// thread waits on. Qt-free; its window is a DebugFrontEnd.
//
// Threads. The "debugger thread" is the thread that owns the window (the GUI thread of a
// Qt host, the thread "DVDEBUG" of a console host). Codes 4131, 4138, 4139, 4140 and 4865
// to 4870 are carried out in the thread that calls; every code that changes the window,
// and every stop, is carried out on the debugger thread through the marshaller, while the
// caller waits. A stop then makes the calling script thread wait on the resume event
// until a button resumes it or the window closes. Notes that change nothing (4129, 4130,
// 4157) return at once, so a run under the debugger crosses threads only where the window
// has something to show.
//
// One lock (mu_) guards the stepping state, the breakpoint text and table, the stop
// position's file and the closing state; the front end is never called while it is held.
// Code words are patched only while the script thread does not run script code: inside
// one of its notes (it waits in the marshaller or runs the note itself), or while no run
// is going on.
//
// State: running (stop flag 0 or 1, mode Running) -> a stop (4137, 4140, 4141, 4142):
// stopped, the script thread waits -> Resume: mode Resuming -> the first instruction
// after it (4140): the saved mode (Running, StepLine, StepOver, StepOut). Close in any
// state: breakpoints restored, single steps off, unregistered, a waiting script goes on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Qvtcom/base/callmeback.h"
#include "debugger/core/breakpoint_table.h"
#include "dvcommon/debug_codes.h"
#include "debugger/export.h"
#include "platform/processes/event.h"

namespace dvdebug {

// What the session needs of its window. Called on the debugger thread only.
class DebugFrontEnd {
 public:
  virtual ~DebugFrontEnd() = default;
  // After every stop: focus, buttons, the source position and the watches.
  virtual void ShowStopped() = 0;
  // A run ended: the source window is emptied.
  virtual void ClearSource() = 0;
  virtual void PushCallStack(const std::string& name) = 0;
  virtual void PopCallStack() = 0;
  // A stop was requested while the script runs (status "Stop").
  virtual void ShowStopRequested() = 0;
  // The script was resumed; STOP is enabled only when it runs on freely.
  virtual void ShowResumed(bool running) = 0;
  // The session closed (4156): the window goes.
  virtual void CloseWindow() = 0;
  // The running program has no line records (compiled without /D): the debugger cannot
  // show where it stands, and a stop request only stops it at an error or a breakpoint.
  virtual void ShowNoLineRecords() = 0;
};

class DVDEBUG_API DebugSession : public CallMeBack {
 public:
  // Runs a function on the debugger thread and returns its result; runs it at once when
  // called there. Throws std::runtime_error when the debugger thread is gone.
  using Marshaller = std::function<std::intptr_t(const std::function<std::intptr_t()>&)>;

  // The start argument: non-zero starts with the stop flag set.
  explicit DebugSession(int start_argument);
  ~DebugSession() override;

  // REQUIRES: before the session is registered with the run time.
  void Attach(DebugFrontEnd* front_end, Marshaller marshaller);

  std::intptr_t Call(int code, void* first, void* second) override;

  // The window's commands (debugger thread). Resume acts only while the stop flag is 1
  // (Run, mode 0, sets it to 0 first); true when it acted.
  bool Resume(int mode);
  void RequestStop();
  // Restores the code, switches single steps off, unregisters from the run time and lets
  // a waiting script go on. Once closed, the session answers no more notes.
  void Close();
  bool closed() const;

  std::string BreakpointText() const;
  void SetBreakpointText(std::string text);
  // The bare upper-case file of the stop position (the source window's menu uses it).
  void SetPositionSource(const std::string& name);
  int stop_flag() const;
  int active_breakpoints() const;
  // True while a script thread waits in a stop.
  bool script_waiting() const;
  // The number of stops so far.
  int stop_count() const;

  // Tests: called on the debugger thread before each code carried out there; what it
  // throws reaches the calling thread as the note's error.
  void SetNoteFilterForTests(std::function<void(int code)> filter);

 private:
  std::intptr_t OnLine(void* first);
  std::intptr_t OnStepped(void* first);
  std::intptr_t OnBreakpointCode(int code, void* first);
  std::intptr_t Marshalled(int code, void* first);
  // The body of a marshalled code, on the debugger thread. *stopped tells whether the
  // calling script thread has to wait.
  std::intptr_t Carry(int code, void* first, bool* stopped);
  void StopLocked();
  void ApplyLocked();
  // REQUIRES: mu_ held and no script code running. Undoes every patch.
  void DetachLocked();

  DebugFrontEnd* front_end_ = nullptr;
  Marshaller marshaller_;
  std::function<void(int)> note_filter_;
  platform::Event resume_{platform::EventMode::kAutoReset};
  // Set when a line note has to look at the state (a stop requested, or closing), so the
  // note at every line costs one load while the script runs freely.
  std::atomic<bool> attention_{false};

  mutable std::mutex mu_;
  int stop_flag_ = 0;              // guarded by mu_
  int mode_ = kRunning;            // guarded by mu_
  int saved_mode_ = kRunning;      // guarded by mu_
  int call_depth_ = 0;             // guarded by mu_
  bool switch_held_ = false;       // guarded by mu_: DbgTaskSwitchOff since a resume
  bool waiting_ = false;           // guarded by mu_: a script thread waits in a stop
  int stop_count_ = 0;             // guarded by mu_
  bool run_active_ = false;        // guarded by mu_: between 4132 and 4133
  bool told_no_lines_ = false;     // debugger thread: the hint for a program without lines shows
  bool closing_ = false;           // guarded by mu_
  bool detached_ = false;          // guarded by mu_: patches undone, unregistered
  std::string breakpoint_text_;    // guarded by mu_
  std::string position_source_;    // guarded by mu_
  BreakpointTable table_;          // guarded by mu_
};

}  // namespace dvdebug
