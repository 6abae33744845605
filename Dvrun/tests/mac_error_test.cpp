// QVTMacError: error class 1, the code as given, and the texts built with a name.
#include "Dvrun/machine/mac_error.h"

#include <gtest/gtest.h>

#include "platform/base/last_error.h"

namespace dvrun {
namespace {

TEST(MacError, IsAQVTErrorOfClassOne) {
  try {
    ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, "MAIN");
  } catch (const QVTError& e) {
    EXPECT_EQ(e.ErrorClass(), 1);
    EXPECT_EQ(e.ErrorCode(), 5);
    EXPECT_EQ(e.ErrorText(), "Symbol not found MAIN");
    EXPECT_NE(dynamic_cast<const QVTMacError*>(&e), nullptr);
    return;
  }
  ADD_FAILURE() << "nothing was thrown";
}

TEST(MacError, CodeZeroTakesTheSystemErrorNumber) {
  platform::SetLastError(2);
  QVTMacError error("Resource of bad Type - File/Task", 0);
  EXPECT_EQ(error.ErrorCode(), 2);
  platform::SetLastError(0);
}

}  // namespace
}  // namespace dvrun
