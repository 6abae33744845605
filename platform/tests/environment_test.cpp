// Environment variables and the program folder.
#include "platform/base/environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/last_error.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(Environment, SetReadAndRemoveVariables) {
  const std::string name = "QVT_ENVIRONMENT_TEST";
  // Relies on the variable being absent from the environment the test program inherits.
  EXPECT_EQ(EnvironmentVariable(name), std::nullopt);
  ASSERT_TRUE(SetEnvironmentVariable(name, ""));
  EXPECT_EQ(EnvironmentVariable(name), "");  // set, though empty
  ASSERT_TRUE(SetEnvironmentVariable(name, "C=/srv/qvt;D=/mnt"));
  EXPECT_EQ(EnvironmentVariable(name), "C=/srv/qvt;D=/mnt");
  // Passing nullopt removes the variable, whereas an empty string above left it set.
  ASSERT_TRUE(SetEnvironmentVariable(name, std::nullopt));
  EXPECT_EQ(EnvironmentVariable(name), std::nullopt);
  // A name cannot be empty or hold "=", which ends the name in an environment entry.
  for (const char* bad : {"", "A=B"}) {
    EXPECT_FALSE(SetEnvironmentVariable(bad, "x"));
    EXPECT_EQ(LastError(), EINVAL);
  }
}

TEST(Environment, ProgramFolderHoldsTheRunningProgram) {
  // Compared as text, so the folder must come without a trailing slash.
  EXPECT_EQ(ProgramFolder(), std::filesystem::path(testsupport::SelfPath()).parent_path().string());
}

}  // namespace
}  // namespace platform
