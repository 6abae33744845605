// The script debugger, loaded only when a run asks for it. The library is taken from the
// runner's own folder by full path, never through the library search path, so a library
// of the same name elsewhere cannot slip in.
#pragma once

#include <optional>

#include "Qvtcom/base/sstring.h"
#include "platform/processes/dynamic_library.h"

namespace dvr {

class DebuggerBinding {
 public:
  // Loads the library, starts the debugger and sets a breakpoint on `function`. Throws
  // QVTError "Cannot Load Library : DVDEBUG.DLL" or "Cannot find debugger entry point".
  void Bind(const SString& function);
  // Removes the breakpoint and stops the debugger when one registered itself; frees the
  // library.
  void Unbind(const SString& function);

 private:
  using StartDebugFn = int (*)(int);  // as the library exports it: 0 when started
  using StopDebugFn = int (*)();

  std::optional<platform::DynamicLibrary> library_;
  StopDebugFn stop_ = nullptr;
};

}  // namespace dvr
