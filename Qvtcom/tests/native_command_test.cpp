// Command lines from scripts reach the system as native paths and UTF-8 arguments.
#include "Qvtcom/base/native_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/native_path.h"
#include "testsupport/child_process.h"

TEST(NativeCommand, ProgramPathIsMadeNativeAndArgumentsBecomeUtf8) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/qvt/bin");
  std::ofstream(dir.path() + "/qvt/bin/tool") << "x";
  ASSERT_TRUE(platform::SetDriveMap("C=" + dir.path()).ok());

  auto args = NativeArguments("C:\\QVT\\BIN\\TOOL \"M\xFCller Datei\" a\\b");
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], dir.path() + "/qvt/bin/tool");
  EXPECT_EQ(args[1], "M\xC3\xBCller Datei");
  EXPECT_EQ(args[2], "a\\b");  // arguments are not taken for paths

  EXPECT_EQ(NativeArguments("ls -l")[0], "ls");  // a bare program name stays for PATH lookup
  // An unmapped drive leaves the name as written, so the start fails as "not found".
  EXPECT_EQ(NativeFileName("Q:\\X"), "Q:\\X");
  ASSERT_TRUE(platform::LoadDriveMapFromEnvironment().ok());
}
