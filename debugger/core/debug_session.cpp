// Errors of a marshalled code travel with that call (never through a shared slot): a
// QVTError is thrown again in the caller as itself, any other exception as the integer 1;
// the close code carries none back. A caller whose code failed does not wait.
//
// Closing while the script runs cannot patch code under the running script thread: the
// session then only marks itself closing, and the script thread undoes the patches at its
// next note (every note path looks at the closing state first).
#include "debugger/core/debug_session.h"

#include <exception>
#include <stdexcept>

#include "Dvrun/host/debug_interface.h"
#include "Qvtcom/store/qvterror.h"
#include "debugger/core/breakpoint_text.h"

namespace dvdebug {

namespace {

bool IsStopCode(int code) {
  return code == kNoteBreak || code == kNoteStepped || code == kNoteScriptError || code == kNoteSystemError;
}

// Notes that only the script thread sends, and during which it runs no script code.
bool IsRunTimeNote(int code) {
  return IsStopCode(code) || code == kNoteRunStarted || code == kNoteRunStopped || code == kNoteFunctionEntry ||
         code == kNoteFunctionExit;
}

int IntArgument(void* first) { return static_cast<int>(reinterpret_cast<std::intptr_t>(first)); }

std::intptr_t AsResult(void* first) { return reinterpret_cast<std::intptr_t>(first); }

}  // namespace

DebugSession::DebugSession(int start_argument) : stop_flag_(start_argument != 0 ? 1 : 0) {
  attention_.store(stop_flag_ == 1);
}

DebugSession::~DebugSession() = default;

void DebugSession::Attach(DebugFrontEnd* front_end, Marshaller marshaller) {
  front_end_ = front_end;
  marshaller_ = std::move(marshaller);
}

void DebugSession::SetNoteFilterForTests(std::function<void(int)> filter) { note_filter_ = std::move(filter); }

std::intptr_t DebugSession::Call(int code, void* first, void* /*second*/) {
  switch (code) {
    case kNoteLine:
      return OnLine(first);
    case kNoteStepped:
      return OnStepped(first);
    case kNoteModuleLoaded: {
      std::lock_guard<std::mutex> lock(mu_);
      if (closing_) {
        DetachLocked();
      } else {
        ApplyLocked();
      }
      return AsResult(first);
    }
    case kNoteModuleUnloaded: {
      std::lock_guard<std::mutex> lock(mu_);
      table_.Clear();
      if (closing_) DetachLocked();
      return AsResult(first);
    }
    case kCodeHasLine:
    case kCodeAddLine:
    case kCodeRemoveLine:
    case kCodeHasText:
    case kCodeAddText:
    case kCodeRemoveText:
      return OnBreakpointCode(code, first);
    case kNoteNop:
    case kNoteSourceName:
    case kNoteIdle:
      // Nothing to show; the debugger thread serves its own events.
      return AsResult(first);
    default:
      return Marshalled(code, first);
  }
}

std::intptr_t DebugSession::OnLine(void* first) {
  if (!attention_.load(std::memory_order_acquire)) return AsResult(first);
  std::lock_guard<std::mutex> lock(mu_);
  if (closing_) {
    DetachLocked();
  } else if (mode_ == kRunning && stop_flag_ == 1) {
    dvrun::SSTOn();
    mode_ = kStepLine;
  }
  return AsResult(first);
}

std::intptr_t DebugSession::OnStepped(void* first) {
  bool stop = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_) {
      DetachLocked();
      return AsResult(first);
    }
    if (mode_ == kResuming) {
      mode_ = saved_mode_;
      if (mode_ == kRunning) dvrun::SSTOff();
      if (switch_held_) {
        dvrun::DbgTaskSwitchOn();
        switch_held_ = false;
      }
      ApplyLocked();
    }
    switch (mode_) {
      case kRunning:
        return AsResult(first);
      case kStepLine:
        stop = dvrun::DbgIsLine();
        break;
      case kStepOver:
        if (dvrun::DbgIsCall()) {
          ++call_depth_;
        } else if (dvrun::DbgIsReturn()) {
          if (call_depth_ > 0 && --call_depth_ == 0) mode_ = kStepLine;
        } else if (dvrun::DbgIsLine() && call_depth_ == 0) {
          mode_ = kStepLine;
          stop = true;
        }
        break;
      case kStepOut:
        ++call_depth_;
        mode_ = kStepOver;
        break;
      default:
        stop = true;
        break;
    }
  }
  return stop ? Marshalled(kNoteStepped, first) : AsResult(first);
}

