// The form parameter record turned into what the output uses.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Qvt/reports/print/forms/form_parameters.h"

namespace qvtprint::forms_test {
namespace {

// Runs ApplyFormParameters on a map in place of a table record. A symbol missing from the map
// reads as empty text, just as ReadFormParameters answers an unknown one. The outputFile argument
// plays a file the caller chose beforehand.
FormParameters Apply(const std::map<std::string, std::string>& record, std::string outputFile = {}) {
  FormParameters p;
  p.outputFile = std::move(outputFile);
  ApplyFormParameters(
      [&](const char* symbol) {
        const auto it = record.find(symbol);
        return it == record.end() ? std::string() : it->second;
      },
      "Standard", &p);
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
  // 1000 times the factor is 393.7; the fraction is dropped, not rounded.
  EXPECT_EQ(p.margins.bottom, 393);
  // -254 gives just under 100 in size, and cutting toward zero makes it -99, not -100.
  EXPECT_EQ(p.margins.left, -99);
  // Text without a number parses as 0 and raises no error.
  EXPECT_EQ(p.margins.right, 0);
  EXPECT_EQ(p.printer, "Laser 2");
  EXPECT_EQ(p.outputFile, "beleg.pdf");
  EXPECT_TRUE(p.page.landscape);
  // 14800 hundredths of a millimetre; the size is taken because fotyp is -1, its text is set and
  // both sides are positive.
  EXPECT_DOUBLE_EQ(p.page.heightMm, 148.0);
  EXPECT_DOUBLE_EQ(p.page.widthMm, 105.0);
  EXPECT_EQ(p.preview, 1);
  EXPECT_TRUE(p.reverseOrder);
}

TEST(FormParametersTest, DefaultsStandInForVoreinstellungAndEmptyValues) {
  const struct { const char* printer; } cases[] = {{""}, {"Voreinstellung"}};
  for (const auto& c : cases) {
    const FormParameters p = Apply({{"foprinter", c.printer}, {"foorienttext", "Voreinstellung"},
                                    {"foorient", "1"}, {"foppon", "1"}, {"foppoff", "1"},
                                    {"fobackw", "0"}, {"fodatei", "andere.pdf"}},
                                   "gesetzt.pdf");
    EXPECT_EQ(p.printer, "Standard");
    // foorient is "1" here, but the default word in foorienttext keeps it from being read.
    EXPECT_FALSE(p.page.landscape);
    EXPECT_EQ(p.preview, 0);  // "off" wins over "on"
    EXPECT_FALSE(p.reverseOrder);
    EXPECT_EQ(p.outputFile, "gesetzt.pdf");  // a file set already stays
    // The record names no paper type, so the width FormParameters starts with remains.
    EXPECT_DOUBLE_EQ(p.page.widthMm, 210.0);
  }
}

}  // namespace
}  // namespace qvtprint::forms_test
