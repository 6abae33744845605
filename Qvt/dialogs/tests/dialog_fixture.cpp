#include "Qvt/dialogs/tests/dialog_fixture.h"

#include <gtest/gtest.h>

#include "platform/base/environment.h"

namespace dialogtest {

ScratchProfile::ScratchProfile() : saved_(platform::EnvironmentVariable("XDG_CONFIG_HOME")) {
  EXPECT_TRUE(platform::SetEnvironmentVariable("XDG_CONFIG_HOME", dir_.path()));
}

ScratchProfile::~ScratchProfile() {
  EXPECT_TRUE(platform::SetEnvironmentVariable("XDG_CONFIG_HOME", saved_));
}

}  // namespace dialogtest
