// The fixture of the serial-port tests: a pseudo-terminal pair whose line side is mapped
// as "COM1"; the test holds the far end of the line.
#pragma once

#include <gtest/gtest.h>

#include "platform/comm/serial_port.h"
#include "testsupport/pseudo_terminal.h"

namespace qvtcomtest {

class SCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(line.DevicePath().empty());
    ASSERT_TRUE(platform::SetSerialPortMap("COM1=" + line.DevicePath()).ok());
  }
  void TearDown() override { (void)platform::SetSerialPortMap(""); }

  qvttest::PseudoTerminal line;
};

}  // namespace qvtcomtest
