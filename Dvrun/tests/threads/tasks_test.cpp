// Tasks on the run-time threads, driven through MacMacro: synchronous calls and their
// results, tasks that alternate and sleep, host calls into a sleeping task, critical
// sections, tasks that scripts start again and again, host waits that keep serving the
// host's own work, host calls from call-backs, and the console run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tasks/command_args.h"
#include "Dvrun/tasks/completion_wait.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using std::chrono::milliseconds;
using test::Assemble;

// Tasks started one after the other by one script; smaller under the sanitizers, which
// make every switch slow.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kStarts = 1000;
#else
constexpr int kStarts = 10000;
#endif

constexpr const char* kProgram = R"(
.segment DATA
count:  .word 0
done:   .word 0
starts: .word 0
caught: .word 0
target: .word 0
.segment CONST
intname: .text "INT"
abc:    .text "abc"
nothing: .text "NOTHING"
empty:  .text ""
second: .long 10
tenth:  .long 1
zero:   .long 0
.segment CODE
one:    ENTER oneend, 0
        LOAD 1
        STOREINTBP -3
oneend: LEAVE
        RETURN 1
seven:  ENTER sevenend, 0
        LOAD 7
        STOREINTBP -3
sevenend: LEAVE
        RETURN 1
text:   ENTER textend, 0
        LOADSTRINGCONST abc
        STORESTRINGBP -3
textend: LEAVE
        RETURN 1
fail:   ENTER failend, 0
        LOAD 1
        PUSH
        LOAD 0
        DIVINT
        STOREINTBP -3
failend: LEAVE
        RETURN 1
spin:   LOADINT count
        PUSH
        LOAD 1
        ADDINT
        STOREINT count
        JUMP spin
sleeper: LOADLONG second
        PUSH
        SLEEP
        LOAD 1
        STOREINT done
        RETURN 0
critical: BEGCRIT
        LOADLONG zero
        PUSH
        SLEEP
        ENDCRIT
        RETURN 0
starter: LOADINT starts
        PUSH
        LOAD 1
        ADDINT
        STOREINT starts
        PUSH
        MAKESTRING
        PUSH
        LOADSTRINGCONST empty
        PUSH
        LOADSTRINGCONST nothing
        PUSH
        STARTTHREAD
        POP
        LOADLONG zero
        PUSH
        SLEEP
        LOADINT starts
        PUSH
        LOAD %STARTS%
        CMPLESSINT
        JUMPIFNOTZERO starter
        RETURN 0
nothingfn: RETURN 0
failv:  LOAD 1
        PUSH
        LOAD 0
        DIVINT
        RETURN 0
arg:    ENTER argend, 0
        MAKESTRING
        PUSH
        LOAD 1
        PUSH
        GETCMDARG
        STORESTRINGBP -3
argend: LEAVE
        RETURN 1
frame:  ENTER frameend, 0
        PUSH
        WNGETFRAME
        STOREINTBP -3
frameend: LEAVE
        RETURN 1
takes:  RETURN 1
catcher: PUSHTRY handler
wait:   LOADLONG second
        PUSH
        SLEEP
        JUMP wait
handler: LOADADR intname
        PUSH
        LOAD 3
        PUSH
        PUSH
        LOAD 3
        PUSH
        CATCHFILTER wait
        POPTRY
        POP
        POP
        PUSH
        LOADINTIND
        STOREINT caught
        PUSH
        PUSH
        POPN 4
        ENDTHROW
        RMUSRSTK
        RETURN 0
thrower: MKUSRSTK 100
        LOADADR intname
        PUSH
        LOAD 3
        PUSH
        LOAD 42
        PUSH
        LOAD 3
        PUSH
        LOADINT target
        PUSH
        THROWN
        RETURN 0
; Waits for a key as a console script does: asks for one, sleeps a tenth, asks again.
keywait: MAKESTRING
        PUSH
        INKEY
        LOADLONG tenth
        PUSH
        SLEEP
        JUMP keywait
; Asks for one key and returns: a host's nested call that reaches the host again.
keyonce: MAKESTRING
        PUSH
        INKEY
        RETURN 0
; A binary tree of calls 60 deep, counted in `count`: endless work without a jump back.
recurse: LOAD 60
        PUSH
        CALL tree
        RETURN 0
