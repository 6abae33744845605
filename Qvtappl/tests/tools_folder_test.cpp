// PushDir and PopDir keep a folder per thread: relative names resolve against the
// pushed folder, pushes nest, a missing folder is refused, and the process's current
// folder never moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Qvtappl/tools/tools_folder.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/folder.h"
#include "testsupport/child_process.h"

namespace {

std::string ProcessFolder() {
  std::string path;
  EXPECT_TRUE(platform::GetCurrentFolder(&path).ok());
  return path;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
}

TEST(ToolsFolder, PushesNestAndResolveRelativeNames) {
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::CreateFolder(dir.File("sub")).ok());
  const std::string before = ProcessFolder();

  ASSERT_TRUE(PushDir(dir.path().c_str()));
  EXPECT_EQ(CurrentDir(), dir.path());
  ASSERT_TRUE(PushDir("sub"));  // relative to the pushed folder
  EXPECT_EQ(ResolveInCurrentDir("X.DB"), dir.path() + "\\sub\\X.DB");
  EXPECT_EQ(ResolveInCurrentDir("C:\\QVT\\X.DB"), "C:\\QVT\\X.DB");
  EXPECT_EQ(ResolveInCurrentDir("/tmp/x"), "/tmp/x");
  EXPECT_EQ(ProcessFolder(), before);
  PopDir();
  EXPECT_EQ(CurrentDir(), dir.path());
  PopDir();
  EXPECT_EQ(CurrentDir(), before);
  PopDir();  // one too many changes nothing
  EXPECT_EQ(CurrentDir(), before);
}

TEST(ToolsFolder, MissingFolderIsRefusedAndNothingChanges) {
  testsupport::TempDir dir;
  const std::string before = CurrentDir();
  EXPECT_FALSE(PushDir(dir.File("fehlt").c_str()));
  EXPECT_FALSE(PushDir(""));
  {
    DirScope scope(dir.File("fehlt").c_str());
    EXPECT_FALSE(scope.pushed());
  }
  EXPECT_EQ(CurrentDir(), before);
}

TEST(ToolsMemFile, LoadsAWholeFileUnderThePushedFolder) {
  testsupport::TempDir dir;
  WriteFile(dir.File("daten.bin"), std::string("ab\0cd", 5));
  DirScope scope(dir.path().c_str());
  ASSERT_TRUE(scope.pushed());
  CQVTMemFile file;
  file.BLoad("daten.bin");
  ASSERT_EQ(file.Size(), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), 5), std::string("ab\0cd", 5));
  EXPECT_EQ(file.Position(), 0u);
}

TEST(ToolsMemFile, MissingFileThrowsNamingThePath) {
  testsupport::TempDir dir;
  CQVTMemFile file;
  try {
    file.BLoad(dir.File("FEHLT.DAT").c_str());
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_NE(std::string(error.ErrorText()).find("FEHLT.DAT"), std::string::npos);
  }
}

}  // namespace
