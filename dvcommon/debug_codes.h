// The call-back codes of the debugger protocol: the notes the script run time sends to its
// registered debugger, and the codes hosts send to a running debugger.
#pragma once

namespace dvdebug {

enum DebugCode : int {
  kNoteNop = 4129,            // one further instruction
  kNoteSourceName = 4130,     // the source name instruction ran
  kNoteLine = 4131,           // a line is entered; the argument is its number
  kNoteRunStarted = 4132,     // before script code runs; the instruction pointer
  kNoteRunStopped = 4133,     // after the run time ran script code
  kNoteFunctionEntry = 4134,  // the entered function's name
  kNoteFunctionExit = 4135,   // the name now on top, or null
  kCodeStartAgain = 4136,     // StartDebug on a running debugger; the mode
  kNoteBreak = 4137,          // a breakpoint; pointer to the instruction pointer
  kNoteModuleLoaded = 4138,   // a program module loaded, or another task switched in
  kNoteModuleUnloaded = 4139, // a program module is unloaded
  kNoteStepped = 4140,        // the single-step trap after one instruction
  kNoteScriptError = 4141,    // after an unhandled script error
  kNoteSystemError = 4142,    // after a system error
  kCodeClose = 4156,          // StopDebug
  kNoteIdle = 4157,           // after a task's wait
  kCodeHasLine = 4865,        // the source window's menu: a breakpoint on that line?
  kCodeAddLine = 4866,
  kCodeRemoveLine = 4867,
  kCodeHasText = 4868,        // hosts: a breakpoint line by its text
  kCodeAddText = 4869,
  kCodeRemoveText = 4870,
};

// The stepping modes.
enum StepMode : int { kRunning = 0, kResuming = 1, kStepLine = 2, kStepOver = 3, kStepOut = 4 };

}  // namespace dvdebug
