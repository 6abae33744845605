// A form document stored as ".fr", loaded by absolute path and printed through QVTForm to
// a PDF, read back with pdftotext; the loader's errors.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Qvt/reports/print/forms/print_group_layout.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace qvtprint::forms_test {
namespace {

namespace fs = std::filesystem;

// Creates the application once per process and never deletes it. The arguments are static because
// QGuiApplication keeps referring to argc and argv for its whole life.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "reports_forms_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  // Qt picks its platform plugin while the application is constructed, so this must be set before;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
}

// Collects only the standard output. The exit status is dropped, and a command that cannot be
// started gives an empty string, so callers judge by the text alone.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// A band whose upper edge is at edge (y up) and that reaches down height units.
std::unique_ptr<CPrintGroup> Band(PrintGroupID kind, const char* symbol, int edge, int height, int order,
                                  std::uint32_t groupFlags, const char* text) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetSymbol(symbol);
  // With y pointing up, the lower edge is the smaller number: edge -400 and height 400 span -800
  // to -400.
  group->SetRect({0, edge - height, 6000, edge});
  group->SetOrder(order);
  group->SetGroupFlags(groupFlags);
  auto item = std::make_unique<CPrintText>();
  item->SetSymbol((std::string(symbol) + "t").c_str());
  item->SetText(text);
  // The text box lies 100 to 300 units below the band's upper edge, so a band must be at least 300
  // high to hold it.
  item->SetRect({200, edge - 300, 3000, edge - 100});
  group->AddItem(std::move(item));
  return group;
}

// Writes a form of two bands to path: a position band from 0 down to -400, and directly below it a
// foot band that carries both the page end and print end flags.
void StoreForm(const fs::path& path) {
  QVTPrintDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  doc.SetCompiled(true);
  doc.AddGroup(Band(kGroupPositions, "zzpos", 0, 400, 1, flags::AutoReset, "Posten"));
  doc.AddGroup(Band(static_cast<PrintGroupID>(kGroupFoot), "zzfuss", -400, 400, 2,
                    flags::EndPage | flags::EndPrint, "Summe"));
  doc.FixUpLoaded();
  QVTMemFile file;
  {
    // The inner block destroys the store before the bytes of file are read below.
    persistent_QVTMemFile store(file);
    doc.serialize(store, persistent::storing);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.Data()), file.Size());
}

// Gives each test a folder of its own with a freshly stored BK.FR. The process id and test name in
// the path keep tests that run side by side apart, and a leftover folder of the same name is
// removed first.
class PrintGroupLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() / ("qvt_forms_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Formular");
    fs::create_directories(dir_ / "user");
    StoreForm(dir_ / "Formular" / "BK.FR");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PrintGroupLayoutTest, AStoredFormPrintsItsGroupsToPdf) {
  // The shell's "command -v" prints a path only when the tool is found, so empty output means it
  // is absent.
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  auto form = LoadFormDocument((dir_ / "Formular").string(), "BK.FR", nullptr, "");
  FormServices services;
  services.userFolder = (dir_ / "user").string();
  services.mainFolder = dir_.string();
  const fs::path pdf = dir_ / "user" / "bk.pdf";
  {
    // The block ends the form's life before pdfinfo and pdftotext open the PDF.
    QVTForm output("BK.FR", "Beleg", "", form->ForForm(), pdf.string(), 0, services);
    // Forty positions are more than one page takes, which forces the page break the checks below
    // rely on.
    for (int i = 0; i < 40; ++i) output.OnOutput(kOutputData);
    output.Finish();
  }
  const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string one = Shell("pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -");
  const std::string two = Shell("pdftotext -layout -f 2 -l 2 '" + pdf.string() + "' -");
  const auto count = [](const std::string& text) {
    std::size_t n = 0;
    for (auto at = text.find("Posten"); at != std::string::npos; at = text.find("Posten", at + 1)) ++n;
    return n;
  };
  // The sum over both pages shows that no position is lost or printed twice at the break, without
  // fixing how many fit on the first page.
  EXPECT_EQ(count(one) + count(two), 40u) << one << two;
  // The foot must stand on the first page through its page end flag and on the last one as well.
  EXPECT_NE(one.find("Summe"), std::string::npos) << one;
  EXPECT_NE(two.find("Summe"), std::string::npos) << two;
  // The text stands upright: pdftotext reads it left to right.
  EXPECT_EQ(one.find("netsoP"), std::string::npos);
}

// A missing file, a relative path that leaves the folder and an absolute path must all give the
// same message with the name as it was passed, so the caller cannot tell from the error whether a
// file exists elsewhere.
TEST_F(PrintGroupLayoutTest, LoadingFailsClearlyAndStaysInTheFormFolder) {
  const std::string folder = (dir_ / "Formular").string();
  const struct { const char* name; const char* message; } cases[] = {
      {"FEHLT.FR", "Fehler beim Laden des Formulars FEHLT.FR"},
      {"../user/X.FR", "Fehler beim Laden des Formulars ../user/X.FR"},
      {"/etc/passwd", "Fehler beim Laden des Formulars /etc/passwd"},
  };
  for (const auto& c : cases) {
    try {
      (void)LoadFormDocument(folder, c.name, nullptr, "");
      // Reached only when loading did not throw; the loop then goes on with the next name.
      ADD_FAILURE() << c.name;
    } catch (const QVTFormError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The file exists and starts with the document's class name, but no valid document follows, so
  // the failure comes from reading the content and not from finding the file.
  std::ofstream(dir_ / "Formular" / "KAPUTT.FR", std::ios::binary) << "QVTPrintDoc kaputt";
  EXPECT_THROW((void)LoadFormDocument(folder, "KAPUTT.FR", nullptr, ""), QVTFormError);
}

}  // namespace
}  // namespace qvtprint::forms_test
