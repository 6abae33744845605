// Replacing a file in one step: the target is swapped for the whole source, and a refused
// replacement leaves both files as they were.
#include "platform/files/replace_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/folder.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReplaceFile, TheTargetIsSwappedForTheSource) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("neu")) << "neu";
  std::ofstream(dir.File("alt")) << "alt und lang";
  ASSERT_TRUE(ReplaceFile(dir.File("neu"), dir.File("alt")).ok());
  EXPECT_EQ(ReadAll(dir.File("alt")), "neu");
  EXPECT_FALSE(std::filesystem::exists(dir.File("neu")));
  std::ofstream(dir.File("zwei")) << "zwei";
  ASSERT_TRUE(ReplaceFile(dir.File("zwei"), dir.File("frei")).ok()) << "a missing target is made";
  EXPECT_EQ(ReadAll(dir.File("frei")), "zwei");
}

TEST(ReplaceFile, RefusedTargetsKeepBothFiles) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("neu")) << "neu";
  std::ofstream(dir.File("fest")) << "fest";
  ASSERT_TRUE(SetReadOnly(dir.File("fest"), true).ok());
  EXPECT_EQ(ReplaceFile(dir.File("neu"), dir.File("fest")).code(), FileCode::kAccessDenied);
  EXPECT_EQ(ReadAll(dir.File("fest")), "fest");
  std::filesystem::create_directory(dir.File("ordner"));
  EXPECT_EQ(ReplaceFile(dir.File("neu"), dir.File("ordner")).code(), FileCode::kAccessDenied);
  EXPECT_EQ(ReplaceFile(dir.File("fehlt"), dir.File("neu2")).code(), FileCode::kNotFound);
  EXPECT_EQ(ReadAll(dir.File("neu")), "neu");
}

TEST(ReplaceFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  testsupport::TempDir dir;
  testsupport::TempDir elsewhere;
  std::ofstream(elsewhere.File("ziel")) << "fremd";
  std::filesystem::create_symlink(elsewhere.File("ziel"), dir.File("link"));
  std::ofstream(dir.File("neu")) << "neu";
  ASSERT_TRUE(ReplaceFile(dir.File("neu"), dir.File("link")).ok());
  EXPECT_EQ(ReadAll(elsewhere.File("ziel")), "fremd");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("link")));
}

TEST(ReplaceFile, AcrossFileSystemsTheWholeCopyReplacesTheTarget) {
  testsupport::TempDir dir;
  const std::filesystem::path other = "/dev/shm";
  struct stat here {};
  struct stat there {};
  if (::stat(dir.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string source = (other / ("replace_test_" + std::to_string(::getpid()))).string();
  std::ofstream(source) << std::string(100000, 'n');
  std::ofstream(dir.File("alt")) << "alt";
  ASSERT_TRUE(ReplaceFile(source, dir.File("alt")).ok());
  EXPECT_EQ(ReadAll(dir.File("alt")), std::string(100000, 'n'));
  EXPECT_FALSE(std::filesystem::exists(source));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary copy left";
}

}  // namespace
}  // namespace platform