tree:   ENTER treeend, 0
        LOADINTBP -3
        PUSH
        LOAD 0
        CMPGREATERINT
        JUMPIFZERO treeend
        LOADINT count
        PUSH
        LOAD 1
        ADDINT
        STOREINT count
        LOADINTBP -3
        PUSH
        LOAD 1
        SUBINT
        PUSH
        CALL tree
        LOADINTBP -3
        PUSH
        LOAD 1
        SUBINT
        PUSH
        CALL tree
treeend: LEAVE
        RETURN 1
.entry ONE INT one
.entry SEVEN INT seven
.entry TEXT STRING text
.entry FAIL INT fail
.entry SPIN VOID spin
.entry RECURSE VOID recurse
.entry SLEEPER VOID sleeper
.entry CRITICAL VOID critical
.entry STARTER VOID starter
.entry NOTHING VOID nothingfn
.entry FAILV VOID failv
.entry ARG STRING arg
.entry FRAME INT frame
.entry TAKES INT takes INT
.entry CATCHER VOID catcher
.entry THROWER VOID thrower
.entry KEYWAIT VOID keywait
.entry KEYONCE VOID keyonce
)";

std::vector<std::uint8_t> ProgramImage() {
  std::string source = kProgram;
  source.replace(source.find("%STARTS%"), 8, std::to_string(kStarts));
  return Assemble(source);
}

// Counts the tasks that ended (4155); any thread.
class EndWatcher : public CallMeBack {
 public:
  intptr_t Call(int code, void*, void*) override {
    if (code == 4155) ++ended;
    return 0;
  }
  std::atomic<int> ended{0};
};

// A console whose key wait (4101) runs `on_key` on the run-time thread; the wait is
// answered with -1.
class KeyCallBack : public CallMeBack {
 public:
  explicit KeyCallBack(std::function<void()> on_key) : on_key_(std::move(on_key)) {}
  intptr_t Call(int code, void*, void*) override {
    if (code == 4101) on_key_();
    return code == 4101 ? -1 : 0;
  }

 private:
  std::function<void()> on_key_;
};

class Tasks : public ::testing::Test {
 protected:
  Tasks() : image_(ProgramImage()) {}

  std::unique_ptr<MacMacro> Make(CallMeBack* host = nullptr) {
    return std::make_unique<MacMacro>(SString("TEST.DX"), std::span<const std::uint8_t>(image_), host);
  }

  static std::int32_t DataWord(MacMacro& macro, std::int32_t offset) {
    ScriptModule* module = macro.GetProgram()->Modules().front();
    std::int32_t v;
    std::memcpy(&v, ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + offset), sizeof v);
    return v;
  }

  // Runs `program` in one task beside SPIN in another and waits until each has had the
  // processor twice in turn; both have counted in their first data word once ended.
  void ExpectTurnsBesideASpinner(const char* program) {
    auto first = Make();
    auto spinning = Make();
    first->Run(program, nullptr);
    spinning->Run("SPIN", nullptr);
    for (MacMacro* turn : {first.get(), spinning.get(), first.get(), spinning.get()}) {
      ASSERT_TRUE(test::Eventually([turn] { return turn->GetTask()->queue_state.load() == kQueueRunning; }));
    }
    first->Terminate();
    spinning->Terminate();
    // Script memory is read once both tasks have ended.
    EXPECT_GT(DataWord(*first, 0), 0);
    EXPECT_GT(DataWord(*spinning, 0), 0);
    EXPECT_TRUE(TaskInfo().Empty());
  }

  std::vector<std::uint8_t> image_;
};

TEST_F(Tasks, SynchronousCallsReturnTheirResults) {
  test::RecordingCallBack host;
  auto macro = Make(&host);
  StackVal* result = macro->ExecAt(macro->FindFunction("ONE"));
  EXPECT_EQ(result->integer, 1);
  EXPECT_EQ(result, macro->GetStack()) << "the result lies in GetStack's cell";
  result->string().~SString();
  EXPECT_EQ(macro->ExecAtS(macro->FindFunction("TEXT")), "abc");
  EXPECT_TRUE(macro->GetStack()->string().Empty()) << "the string moved out of the cell";
  EXPECT_EQ(macro->ExecAt(macro->FindFunction("SEVEN"))->integer, 7) << "calls repeat on one task";
  EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), 4158), host.codes.end());
}

