// The form parameter record turned into what the output uses.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Qvt/print/forms/form_parameters.h"

namespace qvtprint::forms_test {
namespace {

// Runs ApplyFormParameters over a map instead of the table. A symbol missing from the map answers
// with an empty text, as ReadFormParameters does for an unknown one. outputFile stands for a file
// set before the record is read.
FormParameters Apply(const std::map<std::string, std::string>& record, std::string outputFile = {}) {
  FormParameters p;
  p.outputFile = std::move(outputFile);
  ApplyFormParameters(
      [&](const char* symbol) {
        const auto it = record.find(symbol);
        return it == record.end() ? std::string() : it->second;
      },
      &p);
  return p;
}

TEST(FormParametersTest, MarginsPrinterFilePaperAndPreview) {
  const FormParameters p = Apply({{"foorand", "2540"}, {"fourand", "1000"}, {"folrand", "-254"},
                                  {"forrand", "abc"}, {"foprinter", "Laser 2"}, {"fodatei", "beleg.pdf"},
                                  {"foorienttext", "Querformat"}, {"foorient", "1"},
                                  {"fotyptext", "Benutzerdefiniert"}, {"fotyp", "-1"},
                                  {"folaenge", "14800"}, {"fobreite", "10500"},
                                  {"foppon", "1"}, {"fobackw", "1"}});
  EXPECT_EQ(p.margins.top, 999);       // 25.4 mm, the factor truncated toward zero
  // 1000 gives 393.7, which is cut, not rounded to 394.
  EXPECT_EQ(p.margins.bottom, 393);
  // -254 gives a little more than -100; rounding down would make it -100.
  EXPECT_EQ(p.margins.left, -99);
  // A text without digits reads as 0 and raises no error.
  EXPECT_EQ(p.margins.right, 0);
  EXPECT_EQ(p.printer, "Laser 2");
  EXPECT_EQ(p.outputFile, "beleg.pdf");
  EXPECT_EQ(p.record.orientationText, "Querformat");
  EXPECT_EQ(p.record.orientation, 1);
  // The sign is read too: "-1" is the number for custom paper.
  EXPECT_EQ(p.record.paper, kCustomPaper);
  EXPECT_EQ(p.record.length, 14800);
  EXPECT_EQ(p.record.width, 10500);
  // Unlike the margins, length and width stay in hundredths of a millimetre in the record; 14800
  // becomes 148.0 only here.
  const PageSetup page = SetupPrinterSettings(p.record, {{}, 0xFFFF}, nullptr).page;
  EXPECT_TRUE(page.landscape);
  // Landscape does not swap the sides: the height still comes from folaenge and the width from
  // fobreite.
  EXPECT_DOUBLE_EQ(page.heightMm, 148.0);
  EXPECT_DOUBLE_EQ(page.widthMm, 105.0);
  EXPECT_EQ(p.preview, 1);
  EXPECT_TRUE(p.reverseOrder);
}

// The record names its own file and sets both preview switches, so each rule has something to
// decide between.
TEST(FormParametersTest, AFileSetAlreadyStaysAndOffWinsOverOn) {
  const FormParameters p = Apply({{"foprinter", "Voreinstellung"}, {"foorienttext", "Voreinstellung"},
                                  {"foorient", "1"}, {"foppon", "1"}, {"foppoff", "1"},
                                  {"fobackw", "0"}, {"fodatei", "andere.pdf"}},
                                 "gesetzt.pdf");
  EXPECT_EQ(p.printer, "Voreinstellung");  // the form takes the default printer for it
  // Both switches are handed on as read; the record reader does not settle which one wins.
  EXPECT_EQ(p.preview, 1);
  EXPECT_TRUE(p.previewOff);
  EXPECT_FALSE(p.reverseOrder);
  EXPECT_EQ(p.outputFile, "gesetzt.pdf");
  // The number 1 gave landscape in the test above; with the text "Voreinstellung" beside it, it
  // does not.
  EXPECT_FALSE(SetupPrinterSettings(p.record, {{}, 0xFFFF}, nullptr).page.landscape);
}

}  // namespace
}  // namespace qvtprint::forms_test
