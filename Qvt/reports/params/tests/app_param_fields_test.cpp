/*
 * Runs AppParamFields on an opened document application, from translating a symbol to a refused
 * selection that must leave no condition behind.
 */
#include "Qvt/reports/params/app_param_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvt/reports/param_syntax.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/base_app_fixture.h"

namespace {

TEST(AppParamFieldsTest, SelectionByFieldSymbolOfTheDocumentApplication) {
  // Declared first, so it is destroyed after the application and the fields.
  apptest::Installation installation;
  auto app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  AppParamFields fields(*app);
  DField* first = app->GetKp(1);
  ASSERT_NE(first, nullptr);
  const std::string symbol = first->Symbol().GetData();
  std::string text = symbol + ":";
  fields.TranslateSymbols(text);
  EXPECT_EQ(text, "1:");
  EXPECT_TRUE(fields.Allowed(1));
  EXPECT_FALSE(fields.Allowed(0));
  EXPECT_EQ(fields.Symbol(1), symbol);

  // The null test is needed because a std::string must not be built from a null pointer.
  const std::string before = first->GetData() != nullptr ? first->GetData() : "";
  fields.PlausibilityCheck(1, "1");
  EXPECT_EQ(before, first->GetData() != nullptr ? first->GetData() : "") << "the field keeps its value";

  SelectionParams pane;
  // Field 0 is not allowed, hence message 11.
  EXPECT_EQ(pane.AddSelection(fields, "0:1").number, 11);
  ReportParams params;
  pane.WriteParams(fields, params);
  EXPECT_TRUE(params.selections.empty());
}

}  // namespace
