/*
 * Loads the script debugger, sets a breakpoint in it for one function, and takes both down again.
 * Bind fills library_ and stop_, which Unbind uses and empties, so the run belongs between the two
 * calls. Breakpoints go through the object that dvrun::GetDebugger returns; when there is none,
 * both methods pass over that step without an error.
 */
#include "Dvr/debugger_binding.h"

#include <string>

#include "Dvrun/host/debug_interface.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/environment.h"

namespace dvr {

namespace {

constexpr const char* kDebuggerLibrary = "DVDEBUG.DLL";
constexpr int kDebugAddBreakpoint = 4869;
constexpr int kDebugRemoveBreakpoint = 4870;

}  // namespace

void DebuggerBinding::Bind(const SString& function) {
  library_ = platform::DynamicLibrary::Load(platform::ProgramFolder() + "/" + kDebuggerLibrary);
  if (!library_) throw QVTError((std::string("Cannot Load Library : ") + kDebuggerLibrary).c_str());
  auto start = reinterpret_cast<StartDebugFn>(library_->FindSymbol("StartDebug"));
  stop_ = reinterpret_cast<StopDebugFn>(library_->FindSymbol("StopDebug"));
  // Both entry points are checked before start is called, so a library lacking either is not
  // started.
  if (start == nullptr || stop_ == nullptr) throw QVTError("Cannot find debugger entry point");
  (void)start(0);
  if (CallMeBack* debugger = dvrun::GetDebugger()) {
    debugger->Call(kDebugAddBreakpoint, const_cast<char*>(function.GetData()), nullptr);
  }
}

void DebuggerBinding::Unbind(const SString& function) {
  if (CallMeBack* debugger = dvrun::GetDebugger()) {
    debugger->Call(kDebugRemoveBreakpoint, const_cast<char*>(function.GetData()), nullptr);
    // stop_ points into the library, so it must be called before library_.reset() lets the library
    // go.
    if (stop_ != nullptr) stop_();
  }
  library_.reset();
  stop_ = nullptr;
}

}  // namespace dvr
