// Overlapped SComm transfers: each runs on a worker thread of the port and ends by its
// event; Close must end a pending one. Over a pseudo-terminal pair mapped as "COM1".
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Qvtcom/comm/scomm.h"
#include "Qvtcom/tests/serial_line_fixture.h"

namespace {

using qvtcomtest::SCommTest;

// A line read as the script run time does it: one overlapped byte at a time until the
// delimiter comes; the bytes after the delimiter stay for the next read.
TEST_F(SCommTest, OverlappedReadsEndALineAtTheDelimiter) {
  SComm port(true);
  port.Open("COM1: baud=9600 tread=2000");
  ASSERT_TRUE(port.IsOpen());
  line.Send("Menge 12\rRest");
  std::string received;
  for (;;) {
    char byte = 0;
    port.Read(&byte, 1);
    ASSERT_EQ(port.GetReadEvent().Wait(std::chrono::seconds(10)), platform::WaitResult::kSignalled);
    ASSERT_EQ(port.GetBytesRead(), 1);
    if (byte == '\r') break;
    received.push_back(byte);
  }
  EXPECT_EQ(received, "Menge 12");
  char rest[4] = {};
  port.Read(rest, 4);
  EXPECT_EQ(port.GetBytesRead(), 4);
  EXPECT_EQ(std::string(rest, 4), "Rest");

  // With nothing on the line the read ends by time-out with no bytes.
  SComm quick(true);
  port.Close();
  quick.Open("COM1: tread=50 baud=9600");
  ASSERT_TRUE(quick.IsOpen());
  char byte = 0;
  quick.Read(&byte, 1);
  EXPECT_EQ(quick.GetBytesRead(), 0);
  EXPECT_TRUE(quick.GetReadEvent().IsSet());
}

TEST_F(SCommTest, OverlappedWriteAndCloseEndPendingRead) {
  SComm port(true);
  port.Open("COM1: baud=9600");
  ASSERT_TRUE(port.IsOpen());
  port.SetDelimiter("\r\n");
  port.Put("Hallo", 5);
  EXPECT_EQ(port.GetBytesWritten(), 7);
  EXPECT_EQ(line.Receive(7), "Hallo\r\n");

  // No read time-out: the read would wait forever; Close ends it.
  char buffer[8] = {};
  port.Read(buffer, 8);
  EXPECT_FALSE(port.GetReadEvent().IsSet());
  port.Close();
  EXPECT_TRUE(port.GetReadEvent().IsSet());
  EXPECT_EQ(port.GetBytesRead(), 0);

  // An overlapped transfer on a closed port ends at once, so nobody waits on its event.
  port.Read(buffer, 8);
  EXPECT_EQ(port.GetReadEvent().Wait(std::chrono::seconds(10)), platform::WaitResult::kSignalled);
  EXPECT_EQ(port.GetBytesRead(), 0);
}

}  // namespace