std::intptr_t DebugSession::OnBreakpointCode(int code, void* first) {
  std::lock_guard<std::mutex> lock(mu_);
  const char* text = static_cast<const char*>(first);
  switch (code) {
    case kCodeHasLine:
      return HasBreakpointAtLine(breakpoint_text_, IntArgument(first), position_source_) ? 1 : 0;
    case kCodeAddLine:
      AddBreakpointAtLine(breakpoint_text_, IntArgument(first), position_source_);
      break;
    case kCodeRemoveLine:
      RemoveBreakpointAtLine(breakpoint_text_, IntArgument(first), position_source_);
      break;
    case kCodeHasText:
      return text != nullptr && HasBreakpointText(breakpoint_text_, text) ? 1 : 0;
    case kCodeAddText:
      if (text != nullptr) AddBreakpointText(breakpoint_text_, text);
      break;
    case kCodeRemoveText:
      if (text != nullptr) RemoveBreakpointText(breakpoint_text_, text);
      break;
    default:
      break;
  }
  return AsResult(first);
}

std::intptr_t DebugSession::Marshalled(int code, void* first) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_ && code != kCodeClose) {
      if (code == kNoteBreak) {
        // The break word is put back below; the instruction it replaced runs now.
        *static_cast<SAddr*>(first) -= 4;
      }
      if (!run_active_ || IsRunTimeNote(code)) DetachLocked();
      return IsStopCode(code) ? 0 : AsResult(first);
    }
  }
  std::exception_ptr error;
  bool unknown_error = false;
  bool stopped = false;
  std::intptr_t result = AsResult(first);
  try {
    result = marshaller_([&]() -> std::intptr_t {
      try {
        return Carry(code, first, &stopped);
      } catch (const QVTError&) {
        error = std::current_exception();
      } catch (...) {
        unknown_error = true;
      }
      return 0;
    });
  } catch (const std::runtime_error&) {
    // The debugger thread is gone: nobody can resume a stop, so the script runs on.
    return IsStopCode(code) ? 0 : AsResult(first);
  }
  if (code != kCodeClose) {
    if (error) {
      std::lock_guard<std::mutex> lock(mu_);
      waiting_ = false;
    }
    if (error) std::rethrow_exception(error);
    if (unknown_error) {
      std::lock_guard<std::mutex> lock(mu_);
      waiting_ = false;
      throw 1;
    }
  }
  if (stopped) {
    resume_.Wait();
    std::lock_guard<std::mutex> lock(mu_);
    waiting_ = false;
  }
  return result;
}

