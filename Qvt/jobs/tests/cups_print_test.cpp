// The raw print through a real print system: a CUPS server of the test's own (its own
// socket, configuration and spool folders, one printer whose device is a capture file)
// receives the bytes of a spool file unchanged on the printer named in its control file,
// and a print cancelled midway ends as a cancelled job that prints nothing.
// Skipped where the CUPS server is not installed (the test set-up installs it).
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <filesystem>

#include "Qvt/jobs/cups_printing.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/cups_server.h"

namespace jobtest {
namespace {

using testsupport::PrivateCups;
using testsupport::WaitFor;

TEST_F(JobTest, SpoolFileBytesArriveUnchangedOnAPrivateCupsPrinter) {
  if (!PrivateCups::Installed()) GTEST_SKIP() << "no CUPS server";
  PrivateCups cups({"Laser"});
  ASSERT_TRUE(cups.IsUp());
  cupsSetServer(cups.Socket().c_str());

  std::string bytes(9000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 256);
  shelltest::WriteFile(UserFolder() + "/FORM.SP3", bytes);
  shelltest::WriteFile(UserFolder() + "/FORM.CT3", "Laser\r\n");
  CupsRawPrinters port;
  EXPECT_FALSE(port.HasPrinter("Fehlt"));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, kSubJobSpoolPrint, "FORM.SP3"), port, printUi_), SpoolPrintResult::kPrinted);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(cups.Output("Laser")); }));
  EXPECT_EQ(testsupport::ReadWholeFile(cups.Output("Laser")), bytes);
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/FORM.SP3"));

  // "Abbruch" after the first block: the job is cancelled on the server, nothing prints.
  std::filesystem::remove(cups.Output("Laser"));
  shelltest::WriteFile(UserFolder() + "/FORM.SP3", bytes);
  printUi_.cancelAt = 4096;
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, kSubJobSpoolPrint, "FORM.SP3"), port, printUi_),
            SpoolPrintResult::kCancelled);
  EXPECT_TRUE(WaitFor([] {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ALL);
    bool cancelled = false;
    for (int i = 0; i < count; ++i) cancelled = cancelled || jobs[i].state == IPP_JSTATE_CANCELED;
    cupsFreeJobs(count, jobs);
    return cancelled;
  }));
  EXPECT_FALSE(std::filesystem::exists(cups.Output("Laser")));
  EXPECT_TRUE(std::filesystem::exists(UserFolder() + "/FORM.SP3"));
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace jobtest
