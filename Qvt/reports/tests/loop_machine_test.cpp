// The loop's machine without a table: which reader follows a rejected record, and the
// run object's output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <functional>
#include <string>
#include <utility>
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
  // Every record is rejected unless accepted is set.
  int TestRecord() override { return accepted ? 1 : 0; }

 public:
  bool accepted = false;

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

// A run without application whose work per record is a function.
class WorkRun : public QVTLoopControlWnd {
 public:
  void OnRecord() override {
    if (work) work();
    QVTLoopControlWnd::OnRecord();
  }
  std::function<void()> work;
};

TEST(LoopMachine, ARunsControlCalledOnAnotherRunsLoopThreadReachesItsOwnLoop) {
  // A run's work may drive another run (a script's record work that ends a list it
  // started): the control reaches that run's loop, not the loop whose thread calls it.
  EventLog logA;
  EventLog logB;
  LoggingServices services(logA);
  LoggingParent parentA(logA);
  LoggingParent parentB(logB);
  auto* loopB = new ScriptedLoop(logB, 5);
  auto* runB = new WorkRun;
  // B pauses at its start, and its parent takes the pause: B waits.
  parentB.answer = [loopB](int code) -> std::intptr_t {
    if (code == kEventLoopStart) loopB->SetCommand(LoopCommand::Pause);
    return code == kEventLoopStart || code == kEventLoopPaused ? 1 : 0;
  };
  runB->SetParent(&parentB);
  runB->SetLoop(loopB);
  loopB->SetRunObject(QVTLoopControlWnd::Share(runB));
  runB->StartLoopThread();
  ASSERT_TRUE(logB.WaitFor(std::to_string(kEventLoopPaused)));

  auto* loopA = new ScriptedLoop(logA, 2);
  loopA->accepted = true;
  auto* runA = new WorkRun;
  bool told = false;
  runA->work = [&told, runB] {
    if (!std::exchange(told, true)) runB->AbortLoop();
  };
  runA->SetParent(&parentA);
  runA->SetLoop(loopA);
  loopA->SetRunObject(QVTLoopControlWnd::Share(runA));
  runA->StartLoopThread();

  const bool aborted = logB.WaitFor(std::to_string(kEventLoopAborted));
  if (!aborted) runB->AbortLoop();  // the control went astray: end B for the wait below
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(logA.WaitFor(std::to_string(kEventLoopFinished)));
  CQVTLoop::WaitForAllEnded();
  const std::vector<std::string> a = logA.Entries();
  EXPECT_EQ(std::count(a.begin(), a.end(), std::to_string(kEventLoopAborted)), 0);
  EXPECT_EQ(std::count(a.begin(), a.end(), "next"), 2);
}

TEST(LoopMachine, AParentDestroyedWhileTheRunGoesIsNotCalledAgain) {
  // A list closed while its run reads: the run asks with every record whether its parent
  // still lives, and from then on runs its own defaults to the end.
  EventLog log;
  LoggingServices services(log);
  std::optional<LoggingParent> parent;
  parent.emplace(log);
  auto* loop = new ScriptedLoop(log, 6);
  loop->accepted = true;
  parent->answer = [loop](int code) -> std::intptr_t {
    if (code == kEventLoopStart) loop->SetCommand(LoopCommand::First);
    return code == kEventLoopStart ? 1 : 0;
  };
  auto* run = new WorkRun;
  int records = 0;
  run->work = [&] {
    // Another call-back object going first: the parent is still asked about and called.
    if (++records == 2) delete new LoggingParent(log);
    if (records == 4) {
      parent.reset();
      log.Add("gone");
    }
  };
  run->SetParent(&*parent);
  run->SetLoop(loop);
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  run->StartLoopThread();
  CQVTLoop::WaitForAllEnded();
  const std::vector<std::string> entries = log.Entries();
  const auto gone = std::find(entries.begin(), entries.end(), "gone");
  ASSERT_NE(gone, entries.end());
  const std::string ready = std::to_string(kEventRecordReady);
  EXPECT_EQ(std::count(entries.begin(), gone, ready), 4);
  // After it went, only the loop's own readers: no event reached the parent.
  for (auto e = gone + 1; e != entries.end(); ++e) EXPECT_TRUE((*e)[0] >= 'a' && (*e)[0] <= 'z') << *e;
  EXPECT_EQ(records, 6);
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
