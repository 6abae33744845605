// Spooled form jobs: two forms printed to PDF and spooled for two printers; the container
// keeps each job's printer and pages, the control file names the last printer.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Qvt/print/tests/print_test_support.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "Qvt/print/form_spool.h"
#include "testsupport/file_kill.h"

namespace qvtprint {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Prints `records` records (two a page) through a spooling form for `device`.
void SpoolForm(const fs::path& user, const std::string& device, const std::string& text,
               int records) {
  FormSpool spool;
  spool.Prepare(user.string(), "RECH", 3);
  FormPageDevice pages(PageMode::Printer, QString::fromStdString(spool.OutputFile()), {}, {});
  ASSERT_TRUE(pages.BeginDocument("Rechnung"));
  FixedTextGroup line(text, 5000);  // two a page
  FormLayout layout("R.FR", {&line}, pages, {});
  layout.Start();
  for (int i = 0; i < records; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  layout.Finish();
  ASSERT_TRUE(pages.EndDocument());
  EXPECT_EQ(spool.End(device, "Rechnung"), "");
  EXPECT_FALSE(fs::exists(spool.OutputFile()));
}

TEST(FormSpoolTest, EachJobKeepsItsPrinterAndPages) {
  EnsureGuiApp();
  const fs::path user = fs::temp_directory_path() / ("qvt_spool_" + std::to_string(::getpid()));
  fs::remove_all(user);
  fs::create_directories(user);
  SpoolForm(user, "LaserA", "Auftrag eins", 3);  // 2 pages
  SpoolForm(user, "LaserB", "Auftrag zwei", 1);  // 1 page

  const auto control = ReadAll(user / "RECH.CT3");
  EXPECT_EQ(std::string(control.begin(), control.end()), "LaserB\r\n");
  const auto data = ReadAll(user / "RECH.SP3");
  ASSERT_TRUE(IsSpoolContainer(data));
  std::vector<SpoolJob> jobs;
  std::string error;
  ASSERT_TRUE(ParseSpoolContainer(data, &jobs, &error)) << error;
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].device, "LaserA");
  EXPECT_EQ(jobs[1].device, "LaserB");
  EXPECT_EQ(jobs[1].title, "Rechnung");
  if (HavePoppler()) {
    const char* pagesOf[] = {"Pages:           2", "Pages:           1"};
    const char* textOf[] = {"Auftrag eins", "Auftrag zwei"};
    for (std::size_t i = 0; i < 2; ++i) {
      const fs::path pdf = user / ("job" + std::to_string(i) + ".pdf");
      std::ofstream(pdf, std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data() + jobs[i].offset),
                 static_cast<std::streamsize>(jobs[i].length));
      EXPECT_NE(Shell("pdfinfo '" + pdf.string() + "'").find(pagesOf[i]), std::string::npos);
      EXPECT_NE(Shell("pdftotext '" + pdf.string() + "' -").find(textOf[i]), std::string::npos);
    }
  }

  // Cut-off and foreign bytes are errors, not jobs.
  std::vector<unsigned char> cut(data.begin(), data.end() - 10);
  EXPECT_FALSE(ParseSpoolContainer(cut, &jobs, &error));
  EXPECT_FALSE(IsSpoolContainer({'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}));
  fs::remove_all(user);
}

TEST(FormSpoolTest, PrepareRefusesPathNamesAndAMissingTemporaryFile) {
  FormSpool spool;
  for (const char* name : {"../RECH", "a/b", "", "C:X", ".."})
    EXPECT_THROW(spool.Prepare("/tmp", name, 1), QVTFormError) << name;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", "/nonexistent/qvt-no-temp", 1);
  EXPECT_THROW(spool.Prepare("/tmp", "RECH", 1), QVTFormError);
  EXPECT_TRUE(spool.OutputFile().empty());
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
}

// A job that never ends (an error in the form, a cancelled print, a spool file that cannot
// be written) leaves no temporary file once its spool goes; a spool prepared again gives
// up its first file.
TEST(FormSpoolTest, ASpoolThatDoesNotEndLeavesNoTemporaryFile) {
  const fs::path user = fs::temp_directory_path() / ("qvt_spool_drop_" + std::to_string(::getpid()));
  fs::remove_all(user);
  fs::create_directories(user);
  std::string dropped, first, second, failed;
  {
    FormSpool spool;
    spool.Prepare(user.string(), "RECH", 1);
    dropped = spool.OutputFile();
    ASSERT_TRUE(fs::exists(dropped));
  }
  EXPECT_FALSE(fs::exists(dropped));
  {
    FormSpool spool;
    spool.Prepare(user.string(), "RECH", 1);
    first = spool.OutputFile();
    spool.Prepare(user.string(), "RECH", 2);
    second = spool.OutputFile();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
  }
  EXPECT_FALSE(fs::exists(second));
  {
    FormSpool spool;
    spool.Prepare((user / "fehlt").string(), "RECH", 1);
    failed = spool.OutputFile();
    EXPECT_NE(spool.End("LaserA", "Rechnung"), "");
    EXPECT_TRUE(fs::exists(failed)) << "kept for another End";
  }
  EXPECT_FALSE(fs::exists(failed));
  fs::remove_all(user);
}

// A job spooled by a program killed at any write leaves the spool and control files of
// before or the new ones, each whole: the jobs spooled before are never lost.
TEST(FormSpoolTest, AKillAtAnyWriteKeepsTheJobsSpooledBefore) {
  EnsureGuiApp();
  const fs::path user = fs::temp_directory_path() / ("qvt_spool_kill_" + std::to_string(::getpid()));
  fs::remove_all(user);
  fs::create_directories(user);
  SpoolForm(user, "LaserA", "Auftrag eins", 1);
  // The killed jobs' temporary files go into a folder of the test's own, which must stay empty.
  const fs::path temporary = user / "tmp";
  fs::create_directories(temporary);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  const std::vector<unsigned char> spooled = ReadAll(user / "RECH.SP3");
  std::vector<unsigned char> both;
  const auto check = [&](bool done) {
    const std::vector<unsigned char> spool = ReadAll(user / "RECH.SP3");
    const std::vector<unsigned char> control = ReadAll(user / "RECH.CT3");
    std::vector<SpoolJob> jobs;
    std::string error;
    ASSERT_TRUE(ParseSpoolContainer(spool, &jobs, &error)) << error;
    if (done) {
      ASSERT_EQ(jobs.size(), 2u);
      EXPECT_EQ(std::string(control.begin(), control.end()), "LaserB\r\n");
    } else if (jobs.size() == 1) {
      EXPECT_EQ(spool, spooled);
    }
    EXPECT_LE(jobs.size(), 2u);
    const std::string printer(control.begin(), control.end());
    EXPECT_TRUE(printer == "LaserA\r\n" || printer == "LaserB\r\n") << printer;
  };
  const int steps = testsupport::ForEveryKill(
      [&] {
        std::ofstream(user / "RECH.SP3", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(spooled.data()), static_cast<std::streamsize>(spooled.size()));
        std::ofstream(user / "RECH.CT3", std::ios::binary | std::ios::trunc) << "LaserA\r\n";
      },
      [&] {
        FormSpool spool;
        spool.Prepare(user.string(), "RECH", 3);
        FormPageDevice pages(PageMode::Printer, QString::fromStdString(spool.OutputFile()), {}, {});
        if (!pages.BeginDocument("Rechnung")) return;
        FixedTextGroup line("Auftrag zwei", 5000);
        FormLayout layout("R.FR", {&line}, pages, {});
        layout.Start();
        layout.OutputGroups(flags::AutoReset, kKindData);
        layout.Finish();
        if (pages.EndDocument()) spool.End("LaserB", "Rechnung");
      },
      [&](int) { check(false); }, [&] { check(true); });
  EXPECT_GT(steps, 4);
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(temporary)) << "a killed job's temporary file stayed";
  fs::remove_all(user);
}

}  // namespace
}  // namespace qvtprint
