// Page write marks: a copy is whole only when no write of its pages began or ended while
// it was made; pages of other files or far away do not count (apart from shared words).
// A mark left by a process killed inside its write is told from a live writer's and
// cleared, also when the process was forked from one that is still alive.
#include "platform/files/page_write_marks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/tests/file_test_child.h"
#include "testsupport/child_process.h"

namespace platform::page_marks {
namespace {

constexpr std::uint64_t kFile = 0x1234'5678'9abcULL;

TEST(PageWriteMarks, ACopyOverlappedByAWriteIsNotWhole) {
  const Stamp quiet = Take(kFile, 8192, 640);
  EXPECT_FALSE(quiet.busy);
  EXPECT_TRUE(Unchanged(kFile, 8192, 640, quiet));  // nothing happened meanwhile

  {
    const Writing writing(kFile, 8192 + 600, 100);  // the range's second page, and the next
    EXPECT_TRUE(Take(kFile, 8192, 640).busy);
    EXPECT_FALSE(Unchanged(kFile, 8192, 640, quiet));  // began during the copy
  }
  EXPECT_FALSE(Unchanged(kFile, 8192, 640, quiet));  // began and ended during it
  const Stamp after = Take(kFile, 8192, 640);
  EXPECT_FALSE(after.busy);
  EXPECT_TRUE(Unchanged(kFile, 8192, 640, after));
}

// A stamp of a range within one page checks that page's word again; one across pages
// checks every page's, so a write into its second page alone counts.
TEST(PageWriteMarks, AWriteIntoAnyPageOfTheRangeCounts) {
  const Stamp across = Take(kFile, 3 * 4096 - 50, 100);
  const Stamp within = Take(kFile, 5 * 4096 + 10, 100);
  { const Writing writing(kFile, 3 * 4096 + 20, 8); }
  { const Writing writing(kFile, 5 * 4096 + 4000, 8); }
  EXPECT_FALSE(Unchanged(kFile, 3 * 4096 - 50, 100, across));
  EXPECT_FALSE(Unchanged(kFile, 5 * 4096 + 10, 100, within));
  EXPECT_TRUE(Unchanged(kFile, 3 * 4096 - 50, 100, Take(kFile, 3 * 4096 - 50, 100)));
}

TEST(PageWriteMarks, AnEmptyWriteMarksNothing) {
  const Stamp before = Take(kFile, 0, 128);
  { const Writing nothing(kFile, 0, 0); }
  EXPECT_TRUE(Unchanged(kFile, 0, 128, before));
}

constexpr std::uint64_t kDeadFile = 0xdead'0000'f11eULL;

// page_marker <offset> <n>: marks the range of kDeadFile busy, says "inside", and stays
// inside its write until it is killed.
QVT_TEST_CHILD(page_marker) {
  const Writing writing(kDeadFile, std::stoll(args.at(0)), std::stoul(args.at(1)));
  const std::string line = "inside\n";
  if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
  platform_test::WaitForEndOfInput();
  return 0;
}

TEST(PageWriteMarks, AKilledWritersMarkIsClearedByAReaderOrTakenOverByAWriter) {
  platform_test::ChildProcess child(testsupport::ChildArgv("page_marker", {"40960", "8192"}));
  ASSERT_EQ(child.ReadLine(), "inside");
  EXPECT_TRUE(Take(kDeadFile, 40960, 100).busy);
  EXPECT_FALSE(ClearDeadWriters(kDeadFile, 40960, 100));  // alive: readers must wait
  child.Kill();
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);

  // A reader clears the dead mark of its page; ...
  EXPECT_TRUE(Take(kDeadFile, 40960, 100).busy);
  EXPECT_TRUE(ClearDeadWriters(kDeadFile, 40960, 100));
  const Stamp cleared = Take(kDeadFile, 40960, 100);
  EXPECT_FALSE(cleared.busy);
  EXPECT_TRUE(Unchanged(kDeadFile, 40960, 100, cleared));
  // ... a writer takes over the other one and leaves it free behind it.
  const Stamp before = Take(kDeadFile, 45056, 100);
  EXPECT_TRUE(before.busy);
  { const Writing writing(kDeadFile, 45056, 100); }
  const Stamp after = Take(kDeadFile, 45056, 100);
  EXPECT_FALSE(after.busy);
  EXPECT_NE(after.sum, before.sum);
}

TEST(PageWriteMarks, AForkedWriterKilledInsideItsWriteIsDeadWhileItsParentLives) {
  { const Writing mine(kDeadFile, 81920, 10); }  // this process holds its own slot
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const Writing writing(kDeadFile, 81920, 10);
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(Take(kDeadFile, 81920, 10).busy);
  EXPECT_TRUE(ClearDeadWriters(kDeadFile, 81920, 10));
  EXPECT_FALSE(Take(kDeadFile, 81920, 10).busy);
}

}  // namespace
}  // namespace platform::page_marks
