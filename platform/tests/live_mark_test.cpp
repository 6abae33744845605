// Marks of work in progress: live while the process that took them runs, left once it has
// died (a child killed while it holds its mark), gone once the work cleared them.
#include "platform/files/live_mark.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testsupport/child_process.h"

namespace {

TEST(LiveMark, LiveWhileHeldLeftByAKilledProcessGoneWhenCleared) {
  testsupport::TempDir dir;
  const std::string path = dir.File("WARTUNG.LCK");
  std::string text;
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kNone);

  platform::LiveMark mark;
  ASSERT_TRUE(mark.Take(path, "REORG AA\n").ok());
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kLive);
  EXPECT_EQ(text, "REORG AA");
  platform::LiveMark second;
  EXPECT_EQ(second.Take(path, "INDEX AA\n").code(), platform::FileCode::kLockRefused);
  ASSERT_TRUE(mark.Note("X\n").ok());
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kLive);
  EXPECT_EQ(text, "X");
  ASSERT_TRUE(mark.Clear().ok());
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kNone);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::LiveMark held;
    const bool taken = held.Take(path, "REORG KD IMPORT\n").ok();
    char byte = taken ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kLive);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kLeft);
  EXPECT_EQ(text, "REORG KD IMPORT");
  // A left mark is taken over, unless the mark must be new.
  EXPECT_EQ(second.Take(path, "SORT\n", true).code(), platform::FileCode::kExists);
  ASSERT_TRUE(second.Take(path, "REORG KD\n").ok());
  EXPECT_EQ(platform::ReadMark(path, &text), platform::MarkState::kLive);
  EXPECT_EQ(text, "REORG KD");
}

}  // namespace
