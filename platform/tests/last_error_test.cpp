// The per-thread last error and the English error texts.
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

TEST(LastError, TextsAreEnglishAndNameUnknownNumbers) {
  struct Case {
    int error;
    const char* text;
    bool known;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory", true},
      {EACCES, "Permission denied", true},
      {0, "Success", true},
      {99999, "Unknown error 99999", false},
      {-3, "Unknown error -3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorText(c.error), c.text);
    EXPECT_EQ(HasErrorText(c.error), c.known);
  }
}

}  // namespace
}  // namespace platform
