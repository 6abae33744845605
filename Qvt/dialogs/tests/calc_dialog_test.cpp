// The calculator: comma or point in, a decimal comma out in any locale, and stars for input
// that is no expression (also a deep or long one).
#include "Qvt/dialogs/calc_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(CalcResultTextTest, ValuesAndErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"7/2", "    3,5000"},
      {"7,0/2", "    3,5000"},
      {"-(1+2)*3", "   -9,0000"},
      {"123456789*10", "1234567890,0000"},
      {"1/0", kCalcErrorText},
      {"", kCalcErrorText},
      {"abc", kCalcErrorText},
      {std::string(100000, '(') + "1" + std::string(100000, ')'), kCalcErrorText},
      {std::string(300, '9'), kCalcErrorText},
  };
  for (const auto& [input, text] : cases) EXPECT_EQ(CalcResultText(input), text) << input.substr(0, 20);
}

TEST(CCalcDlgTest, ResultFollowsInputAndOkKeepsIt) {
  qvtwin::testing::EnsureGuiApplication();
  CCalcDlg dialog;
  dialog.show();
  auto* input = qvtwin::FindControlAs<QLineEdit>(&dialog, 1063);
  auto* result = qvtwin::FindControlAs<QLineEdit>(&dialog, 1064);
  ASSERT_TRUE(input && result);
  input->setText("1+");
  EXPECT_EQ(result->text(), kCalcErrorText);
  input->setText("7,0/2");
  EXPECT_EQ(result->text(), "    3,5000");
  qvtwin::testing::SaveScreenshot(dialog, "calculator");
  dialog.accept();
  EXPECT_EQ(dialog.Result(), "    3,5000");
}

}  // namespace
