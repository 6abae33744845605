// Helpers of the form output tests: the offscreen application, the fixture of a test's
// own folder, poppler's tools, files, a data group printing one text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/print/form_layout.h"

namespace qvtprint::testing_support {

// A QGuiApplication on the offscreen platform, created once.
void EnsureGuiApp();
// The fixture of tests that print into files: the offscreen application, and a folder of
// the test's own under the system's temporary folder (the prefix, the process and the
// test's name), empty when the test starts and removed when it ends.
class PrintFolderTest : public ::testing::Test {
 protected:
  explicit PrintFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

// The standard output of a shell command.
std::string Shell(const std::string& command);
bool HavePoppler();
// The page count pdfinfo reports (-1 when it cannot read the file).
int PdfPages(const std::filesystem::path& pdf);
std::string PdfPageText(const std::filesystem::path& pdf, int page);
std::vector<unsigned char> ReadAll(const std::filesystem::path& path);

// The data group "Positionen" of a given height (so its height sets how many fit a page),
// printing the same text each time.
class FixedTextGroup : public LayoutGroup {
 public:
  FixedTextGroup(std::string text, int height) : text_(std::move(text)), height_(height) {}
  int Id() const override { return 8; }
  std::uint32_t Flags() const override { return flags::AutoReset; }
  int Order() const override { return 1; }
  std::string Symbol() const override { return "P"; }
  std::string GroupName() const override { return "Positionen"; }
  int Width() const override { return 3000; }
  int Height() const override { return height_; }
  int Kind() const override { return kKindData; }
  void Draw(FormPageDevice& device, int x, int y) override;

 private:
  std::string text_;
  int height_;
};

}  // namespace qvtprint::testing_support
