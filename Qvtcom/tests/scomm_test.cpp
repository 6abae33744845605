// SComm over a pseudo-terminal pair: the test holds the far end of the line, the port
// under test opens "COM1", mapped to the line side.
#include "Qvtcom/scomm.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/qvterror.h"
#include "testsupport/pseudo_terminal.h"

namespace {

class SCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(line.DevicePath().empty());
    ASSERT_TRUE(platform::SetSerialPortMap("COM1=" + line.DevicePath()).ok());
  }
  void TearDown() override { (void)platform::SetSerialPortMap(""); }

  qvttest::PseudoTerminal line;
};

TEST_F(SCommTest, OpenTakesTheSettingsOrStaysClosed) {
  struct Case {
    const char* settings;
    bool opens;
    std::uint32_t read_constant;   // 0: no read time-out set
    std::uint32_t write_constant;
  } cases[] = {
      {"COM1: baud=9600 parity=n data=8 stop=1 tread=500 twrite=1000", true, 500, 1000},
      {"COM1: baud=9600 tread=500 data=8", true, 500, 0},
      {"com1: BAUD=19200 TWRITE=250 parity=e", true, 0, 250},
      {"COM1:9600,n,8,1", true, 0, 0},
      {"COM1: baud=9600 tread=0 data=8", true, 0, 0},
      {"COM1", false, 0, 0},                        // four characters name no settings
      // A time-out key as the last item once stayed in the text and made the port close.
      {"COM1: baud=9600 tread=500", true, 500, 0},
      {"COM1: baud=9600 tread=500 twr", false, 0, 0},
      {"COM1: baud=9600 parity=x", false, 0, 0},
      {"COM1: baud=14400", false, 0, 0},            // a rate this system does not offer
      {"COM2: baud=9600", false, 0, 0},             // not mapped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    SComm port;
    port.Open(c.settings);
    ASSERT_EQ(port.IsOpen(), c.opens);
    if (!c.opens) continue;
    const platform::SerialTimeouts& t = port.Timeouts();
    EXPECT_EQ(t.read_total_constant, c.read_constant);
    if (c.read_constant != 0) {
      EXPECT_EQ(t.read_interval, platform::kSerialTimeoutMax);
      EXPECT_EQ(t.read_total_multiplier, platform::kSerialTimeoutMax);
    }
    EXPECT_EQ(t.write_total_constant, c.write_constant);
  }
}

TEST_F(SCommTest, PortIsExclusiveAndNamedByItsFirstFourCharacters) {
  SComm first;
  first.Open("COM1: baud=9600");
  ASSERT_TRUE(first.IsOpen());
  EXPECT_EQ(first.PortName(), "COM1");
  SComm second;
  second.Open("COM1: baud=9600");
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  second.Open("COM1: baud=9600");
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(SCommTest, BlockingTransfers) {
  SComm port;
  port.Open("COM1: baud=9600 tread=200");
  ASSERT_TRUE(port.IsOpen());

  port.SetDelimiter("\r");
  port.Put("ABC", 3);
  EXPECT_EQ(port.LastSent(), "ABC\r");
  EXPECT_EQ(line.Receive(5, std::chrono::milliseconds(300)), "ABC\r");

  line.Send("0123456789");
  char buffer[10] = {};
  port.Read(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
}

// A read that ends by time-out before all bytes came fails, both with a few bytes and
// with none.
TEST_F(SCommTest, ReadTimeOutGivesReadFailed) {
  SComm port;
  port.Open("COM1: baud=9600 tread=100 data=8");
  ASSERT_TRUE(port.IsOpen());
  for (const std::string sent : {"WXYZ", ""}) {
    SCOPED_TRACE(sent);
    if (!sent.empty()) line.Send(sent);
    char buffer[10] = {};
    try {
      port.Read(buffer, 10);
      ADD_FAILURE() << "no error";
    } catch (const QVTCommError& e) {
      EXPECT_STREQ(e.ErrorText().GetData(), "COM1 Read failed");
      EXPECT_EQ(e.ErrorClass(), 0);
    }
  }
}

TEST_F(SCommTest, ClosedPortAndHungUpLineThrow) {
  SComm port;
  char byte = 'x';
  EXPECT_THROW(port.Write(&byte, 1), QVTCommError);
  port.Open("COM1: baud=9600");
  ASSERT_TRUE(port.IsOpen());
  line.HangUp();
  try {
    port.Read(&byte, 1);  // no time-out set: without the hang-up this would wait forever
    ADD_FAILURE() << "no error";
  } catch (const QVTCommError& e) {
    EXPECT_STREQ(e.ErrorText().GetData(), "COM1 Read failed");
  }
}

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
