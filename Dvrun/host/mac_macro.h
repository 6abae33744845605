// MacMacro: how a host runs a compiled program. The host creates it from a file name or a
// memory image with its call-back, looks functions up by name, calls them synchronously
// (ExecAt, which waits on the host's thread while the run-time thread runs the call) or
// starts them (Run), stops the task (Terminate) and deletes the MacMacro. A host thread
// that serves its own events while it waits registers a pump (tasks/completion_wait.h).
// RunMacro is the console tools' all-in-one run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Dvrun/export.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {

class MacTask;
class ScriptProgram;

class DVRUN_API MacMacro {
 public:
  // Loads the program (the file is searched when there is no image) and makes its task of
  // 500 cells with a Task row. Loader errors pass on as QVTMacError; nothing stays behind.
  MacMacro(SString program_name, std::optional<std::span<const std::uint8_t>> image, CallMeBack* host);
  // The task must not run: hosts stop it with Terminate first (or delete on 4155).
  ~MacMacro();
  MacMacro(const MacMacro&) = delete;
  MacMacro& operator=(const MacMacro&) = delete;

  // The entry of that name, the module loaded last first; 0 for none.
  SAddr FindFunction(const char* name);
  // Sets the I/O call-back (also when the name is unknown); a known function then runs
  // as the task, and Run returns at once. A function that takes parameters is refused
  // with QVTMacError, as by ExecAt.
  void Run(const char* name, CallMeBack* io);
  // Calls the function (which takes no parameters) and waits for its end; the result is
  // in the returned cell (GetStack's cell): an INT in the first 32 bits, a STRING as an
  // SString the host clears. A call that failed leaves the cell zero: INT 0 and no string
  // (LastCallFailed tells). An entry that is no function of the program, or one that
  // takes parameters, is refused with QVTMacError.
  StackVal* ExecAt(SAddr entry);
  // ExecAt for a STRING function: the result moves out of the cell.
  SString ExecAtS(SAddr entry);
  StackVal* GetStack();
  MacTask* GetTask() { return task_.get(); }
  ScriptProgram* GetProgram() { return program_.get(); }
  bool LastCallFailed() const { return last_call_failed_; }
  // Ends the task and waits for that; returns at once when the task never ran, has ended,
  // or a synchronous call on it is in progress.
  void Terminate();

 private:
  StackVal* ExecNested(SAddr entry);
  void ClearRunResult();

  std::unique_ptr<ScriptProgram> program_;
  std::unique_ptr<MacTask> task_;
  bool last_call_failed_ = false;
  bool run_result_is_string_ = false;  // the task's first cell holds the last run's STRING
};

// Runs the function of the program file (".DX" added when it has no extension) as a task
// of its own until it ends, then stops the run-time thread. False when the script ended
// with an error (which has been reported). Loader errors and "Symbol not found " pass on.
// `io`, when given, is the program's I/O call-back (printing and "STDIO" input).
// `read_as`, when given, is the file's path as typed: the file is read through it, while
// `file` names the program's module. `start` tells how the run starts (RunMacroStart).
struct RunMacroStart {
  // The calling thread runs the tasks itself instead of waiting for "RUNLOOP"
  // (RunTasksHere); "RUNLOOP" is taken when it runs already.
  bool on_calling_thread = false;
  // The program file's bytes, when the host has read them where the run time looks
  // first; the file is then not read again.
  std::span<const std::uint8_t> image;
};
DVRUN_API bool RunMacro(SString file, SString function, CallMeBack* io = nullptr, std::string_view read_as = {},
                        const RunMacroStart& start = {});

}  // namespace dvrun
