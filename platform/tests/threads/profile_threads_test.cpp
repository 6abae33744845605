// The profile: concurrent writers lose nothing.
#include "platform/files/profile.h"

#include "platform/tests/profile_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "testsupport/child_process.h"

namespace platform {
namespace {

// The same fixture under a name that the thread sanitizer run picks up.
class ProfileThreads : public ProfileTest {};

TEST_F(ProfileThreads, ConcurrentWritersLoseNothing) {
  Profile profile("Q.V.T.-Software");
  constexpr int kThreads = 4;
  constexpr int kValues = 25;
  std::thread writers[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    writers[t] = std::thread([&profile, t] {
      for (int i = 0; i < kValues; ++i) {
        EXPECT_TRUE(profile.WriteInt("W" + std::to_string(t), "v" + std::to_string(i), i));
      }
    });
  }
  for (auto& w : writers) w.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(profile.GetInt("W" + std::to_string(t), "v" + std::to_string(i), -1), i);
    }
  }
  // No temporary files stay behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() + "/qvt")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // the profile and its lock file
}

}  // namespace
}  // namespace platform
