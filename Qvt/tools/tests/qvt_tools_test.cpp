/*
 * Checks the path and unit helpers with fixed values: mixed, missing and trailing separators, then
 * exact, negative, scaled and rounded coordinates.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Qvt/tools/qvt_tools.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/child_process.h"

namespace {

TEST(QvtTools, ExtractFileNameTakesThePartAfterEitherSeparator) {
  // When both separators occur the last one of either kind counts; a path ending in one gives an
  // empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\QVT\\Formular\\BK.ms", "BK.ms"}, {"/opt/qvt/BK.ms", "BK.ms"}, {"a\\b/c.ms", "c.ms"},
      {"a/b\\c.ms", "c.ms"}, {"BK.ms", "BK.ms"}, {"Formular\\", ""}, {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(qvttools::ExtractFileName(path), name) << path;
}

TEST(QvtTools, HiMetricToHiEnglishScalesAndRounds) {
  CRect rect;
  rect.left = 0;
  // Multiples of 127 convert without a remainder: 254 * 100 / 254 = 100, and -127 gives -50.
  rect.top = 254;
  rect.right = 2540;
  rect.bottom = -127;
  const CRect plain = qvttools::HiMetricToHiEnglish(rect, 1.0);
  EXPECT_EQ(plain.left, 0);
  EXPECT_EQ(plain.top, 100);
  EXPECT_EQ(plain.right, 1000);
  EXPECT_EQ(plain.bottom, -50);
  const CRect doubled = qvttools::HiMetricToHiEnglish(rect, 2.0);
  EXPECT_EQ(doubled.right, 2000);
  EXPECT_EQ(qvttools::HiMetricToHiEnglish(CRect{0, 0, 1, 1}, 1.0).right, 0);  // 0.39 rounds down
  EXPECT_EQ(qvttools::HiMetricToHiEnglish(CRect{0, 0, 2, 2}, 1.0).right, 1);  // 0.79 rounds up
}

}  // namespace
