// The fatal-error seam: one handler installed in the program's hook registry. The default
// is the program's end without windows: the text on the standard error stream (UTF-8, the
// terminal is an edge of the system's 1252 texts), the data layer's full shut-down (the
// global table closed, the table server logged off, every record lock released) and exit
// code 1.
#include "Qvtappl/program/fatal_error.h"

#include <cstdio>
#include <utility>

#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/base/hook_registry.h"
#include "platform/processes/process.h"
#include "platform/text/codepage.h"

namespace {

struct FatalErrorHook {
  using Value = FatalErrorHandler*;
  static constexpr char kName[] = "qvtappl.fatal_error";
};

std::string FatalTextOf(const QVTError& error) {
  return std::string(error.ErrorText().View());
}

[[noreturn]] void EndWithoutWindows(const QVTError& error) {
  const std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, FatalTextOf(error));
  std::fprintf(stderr, "%s\n", utf8.c_str());
  std::fflush(stderr);
  try {
    ld_shutdown();
  } catch (...) {
    // A failing shut-down must not keep the process alive.
  }
  platform::EndProcessNow(1);
}

}  // namespace

FatalErrorHandler::~FatalErrorHandler() = default;

void FatalError(const QVTError& error) {
  FatalErrorHandler* handler = platform::ProgramHooks().Get<FatalErrorHook>();
  if (handler != nullptr) handler->Fatal(error);
  EndWithoutWindows(error);
}

void FatalError(const char* text) { FatalError(QVTError(text == nullptr ? "" : text)); }

FatalErrorHandler* SetFatalErrorHandler(FatalErrorHandler* handler) {
  return platform::ProgramHooks().Install<FatalErrorHook>(handler);
}

FatalErrorCatcher::FatalErrorCatcher() : previous_(SetFatalErrorHandler(this)) {}

FatalErrorCatcher::~FatalErrorCatcher() { SetFatalErrorHandler(previous_); }

void FatalErrorCatcher::Fatal(const QVTError& error) { throw FatalErrorRaised(FatalTextOf(error)); }
