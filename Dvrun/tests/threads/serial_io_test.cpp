// A script that opens "COM1" (a pseudo-terminal pair here) and prints and inputs lines on
// it while its task waits on the port: a print carries the delimiter, a line ends at the
// delimiter with the line feed after the carriage return consumed, and a read that times
// out is the port's " Get failed" error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tests/script_test_support.h"
#include "platform/comm/serial_port.h"
#include "testsupport/pseudo_terminal.h"

namespace dvrun {
namespace {

constexpr const char* kSerialProgram = R"(
.segment DATA
h:      .word 0
stage:  .word 0
line:   .strings 1
.segment CONST
com:    .text "COM1: baud=9600 parity=n data=8 stop=1 tread=300"
crlf:   .text "\r\n"
xyz:    .text "xyz"
.segment CODE
main:   PUSH
        LOADSTRINGCONST com
        PUSH
        LOADSTRINGCONST crlf
        PUSH
        LOAD 0
        PUSH
        OPEN
        STOREINT h
        LOADINT h
        SETFILEHANDLE
        LOADSTRINGCONST xyz
        PRRQSTRING
        PRCPSTRING
        LOAD 1
        STOREINT stage
        LOADADR line
        INRQSTRING
        INCPSTRING
        LOAD 2
        STOREINT stage
        LOADADR line
        INRQSTRING
        INCPSTRING
        LOAD 3
        STOREINT stage
        RETURN 0
.entry MAIN VOID main
)";

using test::DataWord;
using test::Eventually;

TEST(SerialIo, PrintAndLineInputOverAPortAndATimedOutRead) {
  qvttest::PseudoTerminal far_end;
  ASSERT_TRUE(platform::SetSerialPortMap("COM1=" + far_end.DevicePath()).ok());
  std::vector<std::uint8_t> image = test::Assemble(kSerialProgram);
  test::RecordingCallBack io;
  auto macro = std::make_unique<MacMacro>(SString("SERIAL.DX"), std::span<const std::uint8_t>(image), nullptr);
  macro->Run("MAIN", &io);
  EXPECT_EQ(far_end.Receive(5), "xyz\r\n");
  far_end.Send("AB\r\n");
  // Script memory and the recorded output are read once the task has ended.
  EXPECT_TRUE(Eventually([] { return TaskInfo().Empty(); }));
  macro->Terminate();
  ScriptModule* module = macro->GetProgram()->Modules().front();
  const auto& line = *reinterpret_cast<const SString*>(ArenaPtr(module->SegmentBase(dvcommon::Segment::kData) + 8));
  EXPECT_STREQ(line.GetData(), "AB");
  EXPECT_NE(io.output.find("COM1 Get failed"), std::string::npos) << io.output;
  EXPECT_EQ(DataWord(*macro, 4), 2) << "the failed read raised before the script went on";
  (void)platform::SetSerialPortMap("");
}

}  // namespace
}  // namespace dvrun
