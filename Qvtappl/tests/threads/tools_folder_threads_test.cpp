// Two threads push different folders at once: each resolves names against its own
// folder for the whole time, whatever the other does.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Qvtappl/tools/tools_folder.h"
#include "platform/files/folder.h"
#include "testsupport/child_process.h"

namespace {

TEST(ToolsFolderThreads, EachThreadKeepsItsOwnFolder) {
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::CreateFolder(dir.File("a")).ok());
  ASSERT_TRUE(platform::CreateFolder(dir.File("b")).ok());
  std::atomic<int> wrong{0};
  const auto worker = [&](const std::string& folder) {
    for (int i = 0; i < 200; ++i) {
      if (!PushDir(folder.c_str())) {
        ++wrong;
        continue;
      }
      if (ResolveInCurrentDir("X") != folder + "\\X") ++wrong;
      PopDir();
    }
  };
  std::thread a(worker, dir.File("a"));
  std::thread b(worker, dir.File("b"));
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
