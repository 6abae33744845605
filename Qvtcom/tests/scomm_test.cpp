// SComm over a pseudo-terminal pair: the test holds the far end of the line, the port
// under test opens "COM1", mapped to the line side.
#include "Qvtcom/comm/scomm.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/serial_line_fixture.h"

namespace {

using qvtcomtest::SCommTest;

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

TEST_F(SCommTest, PortIsExclusiveNamedByItsFirstFourCharactersAndReopensAfresh) {
  SComm first;
  first.Open("COM1: baud=9600");
  ASSERT_TRUE(first.IsOpen());
  EXPECT_EQ(first.PortName(), "COM1");
  SComm second;
  second.Open("COM1: baud=9600");
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  second.Open("COM1: baud=9600 tread=300 parity=e");
  EXPECT_TRUE(second.IsOpen());
  // Opening again starts from no time-outs, not from those of the last settings.
  second.Open("COM1: baud=9600");
  ASSERT_TRUE(second.IsOpen());
  EXPECT_EQ(second.Timeouts().read_total_constant, 0u);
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

}  // namespace
