// INPUT from "STDIO" through the host's I/O call-back: the script's task waits after 4102
// until the host answers with 4104, then fetches the line with 4103.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

constexpr const char* kStdInputProgram = R"(
.segment DATA
n:      .word 0
.segment CODE
main:   SETSTDIO
        LOADADR n
        INRQINT
        INCPINT
        RETURN 0
.entry MAIN VOID main
)";

TEST(StdInput, ALineFromTheHostReachesTheScriptAfterItsAnswer) {
  std::vector<std::uint8_t> image = test::Assemble(kStdInputProgram);
  test::RecordingCallBack io;
  // The host has its line at once: it answers the request inside the 4102 call.
  io.answer = [](int code, void* first, void*) -> intptr_t {
    if (code == 4102) static_cast<CallMeBack*>(first)->Call(4104, nullptr, nullptr);
    if (code == 4103) static_cast<SString*>(first)->Assign("1234");
    return 0;
  };
  auto macro = std::make_unique<MacMacro>(SString("STDIN.DX"), std::span<const std::uint8_t>(image), nullptr);
  macro->Run("MAIN", &io);
  EXPECT_TRUE(test::Eventually([] { return TaskInfo().Empty(); }));
  macro->Terminate();
  ScriptModule* module = macro->GetProgram()->Modules().front();
  std::int32_t n = 0;
  std::memcpy(&n, ArenaPtr(module->SegmentBase(dvcommon::Segment::kData)), sizeof n);
  EXPECT_EQ(n, 1234);
  EXPECT_EQ(io.output, "");
}

}  // namespace
}  // namespace dvrun
