// Replacing a file in one step: the target is swapped for the whole source, and a refused
// replacement leaves both files as they were.
#include "platform/files/replace_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/folder.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace platform {
namespace {

// A missing or unreadable file comes back as "" just like an empty one, so a comparison with ""
// alone does not prove that the file exists. Binary mode keeps bytes such as \r\n as they are on
// disk.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The old target is longer than the source, 12 bytes against 3, so overwriting it in place without
// cutting it off would leave a visible tail. The source name must be gone afterwards: the file is
// moved, not copied.
TEST(ReplaceFile, TheTargetIsSwappedForTheSource) {
  testsupport::TempDir dir;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before ReplaceFile looks at it.
  std::ofstream(dir.File("neu")) << "neu";
  std::ofstream(dir.File("alt")) << "alt und lang";
  ASSERT_TRUE(ReplaceFile(dir.File("neu"), dir.File("alt")).ok());
  EXPECT_EQ(ReadAll(dir.File("alt")), "neu");
  EXPECT_FALSE(std::filesystem::exists(dir.File("neu")));
  std::ofstream(dir.File("zwei")) << "zwei";
  ASSERT_TRUE(ReplaceFile(dir.File("zwei"), dir.File("frei")).ok()) << "a missing target is made";
  EXPECT_EQ(ReadAll(dir.File("frei")), "zwei");
}

// The source is checked last, after the refusals by a read-only file and by a folder, so a refusal
// that had already consumed or moved it would show there.
TEST(ReplaceFile, RefusedTargetsKeepBothFiles) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("neu")) << "neu";
  std::ofstream(dir.File("fest")) << "fest";
  // A POSIX rename asks for write permission on the folder, not on the file being replaced, so
  // this refusal has to come from a check of the target itself.
  ASSERT_TRUE(SetReadOnly(dir.File("fest"), true).ok());
  EXPECT_EQ(ReplaceFile(dir.File("neu"), dir.File("fest")).code(), FileCode::kAccessDenied);
  EXPECT_EQ(ReadAll(dir.File("fest")), "fest");
  std::filesystem::create_directory(dir.File("ordner"));
  EXPECT_EQ(ReplaceFile(dir.File("neu"), dir.File("ordner")).code(), FileCode::kAccessDenied);
  EXPECT_EQ(ReplaceFile(dir.File("fehlt"), dir.File("neu2")).code(), FileCode::kNotFound);
  EXPECT_EQ(ReadAll(dir.File("neu")), "neu");
}

// Writing through the link would change a file in a folder the caller did not name. The name
// itself is taken over instead: "link" becomes a plain file and "ziel" keeps its text.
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

// A rename cannot cross file systems, so the contents have to be copied before the target is
// swapped.
TEST(ReplaceFile, AcrossFileSystemsTheWholeCopyReplacesTheTarget) {
  testsupport::TempDir dir;
  const std::filesystem::path other = "/dev/shm";
  struct stat here {};
  struct stat there {};
  // Equal device numbers would mean that a plain rename succeeds, and the test would pass without
  // reaching the copying path; it is skipped then.
  if (::stat(dir.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // The folder is shared by the whole machine, so the process id keeps test runs going on at the
  // same time from using the same name.
  const std::string source = (other / ("replace_test_" + std::to_string(::getpid()))).string();
  std::ofstream(source) << std::string(100000, 'n');
  std::ofstream(dir.File("alt")) << "alt";
  ASSERT_TRUE(ReplaceFile(source, dir.File("alt")).ok());
  EXPECT_EQ(ReadAll(dir.File("alt")), std::string(100000, 'n'));
  EXPECT_FALSE(std::filesystem::exists(source));
  // The one entry is "alt" itself; a copy left beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary copy left";
}

// Names that begin with a dot are counted too, so a forgotten temporary file such as
// ".A.TXT.~12-000" raises the number. The entries "." and ".." are skipped by the iterator.
std::size_t EntriesIn(const testsupport::TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// The contents go into a new file that takes the old one's place, so the mode 0640 has to be
// carried over on purpose. The lower-case name must reach PREIS.TXT rather than create a second
// file.
TEST(ReplaceFileContents, WritesTheWholeFileKeepingItsPermissionsAndNoTemporaryFile) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("PREIS.TXT")) << "alt und viel laenger";
  ASSERT_EQ(::chmod(dir.File("PREIS.TXT").c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileContents(dir.File("preis.txt"), "neu").ok()) << "found in any letter case";
  EXPECT_EQ(ReadAll(dir.File("PREIS.TXT")), "neu");
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("PREIS.TXT").c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_TRUE(ReplaceFileContents(dir.File("LEER.TXT"), "").ok()) << "a new, empty file";
  EXPECT_EQ(ReadAll(dir.File("LEER.TXT")), "");
  // PREIS.TXT and LEER.TXT; a third entry would be a temporary file or a separate "preis.txt".
  EXPECT_EQ(EntriesIn(dir), 2u);
}

TEST(ReplaceFileContents, RefusedTargetsAndAbandonedReplacementsKeepTheOldFile) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("fest")) << "fest";
  ASSERT_TRUE(SetReadOnly(dir.File("fest"), true).ok());
  EXPECT_EQ(ReplaceFileContents(dir.File("fest"), "x").code(), FileCode::kAccessDenied);
  std::filesystem::create_directory(dir.File("ordner"));
  EXPECT_EQ(ReplaceFileContents(dir.File("ordner"), "x").code(), FileCode::kAccessDenied);
  // Opening a fifo for writing normally blocks until a reader comes, so the refusal must happen
  // without such an open.
  ASSERT_EQ(::mkfifo(dir.File("rohr").c_str(), 0600), 0);
  EXPECT_EQ(ReplaceFileContents(dir.File("rohr"), "x").code(), FileCode::kAccessDenied);
  std::ofstream(dir.File("alt")) << "alt";
  {
    // The inner block ends without Commit, so the destructor has to discard the half-written file
    // before the checks below run.
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(dir.File("alt")).ok());
    ASSERT_TRUE(replacement.Write("halb").ok());
  }
  EXPECT_EQ(ReadAll(dir.File("alt")), "alt");
  EXPECT_EQ(ReadAll(dir.File("fest")), "fest");
  // The four are fest, ordner, rohr and alt.
  EXPECT_EQ(EntriesIn(dir), 4u) << "the abandoned new file is gone";
}