std::intptr_t DebugSession::Carry(int code, void* first, bool* stopped) {
  if (note_filter_) note_filter_(code);
  if (IsRunTimeNote(code)) {
    // The script thread waits for this call, so a close that came first can undo the
    // patches now.
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_) {
      if (code == kNoteBreak) *static_cast<SAddr*>(first) -= 4;
      DetachLocked();
      return IsStopCode(code) ? 0 : AsResult(first);
    }
  }
  switch (code) {
    case kNoteRunStarted: {
      {
        std::lock_guard<std::mutex> lock(mu_);
        run_active_ = true;
        ApplyLocked();
      }
      // Said once per program without lines; a program with lines makes it due again.
      const bool lines = dvrun::DbgProgramHasLineRecords();
      if (!lines && !told_no_lines_) front_end_->ShowNoLineRecords();
      told_no_lines_ = !lines;
      break;
    }
    case kNoteRunStopped: {
      front_end_->ClearSource();
      std::lock_guard<std::mutex> lock(mu_);
      run_active_ = false;
      table_.Clear();
      break;
    }
    case kNoteFunctionEntry:
      front_end_->PushCallStack(first != nullptr ? static_cast<const char*>(first) : "");
      break;
    case kNoteFunctionExit:
      front_end_->PopCallStack();
      break;
    case kCodeStartAgain:
      if (IntArgument(first) == 0) {
        RequestStop();
      } else {
        Resume(kRunning);
      }
      break;
    case kNoteBreak:
    case kNoteStepped:
    case kNoteScriptError:
    case kNoteSystemError: {
      {
        std::lock_guard<std::mutex> lock(mu_);
        // The break handler's IP already points past the break word; rewound, the
        // instruction under it runs once its own word is back.
        if (code == kNoteBreak) *static_cast<SAddr*>(first) -= 4;
        StopLocked();
      }
      *stopped = true;
      front_end_->ShowStopped();
      return 0;
    }
    case kCodeClose:
      Close();
      front_end_->CloseWindow();
      break;
    default:
      break;
  }
  return AsResult(first);
}

void DebugSession::StopLocked() {
  table_.Clear();
  stop_flag_ = 1;
  attention_.store(true, std::memory_order_release);
  waiting_ = true;
  ++stop_count_;
}

void DebugSession::ApplyLocked() { table_.Apply(breakpoint_text_); }

bool DebugSession::Resume(int mode) {
  bool resume_pending = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_flag_ != 1 || closing_) return false;
    if (mode == kRunning) {
      stop_flag_ = 0;
      attention_.store(false, std::memory_order_release);
    }
    if (!waiting_) {
      // A stop was requested but the script has not stopped yet: only Run has
      // something to undo, and nobody waits for the event (which would let the next
      // stop pass).
      if (mode != kRunning) return false;
      mode_ = kRunning;
    } else {
      mode_ = kResuming;
      saved_mode_ = mode;
      call_depth_ = 0;
      // The script stands at an instruction: hold task switches and trap it, so the
      // first instruction after the resume decides the next mode.
      if (!switch_held_) {
        dvrun::DbgTaskSwitchOff();
        switch_held_ = true;
      }
      dvrun::SSTOn();
      resume_pending = true;
    }
  }
  front_end_->ShowResumed(mode == kRunning);
  if (resume_pending) resume_.Set();
  return true;
}

void DebugSession::RequestStop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_) return;
    stop_flag_ = 1;
    attention_.store(true, std::memory_order_release);
  }
  front_end_->ShowStopRequested();
}

void DebugSession::Close() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_) return;
    closing_ = true;
    attention_.store(true, std::memory_order_release);
    if (waiting_ || !run_active_) DetachLocked();
  }
  resume_.Set();
}

void DebugSession::DetachLocked() {
  if (detached_) return;
  detached_ = true;
  table_.Clear();
  dvrun::SSTOff();
  if (switch_held_) {
    dvrun::DbgTaskSwitchOn();
    switch_held_ = false;
  }
  mode_ = kRunning;
  stop_flag_ = 0;
  if (dvrun::GetDebugger() == this) dvrun::ClearDebugger();
}

bool DebugSession::closed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return closing_;
}

std::string DebugSession::BreakpointText() const {
  std::lock_guard<std::mutex> lock(mu_);
  return breakpoint_text_;
}

void DebugSession::SetBreakpointText(std::string text) {
  std::lock_guard<std::mutex> lock(mu_);
  breakpoint_text_ = std::move(text);
}

void DebugSession::SetPositionSource(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  position_source_ = name;
}

int DebugSession::stop_flag() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stop_flag_;
}

int DebugSession::active_breakpoints() const {
  std::lock_guard<std::mutex> lock(mu_);
  return table_.active();
}

int DebugSession::stop_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stop_count_;
}

bool DebugSession::script_waiting() const {
  std::lock_guard<std::mutex> lock(mu_);
  return waiting_;
}

}  // namespace dvdebug
