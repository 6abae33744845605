// The console's key poll over a pipe put in place of standard input: nothing waiting
// gives -1 at once, waiting bytes come one per call (also bytes above 127), and the end
// of the input gives -1 without blocking.
#include "platform/processes/standard_input.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Standard input is the read end of a fresh pipe for the life of the object.
class PipedStandardInput {
 public:
  PipedStandardInput() {
    int ends[2];
    ok_ = ::pipe(ends) == 0;
    if (!ok_) return;
    saved_ = ::dup(STDIN_FILENO);
    ok_ = saved_ >= 0 && ::dup2(ends[0], STDIN_FILENO) == STDIN_FILENO;
    ::close(ends[0]);
    writer_ = ends[1];
  }
  ~PipedStandardInput() {
    CloseWriter();
    if (saved_ >= 0) {
      ::dup2(saved_, STDIN_FILENO);
      ::close(saved_);
    }
  }
  bool ok() const { return ok_; }
  bool Send(const char* bytes, std::size_t n) { return ::write(writer_, bytes, n) == static_cast<ssize_t>(n); }
  void CloseWriter() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  bool ok_ = false;
  int saved_ = -1;
  int writer_ = -1;
};

TEST(StandardInput, TakesOnlyWhatIsWaiting) {
  PipedStandardInput input;
  ASSERT_TRUE(input.ok());
  EXPECT_EQ(TakeWaitingInputByte(), -1) << "nothing waits yet";
  ASSERT_TRUE(input.Send("a\xE4", 2));
  EXPECT_EQ(TakeWaitingInputByte(), 'a');
  EXPECT_EQ(TakeWaitingInputByte(), 0xE4);
  EXPECT_EQ(TakeWaitingInputByte(), -1);
  input.CloseWriter();
  EXPECT_EQ(TakeWaitingInputByte(), -1) << "the end of the input";
}

}  // namespace
}  // namespace platform
