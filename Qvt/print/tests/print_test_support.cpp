/*
 * Gives the form output tests one offscreen Qt application, a clean folder for each test, and a
 * way to look into a printed PDF. The fixture's SetUp makes sure of the application before it
 * creates the folder, and TearDown deletes the folder with all it holds. The PDF helpers go
 * through Shell, which returns an empty string when the pipe cannot be opened, so a failure shows
 * as no text or as -1 pages, not as an exception.
 */
#include "Qvt/print/tests/print_test_support.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Qvt/print/form_page_device.h"
#include "platform/processes/process_identity.h"

namespace qvtprint::testing_support {

void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  // Static because QGuiApplication keeps references to argc and argv for as long as it lives, and
  // it is not deleted here.
  static int argc = 1;
  static char name[] = "reports_print_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
}

void PrintFolderTest::SetUp() {
  EnsureGuiApp();
  dir_ = std::filesystem::temp_directory_path() /
         (prefix_ + std::to_string(platform::ThisProcessId()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void PrintFolderTest::TearDown() { std::filesystem::remove_all(dir_); }

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool HavePoppler() { return !Shell("command -v pdfinfo && command -v pdftotext").empty(); }

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  return Shell("pdftotext -layout -f " + p + " -l " + p + " '" + pdf.string() + "' - 2>/dev/null");
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void FixedTextGroup::Draw(FormPageDevice& device, int x, int y) {
  device.DrawText(x, y, 150, QString::fromStdString(text_));
}

}  // namespace qvtprint::testing_support
