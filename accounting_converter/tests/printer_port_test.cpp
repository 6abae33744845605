// Printer port names and the port map that sends them to files or CUPS queues.
#include "accounting_converter/printer_port.h"

#include <gtest/gtest.h>

#include <string>

namespace zorb {
namespace {

TEST(PrinterPort, PortNamesAndTheirTargets) {
  for (const char* port : {"LPT1", "lpt9", "LPT2:", "PRN", "prn:"}) EXPECT_TRUE(IsPrinterPortName(port)) << port;
  for (const char* other : {"LPT0", "LPT10", "COM1", "", "C:\\DRUCK.TXT", "LPT"})
    EXPECT_FALSE(IsPrinterPortName(other)) << other;

  const std::string map = "lpt1=Buero;LPT2:=/dev/usb/lp0;PRN=;kaputt;LPT3";
  std::string target;
  EXPECT_TRUE(PrinterPortTarget(map, "LPT1:", &target));
  EXPECT_EQ(target, "Buero");
  EXPECT_TRUE(PrinterPortTarget(map, "lpt2", &target));
  EXPECT_EQ(target, "/dev/usb/lp0");
  for (const char* unmapped : {"PRN", "LPT3", "LPT4"}) {
    EXPECT_FALSE(PrinterPortTarget(map, unmapped, &target)) << unmapped;
  }
}

}  // namespace
}  // namespace zorb
