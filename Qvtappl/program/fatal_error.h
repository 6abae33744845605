// FatalError, the end of the program after an error the document model cannot go on from
// (a mask's table error, a key path outside its keys, a descriptor that cannot be read),
// as a seam: a window program installs a handler that shows the error and ends the
// program (ErrorExit of the UI kit); tests install a FatalErrorCatcher that turns the end
// into an exception they can catch. Without a handler the text goes to the standard error
// stream, the data layer is shut down and the process ends with exit code 1.
// Texts are 1252. Installing and raising are thread-safe; a handler runs on the raising
// thread.
#pragma once

#include <stdexcept>
#include <string>

#include "Qvtappl/export.h"
#include "Qvtcom/store/qvterror.h"

class QVTAPPL_API FatalErrorHandler {
 public:
  virtual ~FatalErrorHandler();
  // Shows the error and ends the program, or throws (a test's handler). A handler that
  // returns leaves the ending to FatalError's default.
  virtual void Fatal(const QVTError& error) = 0;
};

// Hands the error to the installed handler and never returns.
[[noreturn]] QVTAPPL_API void FatalError(const QVTError& error);
[[noreturn]] QVTAPPL_API void FatalError(const char* text);

// Runs the operation and answers its result; a QVTError it throws is fatal (FatalError).
// The table operations of a mask run under it: their errors end the program.
template <typename Operation>
auto FatalOnQvtError(Operation&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

// Installs handler (null: the default) and answers the one it replaces. The handler stays
// the caller's and must outlive its installation.
QVTAPPL_API FatalErrorHandler* SetFatalErrorHandler(FatalErrorHandler* handler);

// What a FatalErrorCatcher throws: the fatal error's text. Deliberately no QVTError, so
// the handlers of ordinary errors on the way up do not take it.
class QVTAPPL_API FatalErrorRaised : public std::runtime_error {
 public:
  explicit FatalErrorRaised(const std::string& text) : std::runtime_error(text) {}
};

// For tests: turns every fatal error into a FatalErrorRaised. Installs itself for its
// lifetime and puts the previous handler back.
class QVTAPPL_API FatalErrorCatcher final : public FatalErrorHandler {
 public:
  FatalErrorCatcher();
  ~FatalErrorCatcher() override;
  FatalErrorCatcher(const FatalErrorCatcher&) = delete;
  FatalErrorCatcher& operator=(const FatalErrorCatcher&) = delete;

  [[noreturn]] void Fatal(const QVTError& error) override;

 private:
  FatalErrorHandler* previous_;
};
