// The mode-command parser, the port map, and what SerialPort refuses. Transfers over a
// line are tested with SComm over a pseudo-terminal (Qvtcom/tests/scomm_test.cpp).
#include "platform/comm/serial_port.h"

#include <gtest/gtest.h>

#include <string>

#include <cerrno>

namespace {

using platform::SerialLine;
using platform::SerialParity;
using platform::SerialSettings;
using platform::SerialStopBits;
using platform::SerialTimeouts;

// Both spellings are covered: key=value words and the comma form, whose fields are baud, parity,
// data bits, stop bits and a flow letter, x for xon or p for cts. Empty fields keep their values,
// so "com1:4800,,,,p" changes the baud rate and the cts flow alone. The abbreviation 96 stands for
// 9600.
TEST(SerialMode, ParsesKeyAndShortForms) {
  struct Case {
    const char* text;
    std::uint32_t baud;
    SerialParity parity;
    int data_bits;
    SerialStopBits stop;
    bool xon;
    bool cts;
  } cases[] = {
      {"com1: baud=9600 parity=n data=8 stop=1", 9600, SerialParity::kNone, 8, SerialStopBits::kOne, false, false},
      {"COM2: BAUD=19200 PARITY=E DATA=7 STOP=2", 19200, SerialParity::kEven, 7, SerialStopBits::kTwo, false, false},
      {"com1 baud=96 parity=o", 9600, SerialParity::kOdd, 8, SerialStopBits::kOne, false, false},
      {"baud=115200  stop=1.5\txon=on", 115200, SerialParity::kNone, 8, SerialStopBits::kOnePointFive, true, false},
      {"com1: octs=on rts=hs parity=m", 1200, SerialParity::kMark, 8, SerialStopBits::kOne, false, true},
      {"com1:9600,s,7,2", 9600, SerialParity::kSpace, 7, SerialStopBits::kTwo, false, false},
      {"com1:96,n,8,1,x", 9600, SerialParity::kNone, 8, SerialStopBits::kOne, true, false},
      {"com1:4800,,,,p", 4800, SerialParity::kNone, 8, SerialStopBits::kOne, false, true},
      {"com1:", 1200, SerialParity::kNone, 8, SerialStopBits::kOne, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh settings for each row keep a value parsed from one text from hiding a miss in the
    // next.
    SerialSettings settings;
    settings.baud = 1200;  // what the text does not name stays
    SerialTimeouts timeouts;
    ASSERT_TRUE(platform::ParseSerialMode(c.text, &settings, &timeouts));
    EXPECT_EQ(settings.baud, c.baud);
    EXPECT_EQ(settings.parity, c.parity);
    EXPECT_EQ(settings.data_bits, c.data_bits);
    EXPECT_EQ(settings.stop_bits, c.stop);
    EXPECT_EQ(settings.xon_xoff, c.xon);
    EXPECT_EQ(settings.cts_flow, c.cts);
  }
}

// Refused are unknown keys, values outside the accepted set, missing or non-numeric numbers, bare
// words and a field after the flow letter. In the comma form the baud rate may not be left empty
// when other fields follow, although "com1:" alone is accepted.
TEST(SerialMode, RefusesUnknownWordsAndBadValues) {
  for (const char* text : {"com1: baud=9600 tread=500", "com1: baud=9600 tread=", "com1: parity=x",
                           "com1: data=9", "com1: stop=3", "com1: baud=", "com1: baud=abc",
                           "com1: baud=9600 fast", "com1: xon=yes", "com1: dtr=tg",
                           "com1:9600,n,8,1,x,y", "com1:,n,8,1"}) {
    SCOPED_TRACE(text);
    SerialSettings settings;
    SerialTimeouts timeouts;
    EXPECT_FALSE(platform::ParseSerialMode(text, &settings, &timeouts));
  }
}

// The same timeouts object is used twice, so to=off has to clear the 60000 that to=on stored.
TEST(SerialMode, TimeOutSwitch) {
  SerialSettings settings;
  SerialTimeouts timeouts;
  ASSERT_TRUE(platform::ParseSerialMode("com1: to=on", &settings, &timeouts));
  EXPECT_EQ(timeouts.write_total_constant, 60000u);
  ASSERT_TRUE(platform::ParseSerialMode("com1: to=off", &settings, &timeouts));
  EXPECT_EQ(timeouts.write_total_constant, 0u);
}

// Letter case and a trailing colon do not matter, neither in the map nor in the lookup: "com2:" is
// found as "com2", and "COM1" as "COM1:".
TEST(SerialPortMap, LooksUpNamesAndRefusesBadEntries) {
  std::string device;
  ASSERT_TRUE(platform::SetSerialPortMap("COM1=/dev/ttyS0;com2:=/dev/ttyUSB1").ok());
  ASSERT_TRUE(platform::SerialDevicePath("com2", &device).ok());
  EXPECT_EQ(device, "/dev/ttyUSB1");
  ASSERT_TRUE(platform::SerialDevicePath("COM1:", &device).ok());
  EXPECT_EQ(device, "/dev/ttyS0");
  const platform::FileStatus missing = platform::SerialDevicePath("COM3", &device);
  EXPECT_EQ(missing.code(), platform::FileCode::kNotFound);
  EXPECT_NE(missing.text().find("COM3"), std::string::npos);

  // The entries lack a "=", an absolute device path, a port name and a device. In the last one the
  // first half is valid, yet COM1 is not found afterwards: one bad entry discards the whole map.
  for (const char* bad : {"COM1", "COM1=dev/ttyS0", "=/dev/ttyS0", "COM1=/dev/ttyS0;COM2="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(platform::SetSerialPortMap(bad).ok());
    EXPECT_FALSE(platform::SerialDevicePath("COM1", &device).ok());  // the map is empty now
  }
  // The map outlives the test, so it is emptied here to keep its entries from later tests.
  ASSERT_TRUE(platform::SetSerialPortMap("").ok());
}

// COM2 is mapped to a device that does not exist and COM9 is not mapped at all; both give the same
// code, kNotFound.
TEST(SerialPort, RefusesWhatIsNoLineAndClosedPorts) {
  // A regular file is no terminal.
  ASSERT_TRUE(platform::SetSerialPortMap("COM1=/proc/self/status;COM2=/dev/does-not-exist").ok());
  platform::SerialPort port;
  EXPECT_FALSE(port.Open("COM1").ok());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Open("COM2").code(), platform::FileCode::kNotFound);
  EXPECT_EQ(port.Open("COM9").code(), platform::FileCode::kNotFound);

  char byte = 0;
  // Starting at 1 shows that a failed Read sets the count to 0 instead of leaving it untouched.
  std::size_t done = 1;
  EXPECT_EQ(port.Read(&byte, 1, &done), EBADF);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(port.Write(&byte, 1, &done), EBADF);
  SerialSettings settings;
  EXPECT_FALSE(port.GetSettings(&settings));
  ASSERT_TRUE(platform::SetSerialPortMap("").ok());
}

}  // namespace
