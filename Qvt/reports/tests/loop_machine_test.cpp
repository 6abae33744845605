// The loop's machine without a table: which reader follows a rejected record, and the
// run object's output file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtdb/files/file_handle.h"
#include "testsupport/child_process.h"

namespace runtest {
namespace {

// Readers that log their names and give a record each, until `records` reads; then the
// end of their direction.
class ScriptedLoop : public CQVTLoop {
 public:
  explicit ScriptedLoop(EventLog& log, int records) : log_(log), left_(records) {}

 protected:
  LoopState ReadFirst() override { return Give("first", LoopState::NothingRead); }
  LoopState ReadLastRecord() override { return Give("last", LoopState::NothingRead); }
  LoopState ReadNext() override { return Give("next", LoopState::NoNext); }
  LoopState ReadPrevious() override { return Give("previous", LoopState::NoPrevious); }
  LoopState DeleteAndReadNext() override { return Give("delete", LoopState::NoNext); }
  // Every record is rejected.
  int TestRecord() override { return 0; }

 private:
  LoopState Give(const char* name, LoopState end) {
    log_.Add(name);
    return left_-- > 0 ? LoopState::Read : end;
  }
  EventLog& log_;
  int left_;
};

TEST(LoopMachine, ARejectedRecordContinuesByTheCommandThatReadIt) {
  struct Case {
    LoopCommand start;
    std::vector<std::string> readers;
    const char* end;
  };
  const std::vector<Case> cases = {
      {LoopCommand::First, {"first", "next", "next"}, "4123"},
      {LoopCommand::Last, {"last", "previous", "previous"}, "4124"},
      {LoopCommand::DeleteNext, {"delete", "next", "next"}, "4123"},
  };
  for (const Case& c : cases) {
    EventLog log;
    LoggingServices services(log);
    LoggingParent parent(log);
    auto* run = new LoggingRun(log);
    auto* loop = new ScriptedLoop(log, 2);
    // The start command is the case's.
    parent.answer = [loop, &c](int code) -> std::intptr_t {
      if (code != kEventLoopStart) return 0;
      loop->SetCommand(c.start);
      return 1;
    };
    run->SetParent(&parent);
    run->SetLoop(loop);
    loop->SetRunObject(QVTLoopControlWnd::Share(run));
    run->StartLoopThread();
    ASSERT_TRUE(log.WaitFor("close"));
    CQVTLoop::WaitForAllEnded();
    std::vector<std::string> readers;
    for (const std::string& e : log.Entries())
      if (e[0] >= 'a' && e[0] <= 'z' && e != "close") readers.push_back(e);
    EXPECT_EQ(readers, c.readers);
    EXPECT_EQ(log.Entries().end()[-3], c.end);
  }
}

TEST(LoopMachine, SetCommandKeepsAFinishOrAbort) {
  EventLog log;
  auto* loop = new ScriptedLoop(log, 0);
  auto* run = new QVTLoopControlWnd;
  run->SetLoop(loop);
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  loop->SetCommand(LoopCommand::Finish);
  loop->SetCommand(LoopCommand::Abort);
  loop->SetCommand(LoopCommand::Next);
  EXPECT_EQ(loop->GetCommand(), LoopCommand::Finish);
  // Started now, the run ends finished at once: the start's own command is refused too.
  LoggingServices services(log);
  run->StartLoopThread();
  CQVTLoop::WaitForAllEnded();
  // No reader ran: the start's First was refused.
  EXPECT_TRUE(log.Entries().empty());
}

TEST(RunObject, OutputFilesAreCreatedEmpty) {
  testsupport::TempDir dir;
  const std::string name = dir.path() + "/liste.txt";
  {
    std::FILE* old = std::fopen(name.c_str(), "wb");
    std::fputs("alter Inhalt", old);
    std::fclose(old);
  }
  std::unique_ptr<FileHandle> file(QVTLoopControlWnd::CreateOutputFile(name.c_str(), 4096));
  ASSERT_NE(file, nullptr);
  file.reset();
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

}  // namespace
}  // namespace runtest