TEST_F(Tasks, NonZeroAnswersOfTheHostLeaveNoWaitHanging) {
  test::RecordingCallBack host;
  host.answer = [](int, void*, void*) -> intptr_t { return 1; };
  auto macro = Make(&host);
  EXPECT_EQ(macro->ExecAt(macro->FindFunction("ONE"))->integer, 1);
  macro->Run("SPIN", nullptr);
  macro->Terminate();  // 4155 is answered 1, but Terminate waits for this end
  EXPECT_EQ(TaskInfo(), "");
}

TEST_F(Tasks, AFailedCallIsNoTrueResult) {
  test::RecordingCallBack host;
  auto macro = Make(&host);
  StackVal* result = macro->ExecAt(macro->FindFunction("FAIL"));
  EXPECT_TRUE(macro->LastCallFailed());
  EXPECT_EQ(result->integer, 0);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Unhandled Error :\nDivide by zero,14,1,"});
  EXPECT_EQ(macro->ExecAt(macro->FindFunction("ONE"))->integer, 1) << "the task serves the next call";
  EXPECT_FALSE(macro->LastCallFailed());
}

TEST_F(Tasks, EntriesThatAreNoParameterlessFunctionsAreRefused) {
  auto macro = Make();
  for (SAddr entry : {macro->FindFunction("TAKES"), SAddr{0}, macro->FindFunction("ONE") + 4}) {
    try {
      macro->ExecAt(entry);
      ADD_FAILURE() << "entry " << entry << " was called";
    } catch (const QVTMacError& e) {
      EXPECT_EQ(e.ErrorCode(), kErrSymbolNotFound);
    }
  }
}

TEST_F(Tasks, TwoRunningTasksAlternate) { ExpectTurnsBesideASpinner("SPIN"); }

// Calls and returns without a loop take turns with another task as loops do.
TEST_F(Tasks, ATaskThatOnlyCallsAndReturnsTakesTurns) { ExpectTurnsBesideASpinner("RECURSE"); }

TEST_F(Tasks, SleepLetsAnotherTaskRunAndEndsOnTime) {
  EndWatcher watcher;
  auto sleeper = Make();
  auto spinner = Make();
  auto start = std::chrono::steady_clock::now();
  sleeper->Run("SLEEPER", &watcher);
  spinner->Run("SPIN", nullptr);
  EXPECT_TRUE(test::Eventually([&] { return watcher.ended.load() == 1; }));
  auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slept, milliseconds(950));
  spinner->Terminate();
  EXPECT_EQ(DataWord(*sleeper, 4), 1);
  EXPECT_GT(DataWord(*spinner, 0), 0) << "the other task ran meanwhile";
}

TEST_F(Tasks, ACallIntoASleepingTaskKeepsItsTimer) {
  EndWatcher watcher;
  auto macro = Make();
  macro->Run("SLEEPER", &watcher);
  ASSERT_TRUE(test::Eventually([&] { return macro->GetTask()->queue_state.load() == kQueueWaiting; }));
  EXPECT_EQ(TaskInfo(), "DURVO TASK INFO\r\nSLEEPING\r\nTEST.DX\r\n");
  auto start = std::chrono::steady_clock::now();
  // The call is served while the sleeper sleeps: when it returns, the word the sleeper
  // sets after its SLEEP is still 0 and the sleeper still waits. The result cell is the
  // waiting task's accumulator: the host reads it and the word before the task goes on
  // (TaskInfo's lock orders the reads before the task's next switch).
  std::int32_t result = macro->ExecAt(macro->FindFunction("SEVEN"))->integer;
  const std::int32_t done_at_return = DataWord(*macro, 4);
  (void)TaskInfo();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(done_at_return, 0) << "the call did not wait for the timer";
  EXPECT_EQ(watcher.ended.load(), 0) << "the sleep was not cut short";
  EXPECT_EQ(macro->GetTask()->queue_state.load(), kQueueWaiting);
  EXPECT_TRUE(test::Eventually([&] { return watcher.ended.load() == 1; })) << "the timer still fires";
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(850));
  EXPECT_EQ(DataWord(*macro, 4), 1);
  EXPECT_TRUE(test::Eventually([&] { return TaskInfo().Empty(); }));
}

