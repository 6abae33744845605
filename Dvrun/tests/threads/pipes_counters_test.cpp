// Two tasks on the run-time thread that meet through a pipe and a counter: the reader
// waits for a line the writer prints, then waits with CNTDWNZ until the writer, after a
// sleep, makes the counter non-zero again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

constexpr const char* kMeetingProgram = R"(
.segment DATA
hc:     .word 0
hp:     .word 0
stage:  .word 0
seen:   .word 0
line:   .strings 1
.segment CONST
cname:  .text "MEET_COUNTER"
pname:  .text "MEET_PIPE"
ping:   .text "ping"
pause:  .long 3
.segment CODE
reader: PUSH
        LOADSTRINGCONST cname
        PUSH
        LOAD 1
        PUSH
        CNTOPEN
        STOREINT hc
        PUSH
        LOADSTRINGCONST pname
        PUSH
        PIPEOPEN
        STOREINT hp
        LOADINT hp
        SETFILEHANDLE
        LOAD 1
        STOREINT stage
        LOADADR line
        INRQSTRING
        INCPSTRING
        LOAD 2
        STOREINT stage
        LOADINT hc
        CNTDWNZ
        PUSH
        LOADINT hc
        PUSH
        CNTGET
        STOREINT seen
        LOAD 3
        STOREINT stage
        RETURN 0
writer: PUSH
        LOADSTRINGCONST cname
        PUSH
        LOAD 99
        PUSH
        CNTOPEN
        STOREINT hc
        PUSH
        LOADSTRINGCONST pname
        PUSH
        PIPEOPEN
        STOREINT hp
        LOADINT hp
        SETFILEHANDLE
        LOADSTRINGCONST ping
        PRRQSTRING
        PRCPSTRING
        LOADLONG pause
        PUSH
        SLEEP
        LOADINT hc
        CNTINC
        RETURN 0
.entry READER VOID reader
.entry WRITER VOID writer
)";

using test::DataWord;
using test::Eventually;

TEST(PipesAndCounters, ALinePassesBetweenTasksAndCNTDWNZWaitsForNonZero) {
  std::vector<std::uint8_t> image = test::Assemble(kMeetingProgram);
  test::RecordingCallBack io;
  auto reader = std::make_unique<MacMacro>(SString("MEET.DX"), std::span<const std::uint8_t>(image), nullptr);
  auto writer = std::make_unique<MacMacro>(SString("MEET.DX"), std::span<const std::uint8_t>(image), nullptr);
  reader->Run("READER", &io);
  // The reader waits for a line before the writer starts (it is among the sleeping tasks
  // only once it has opened the counter and blocks on the pipe; a task merely queued for
  // the run-time thread would let the writer create the counter first). Script memory
  // and the output are read once both tasks have ended.
  ASSERT_TRUE(Eventually([] { return std::string(TaskInfo().GetData()).find("SLEEPING") != std::string::npos; }));
  writer->Run("WRITER", &io);
  EXPECT_TRUE(Eventually([] { return TaskInfo().Empty(); }));
  reader->Terminate();
  writer->Terminate();
  ScriptModule* module = reader->GetProgram()->Modules().front();
  const auto& line = *reinterpret_cast<const SString*>(ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + 16));
  EXPECT_STREQ(line.GetData(), "ping");
  EXPECT_EQ(DataWord(*reader, 12), 1) << "the reader went on only after the writer's CNTINC";
  EXPECT_EQ(DataWord(*reader, 8), 3);
  EXPECT_EQ(io.output, "");
}

}  // namespace
}  // namespace dvrun