TEST(ReplaceFileContents, ASaveDeletesWhatAKilledSaveOfTheFileLeftBehind) {
  testsupport::TempDir dir;
  // A child that has ended and been collected supplies a process id that belongs to no running
  // process. Without the waitpid it would remain as a zombie, whose id still counts as existing.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  // Temporary names carry the id of the process that writes them, which is how a leftover is told
  // from a save still in progress. This test's own id stands for the living writer.
  const std::string dead = dir.File(".A.TXT.~" + std::to_string(child) + "-000");
  const std::string living = dir.File(".A.TXT.~" + std::to_string(::getpid()) + "-000");
  std::ofstream(dead) << "halb";
  std::ofstream(living) << "in Arbeit";
  ASSERT_TRUE(ReplaceFileContents(dir.File("A.TXT"), "ganz").ok());
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(living)) << "a running save's file stays";
  EXPECT_EQ(ReadAll(dir.File("A.TXT")), "ganz");
  // A folder sweep finds the leftovers of every name, a living process's excepted.
  const std::string other = dir.File(".B.DX.~" + std::to_string(child) + "-7");
  std::ofstream(other) << "halb";
  // There is no process id after the "~", so the name does not fit the pattern and the sweep must
  // leave the file alone.
  std::ofstream(dir.File(".C.~x-1")) << "fremd";
  DeleteLeftoversOfDeadReplacements(dir.path() + "/");
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(living));
  EXPECT_TRUE(std::filesystem::exists(dir.File(".C.~x-1")));
}

// The steps are, in order: restore the old state, do the save, check after a kill, and check after
// a save that ran to its end.
TEST(ReplaceFileContents, AKillAtEveryStepLeavesTheOldFileOrTheNewOne) {
  testsupport::TempDir dir;
  const std::string path = dir.File("VERSION.MPJ");
  const std::string old_text = "[TITLE]\r\nalt\r\n";
  const std::string new_text(200000, 'n');  // several writes
  int changing = testsupport::ForEveryKill(
      [&] {
        // Emptying the folder keeps leftovers of an earlier killed run out of the final count of
        // one entry; a killed process runs no destructor that would remove them.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
        std::ofstream(path, std::ios::binary) << old_text;
      },
      [&] {
        FileReplacement replacement;
        if (!replacement.Begin(path).ok()) return;
        // Four pieces, starting at 0, 50000, 100000 and 150000, give a kill the chance to fall
        // between two writes.
        for (std::size_t at = 0; at < new_text.size(); at += 50000)
          if (!replacement.Write(std::string_view(new_text).substr(at, 50000)).ok()) return;
        (void)replacement.Commit();
      },
      [&](int kill_at) {
        // A missing file reads as "", which equals neither text, so a moment without any file
        // under this name fails as well.
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == old_text || now == new_text) << "killed at step " << kill_at;
      },
      [&] {
        EXPECT_EQ(ReadAll(path), new_text);
        EXPECT_EQ(EntriesIn(dir), 1u);
      });
  EXPECT_GE(changing, 7) << "open, four writes, sync, rename, folder sync";
}

}  // namespace
}  // namespace platform