TEST_F(Tasks, AWaitInsideACriticalSectionIsARunTimeError) {
  test::RecordingCallBack host;
  auto macro = Make(&host);
  macro->ExecAt(macro->FindFunction("CRITICAL"));
  EXPECT_TRUE(macro->LastCallFailed());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Unhandled Error :\nWait inside CRITICAL,16,1,");
  EXPECT_EQ(Machine().switch_off.load(), 0) << "the ended task's critical section is closed";
}

TEST_F(Tasks, StartedTasksAreFreedWithTheirRows) {
  auto macro = Make();
  macro->ExecAt(macro->FindFunction("STARTER"));
  EXPECT_FALSE(macro->LastCallFailed());
  EXPECT_EQ(DataWord(*macro, 8), kStarts);
  EXPECT_TRUE(test::Eventually([&] { return TaskInfo().Empty(); }));
  EXPECT_LT(Handles().HighWaterMark(), 20) << "rows of ended tasks are reused";
}

TEST_F(Tasks, CommandArgumentsReachTheScript) {
  auto macro = Make();
  SetCmdArg(1, "x");
  SetCmdArg(20, "ignored");
  EXPECT_EQ(macro->ExecAtS(macro->FindFunction("ARG")), "x");
  SetCmdArg(1, "");
}

// A window thread's host answers 4144 only on its own thread: the script's request is
// queued to that thread, which is inside ExecAt. Its pump serves the queue.
TEST_F(Tasks, AWaitingHostThreadKeepsServingItsOwnWork) {
  std::mutex lock;
  std::deque<std::function<void()>> jobs;
  auto run_jobs = [&] {
    std::unique_lock<std::mutex> guard(lock);
    while (!jobs.empty()) {
      auto job = std::move(jobs.front());
      jobs.pop_front();
      guard.unlock();
      job();
      guard.lock();
    }
  };
  test::RecordingCallBack host;
  host.answer = [&](int code, void*, void*) -> intptr_t {
    if (code != 4144) return 0;
    std::atomic<bool> served{false};
    {
      std::lock_guard<std::mutex> guard(lock);
      jobs.push_back([&] {
        served = true;
        served.notify_one();
      });
    }
    served.wait(false);
    return 0x1234;
  };
  auto macro = Make(&host);
  SetHostWaitPump(run_jobs);
  std::int32_t window = macro->ExecAt(macro->FindFunction("FRAME"))->integer;
  SetHostWaitPump(nullptr);
  EXPECT_NE(window, 0);
}

TEST_F(Tasks, HostsMayCallScriptsFromCallBacks) {
  test::RecordingCallBack io;
  std::unique_ptr<MacMacro> macro;
  std::atomic<std::int32_t> nested{0};
  io.answer = [&](int code, void* task, void*) -> intptr_t {
    if (code == 4155 && task == macro->GetTask() && nested == 0) {
      nested = -1;
      nested = macro->ExecAt(macro->FindFunction("SEVEN"))->integer;
    }
    return 0;
  };
  macro = Make();
  macro->Run("NOTHING", &io);
  EXPECT_TRUE(test::Eventually([&] { return nested.load() == 7; }));
  EXPECT_TRUE(test::Eventually([&] { return TaskInfo().Empty(); }));
}

TEST_F(Tasks, AListThrownIntoAnotherTaskIsCaughtThere) {
  EndWatcher watcher;
  auto catcher = Make();
  auto thrower = Make();
  catcher->Run("CATCHER", &watcher);
  ASSERT_TRUE(test::Eventually([&] { return catcher->GetTask()->queue_state.load() == kQueueWaiting; }));
  // The thrower learns the catcher's task handle through its DATA.
  ScriptModule* module = thrower->GetProgram()->Modules().front();
  std::int32_t handle = catcher->GetTask()->handle;
  std::memcpy(ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + 16), &handle, sizeof handle);
  thrower->ExecAt(thrower->FindFunction("THROWER"));
  EXPECT_FALSE(thrower->LastCallFailed());
  EXPECT_TRUE(test::Eventually([&] { return watcher.ended.load() == 1; })) << "the catch ended the catcher";
  EXPECT_EQ(DataWord(*catcher, 12), 42);
  EXPECT_TRUE(thrower->GetTask()->user_stacks.empty()) << "the list went over to the catcher";
  EXPECT_TRUE(catcher->GetTask()->user_stacks.empty()) << "and its catch removed it";
}

