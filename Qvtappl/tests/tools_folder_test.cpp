// PushDir and PopDir keep a folder per thread: relative names resolve against the
// pushed folder, pushes nest, a missing folder is refused, and the process's current
// folder never moves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Qvtappl/tools/tools_folder.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/folder.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"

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

// What a user or a document may name in place of a document file: each is refused at
// once with a sentence naming the file, nothing waits at a fifo and nothing is read.
TEST(ToolsMemFile, ANameOfNoPlainFileOrOfATooLargeFileIsRefusedNamingTheFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("X.FR");
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* said;
  };
  const Case cases[] = {
      {"missing", [] {}, " nicht gefunden"},
      {"fifo", [&] { ::mkfifo(path.c_str(), 0600); }, " ist keine Datei, sondern ein Fifo"},
      {"/dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }, " ist keine Datei, sondern ein Ger\xE4t"},
      {"folder", [&] { std::filesystem::create_directory(path); }, " ist keine Datei, sondern ein Ordner"},
      {"too large", [&] { WriteFile(path, std::string(101, 'x')); }, " ist gr\xF6\xDF" "er als 100 Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    testsupport::FifoReleaseGuard guard(path);
    CQVTMemFile file;
    try {
      file.BLoad(path.c_str(), 100);
      ADD_FAILURE() << "no error";
    } catch (const QVTError& error) {
      EXPECT_NE(std::string(error.ErrorText().View()).find(path + c.said), std::string::npos) << error.ErrorText().View();
    }
    EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
    EXPECT_EQ(file.Size(), 0u);
    testsupport::RemoveHostileName(path);
  }
  WriteFile(path, std::string(100, 'x'));
  CQVTMemFile file;
  file.BLoad(path.c_str(), 100);
  EXPECT_EQ(file.Size(), 100u);
}

}  // namespace
