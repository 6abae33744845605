// Two spooled form jobs for two queues of a CUPS server of the test's own (its own socket,
// configuration and folders; each queue's device is a capture file): each queue receives
// its own job's pages. Skipped where the CUPS server is not installed.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <filesystem>

#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "Qvt/print/form_spool.h"
#include "Qvt/print/tests/print_test_support.h"
#include "testsupport/cups_server.h"

namespace qvtprint {
namespace {

using namespace testing_support;
using testsupport::PrivateCups;
using testsupport::WaitFor;

// The sender that SendSpoolFile calls for its data: one CUPS job holding one document, sent in the
// raw format so that no filter changes the bytes the capture file is compared with. True means
// that creating, starting, writing and finishing all succeeded.
bool SendRaw(const std::string& device, const std::string& title, const unsigned char* data,
             std::size_t size) {
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, device.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return false;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, device.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), size) != HTTP_STATUS_CONTINUE)
    return false;
  return cupsFinishDocument(CUPS_HTTP_DEFAULT, device.c_str()) == IPP_STATUS_OK;
}

// Adds one printed document to the user's spool. The ASSERT macros need a void function, and a
// fatal failure leaves this function alone.
void SpoolPages(const std::string& user, const std::string& device, const std::string& text, int pages) {
  FormSpool spool;
  spool.Prepare(user, "FORM", 1);
  FormPageDevice out(PageMode::Printer, QString::fromStdString(spool.OutputFile()), {}, {});
  ASSERT_TRUE(out.BeginDocument("Formular"));
  FixedTextGroup group(text, 8000);  // one a page
  FormLayout layout("FORM.FR", {&group}, out, {});
  layout.Start();
  // The group fills a page, so the number of passes is the number of pages that the test later
  // counts in the PDF.
  for (int i = 0; i < pages; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  layout.Finish();
  ASSERT_TRUE(out.EndDocument());
  // End comes after EndDocument, when the output file is finished; an empty string is its success.
  ASSERT_EQ(spool.End(device, "Formular"), "");
}

TEST(SpoolCupsTest, EachQueueReceivesItsOwnSpooledJob) {
  if (!PrivateCups::Installed()) GTEST_SKIP() << "no CUPS server";
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  EnsureGuiApp();
  PrivateCups cups({"LaserA", "LaserB"});
  ASSERT_TRUE(cups.IsUp());
  const std::string user = cups.Folder() + "/user";
  std::filesystem::create_directories(user);
  // Both calls use the same folder and the same form name, so both jobs go into one FORM.SP1,
  // while FORM.CT1 names just the later printer, LaserB. A sender going by the control file alone
  // would put all pages on LaserB.
  SpoolPages(user, "LaserA", "Erster Auftrag", 3);
  SpoolPages(user, "LaserB", "Zweiter Auftrag", 2);
  EXPECT_EQ(ReadAll(user + "/FORM.CT1"), (std::vector<unsigned char>{'L', 'a', 's', 'e', 'r', 'B', '\r', '\n'}));

  // Has to come before the first send: CUPS_HTTP_DEFAULT then means the test's own server.
  cupsSetServer(cups.Socket().c_str());
  std::string error;
  EXPECT_TRUE(SendSpoolFile(ReadAll(user + "/FORM.SP1"), "LaserB", SendRaw, &error)) << error;
  // The server prints in its own time after accepting a job, so the capture files are waited for.
  ASSERT_TRUE(WaitFor([&] {
    return std::filesystem::exists(cups.Output("LaserA")) && std::filesystem::exists(cups.Output("LaserB"));
  }));
  // Different page counts, 3 and 2, make swapped or merged jobs show up.
  EXPECT_EQ(PdfPages(cups.Output("LaserA")), 3);
  EXPECT_EQ(PdfPages(cups.Output("LaserB")), 2);
  EXPECT_NE(PdfPageText(cups.Output("LaserA"), 1).find("Erster Auftrag"), std::string::npos);
  EXPECT_NE(PdfPageText(cups.Output("LaserB"), 2).find("Zweiter Auftrag"), std::string::npos);

  // A spool file without the container goes unchanged to the control file's printer.
  std::filesystem::remove(cups.Output("LaserB"));
  const std::vector<unsigned char> plain = {'%', '!', 'r', 'a', 'w', '\n'};
  EXPECT_TRUE(SendSpoolFile(plain, "LaserB", SendRaw, &error)) << error;
  // The earlier capture was removed above; otherwise this wait would end at once on the old file.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(cups.Output("LaserB")); }));
  EXPECT_EQ(ReadAll(cups.Output("LaserB")), plain);
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace qvtprint