// A host's Terminate may land between any two instructions of the task, also just before
// the task asks to wait or is woken; whatever comes after it, the task ends at its next
// switch, and the host's wait is over. The script's key wait (4101) is where the host
// asks for the end; what the task does next is played right after that on its thread.
TEST_F(Tasks, AnEndAskedForJustBeforeAWaitOrAWakeStillEndsTheTask) {
  struct Case {
    const char* what;
    std::function<void(MacTask*)> before_the_end;
    std::function<void(MacTask*)> after_the_end;
  };
  const Case cases[] = {
      {"a wait that begins after the end was asked for", [](MacTask*) {}, [](MacTask*) { WaitForTime(1); }},
      {"a wait that is over when the task switches", [](MacTask*) { WaitForTime(0); }, [](MacTask*) {}},
      {"a wake of the running task", [](MacTask*) {}, [](MacTask* task) { WakeTask(task); }},
  };
  for (const Case& c : cases) {
    auto macro = Make();
    std::atomic<int> asked{0};
    std::thread ender;
    std::atomic<bool> ender_started{false};
    KeyCallBack console([&] {
      MacTask* task = macro->GetTask();
      if (++asked > 1) {
        macro->Terminate();  // the end was lost: end the task from here, so the test ends
        return;
      }
      c.before_the_end(task);
      ender = std::thread([&] { macro->Terminate(); });
      ender_started = true;
      ASSERT_TRUE(test::Eventually([task] { return task->requested_state.load() == kRequestEnd; }));
      c.after_the_end(task);
    });
    macro->Run("KEYWAIT", &console);
    ASSERT_TRUE(test::Eventually([&] { return ender_started.load(); })) << c.what;
    ender.join();
    EXPECT_EQ(asked.load(), 1) << c.what << ": the task went on after Terminate";
    EXPECT_TRUE(TaskInfo().Empty()) << c.what;
  }
}

// A host's Terminate may come while a call-back on the run-time thread runs a function of
// the task (the call-back's own task, or one that sleeps). Whatever the nested call puts
// back when it returns, the end and the host's wait stay: the task ends after the call,
// and Terminate returns.
TEST_F(Tasks, AnEndAskedForDuringANestedCallEndsTheTaskAfterIt) {
  for (bool own_task : {true, false}) {
    const char* what = own_task ? "the call-back's own task" : "a sleeping task";
    std::unique_ptr<MacMacro> caller = Make();
    std::unique_ptr<MacMacro> sleeper = own_task ? nullptr : Make();
    MacMacro* called = own_task ? caller.get() : sleeper.get();
    std::atomic<int> asked{0};
    std::thread ender;
    std::atomic<bool> ender_started{false};
    std::atomic<bool> terminated{false};
    std::atomic<CompletionWait*> hosts_wait{nullptr};
    KeyCallBack console([&] {
      MacTask* task = called->GetTask();
      int turn = ++asked;
      if (turn == 1) {
        called->ExecAt(called->FindFunction("KEYONCE"));  // its key wait is the second turn
      } else if (turn == 2) {
        ender = std::thread([&] {
          called->Terminate();
          terminated = true;
        });
        ender_started = true;
        ASSERT_TRUE(test::Eventually([task] { return task->requested_state.load() == kRequestEnd; }));
        hosts_wait = task->completion;
      }
    });
    if (sleeper != nullptr) {
      sleeper->Run("SLEEPER", &console);
      ASSERT_TRUE(test::Eventually([&] { return sleeper->GetTask()->queue_state.load() == kQueueWaiting; }));
    }
    caller->Run("KEYWAIT", &console);
    ASSERT_TRUE(test::Eventually([&] { return ender_started.load(); })) << what;
    bool ended = test::Eventually([&] { return terminated.load(); });
    EXPECT_TRUE(ended) << what << ": Terminate waits for an end that never comes";
    if (!ended) hosts_wait.load()->Signal();  // releases the host, so that the test ends
    ender.join();
    if (own_task) {
      EXPECT_EQ(asked.load(), 2) << what << ": the task went on after the nested call";
    } else {
      EXPECT_EQ(DataWord(*sleeper, 4), 0) << what << ": the task slept on after the nested call";
    }
    caller->Terminate();
    if (sleeper != nullptr) sleeper->Terminate();
    EXPECT_TRUE(test::Eventually([] { return TaskInfo().Empty(); })) << what;
  }
}

