// The document model's fatal errors: a test catches them as FatalErrorRaised; without a
// handler the process ends with exit code 1 after the data layer's shut-down.
#include "Qvtappl/program/fatal_error.h"

#include <gtest/gtest.h>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

// A fatal error with no handler installed.
QVT_TEST_CHILD(fatal_error_without_handler) {
  FatalError("Tabelle KU defekt");
}

namespace {

TEST(FatalError, ACatcherTurnsTheEndIntoAnExceptionAndPutsThePreviousHandlerBack) {
  const FatalErrorCatcher outer;
  {
    const FatalErrorCatcher inner;
    EXPECT_THROW(FatalError("innen"), FatalErrorRaised);
  }
  try {
    FatalError(QVTError("GETKEYFIELD: keine Datei"));
  } catch (const FatalErrorRaised& raised) {
    EXPECT_STREQ(raised.what(), "GETKEYFIELD: keine Datei");
  }
  // Ordinary error handlers on the way up do not take it.
  EXPECT_THROW(
      {
        try {
          FatalError("x");
        } catch (const QVTError&) {
        }
      },
      FatalErrorRaised);
}

TEST(FatalError, WithoutHandlerTheProcessEndsWithCodeOne) {
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv("fatal_error_without_handler", {}),
                                             platform::ProcessOptions{});
  ASSERT_TRUE(child.has_value());
  ASSERT_EQ(child->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 1);
}

}  // namespace