TEST_F(Tasks, TerminateOfATaskThatNeverRanReturnsAtOnce) {
  auto macro = Make();
  macro->Terminate();
  macro->Run("NO_SUCH_FUNCTION", nullptr);
  EXPECT_TRUE(TaskInfo().Empty());
}

TEST_F(Tasks, RunMacroReportsHowTheScriptEnded) {
  auto folder = std::filesystem::temp_directory_path() / ("dvrun_runmacro_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto file = folder / "RM.DX";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
  }
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(RunMacro(SString(file.c_str()), SString("NOTHING")));
  EXPECT_FALSE(RunMacro(SString(file.c_str()), SString("FAILV")));
  std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "Unhandled Error :\nDivide by zero,14,1,");
  auto macro = Make();
  EXPECT_EQ(macro->ExecAt(macro->FindFunction("SEVEN"))->integer, 7) << "scripts run again afterwards";
  std::filesystem::remove_all(folder);
}

// A console run on the calling thread: the thread is the run-time thread while the
// tasks run (their call-backs come on it), waits and tasks the script starts work as on
// "RUNLOOP", the run reports its end alike, and the thread is a host again afterwards.
TEST_F(Tasks, RunMacroRunsTheTasksOnTheCallingThreadWhenAsked) {
  auto folder = std::filesystem::temp_directory_path() / ("dvrun_runhere_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const SString file((folder / "RH.DX").c_str());
  {
    std::ofstream out(folder / "RH.DX", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
  }
  std::atomic<int> ended_here{0};
  const std::thread::id caller = std::this_thread::get_id();
  auto run = [&](const char* function, bool here, test::RecordingCallBack& io) {
    io.answer = [&](int code, void*, void*) -> intptr_t {
      if (code == 4155 && std::this_thread::get_id() == caller && IsRunTimeThread()) ++ended_here;
      return 0;
    };
    return RunMacro(file, SString(function), &io, {}, RunMacroStart{here, {}});
  };
  for (const char* function : {"NOTHING", "FAILV"}) {
    test::RecordingCallBack on_runloop;
    test::RecordingCallBack here;
    const bool ok = run(function, false, on_runloop);
    EXPECT_EQ(run(function, true, here), ok) << function;
    // On "RUNLOOP" the end (4155) may come before the host's 4158 is out; here 4158 comes first.
    std::sort(here.codes.begin(), here.codes.end());
    std::sort(on_runloop.codes.begin(), on_runloop.codes.end());
    EXPECT_EQ(here.codes, on_runloop.codes) << function;
    EXPECT_EQ(here.output, on_runloop.output) << function;
    EXPECT_EQ(here.boxes, on_runloop.boxes) << function;
  }
  EXPECT_EQ(ended_here.load(), 2);
  EXPECT_TRUE(RunMacro(SString("NOWHERE.DX"), SString("NOTHING"), nullptr, {}, RunMacroStart{true, image_}))
      << "a program given as bytes is not looked for";
  // The starter waits after each start, and the tasks it starts run beside it.
  test::RecordingCallBack io;
  EXPECT_TRUE(run("STARTER", true, io));
  EXPECT_FALSE(IsRunTimeThread());
  EXPECT_TRUE(TaskInfo().Empty());
  auto macro = Make();
  EXPECT_EQ(macro->ExecAt(macro->FindFunction("SEVEN"))->integer, 7) << "RUNLOOP serves hosts afterwards";
  std::filesystem::remove_all(folder);
}

int ThreadsNamed(const std::string& name) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

// A program of one task that never waits runs without the time-slice thread "TASKLOOP";
// its first wait starts it. Each run in a process of its own, which starts without it.
TEST_F(Tasks, TheTimeSliceThreadStartsWithTheFirstWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto folder = std::filesystem::temp_directory_path() / ("dvrun_taskloop_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const SString file((folder / "TL.DX").c_str());
  {
    std::ofstream out(folder / "TL.DX", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
  }
  // The threadsafe style runs this test again in the child, which makes a folder named by
  // its own pid and leaves by _Exit: the child removes its folder before it leaves.
  const auto exitCode = [&](const char* function, int threads) {
    const bool ran = RunMacro(file, SString(function)) && ThreadsNamed("TASKLOOP") == threads;
    std::filesystem::remove_all(folder);
    return ran ? 0 : 1;
  };
  EXPECT_EXIT(std::_Exit(exitCode("NOTHING", 0)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(exitCode("SLEEPER", 1)), ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dvrun
