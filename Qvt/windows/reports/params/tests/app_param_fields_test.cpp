/*
 * Checks the report panes' field access against a document application opened by the test helpers.
 * One test translates a field symbol and writes selections through AppParamFields; the other
 * carries a field list from one pane to a second through the slot file. The modal slot dialog is
 * answered by a click that is queued before the command opens it.
 */
#include "Qvt/windows/reports/params/app_param_fields.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <string>

#include "Qvt/reports/param_syntax.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvtcom/text/config_line.h"
#include "platform/window/testing/gui_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/base_app_fixture.h"

namespace {

TEST(AppParamFieldsTest, SelectionByFieldSymbolOfTheDocumentApplication) {
  apptest::Installation installation;
  auto app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  AppParamFields fields(*app);
  DField* first = app->Files().GetKp(1);
  ASSERT_NE(first, nullptr);
  const std::string symbol = first->Symbol().GetData();
  std::string text = symbol + ":";
  fields.TranslateSymbols(text);
  EXPECT_EQ(text, "1:");
  EXPECT_TRUE(fields.Allowed(1));
  EXPECT_FALSE(fields.Allowed(0));
  EXPECT_EQ(fields.Symbol(1), symbol);

  const std::string before = first->GetData() != nullptr ? first->GetData() : "";
  fields.PlausibilityCheck(1, "1");
  EXPECT_EQ(before, first->GetData() != nullptr ? first->GetData() : "") << "the field keeps its value";

  SelectionParams pane;
  // Field 0 is not allowed, so the text is refused with message 11 and no selection reaches
  // params.
  EXPECT_EQ(pane.AddSelection(fields, "0:1").number, 11);
  ReportParams params;
  pane.WriteParams(fields, params);
  EXPECT_TRUE(params.selections.empty());

  ASSERT_TRUE(pane.AddSelection(fields, "1:1/9").ok());
  // Writing also fills the application's field "__selectbis" with the upper bound, the 9 of
  // "1:1/9".
  pane.WriteParams(fields, params);
  std::int32_t place = 0, index = 0;
  DField* upper = app->Files().FindAppSymbol("__selectbis", 0, &place, &index);
  ASSERT_NE(upper, nullptr);
  EXPECT_STREQ(upper->GetData(), "9") << "forms print the first selection's bounds";
}

// Clicks a slot of the next modal slot dialog once it is shown.
void ClickSlotWhenShown(int slot) {
  // The zero timer fires once an event loop runs, here the slot dialog's own, so the click must be
  // queued before the command that opens the dialog.
  QTimer::singleShot(0, [slot] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    modal->findChild<QPushButton*>(QStringLiteral("slot%1").arg(slot))->click();
  });
}

TEST(AppParamFieldsTest, ListSavedInOneReportLoadsInAnother) {
  qvtwin::testing::EnsureGuiApplication();
  apptest::Installation installation;
  auto app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  AppParamFields fields(*app);
  std::snprintf(UserID, sizeof UserID, "%s", "dem");
  // UserID is global; the destructor empties it even when an assertion leaves the test early.
  struct UserReset {
    ~UserReset() { UserID[0] = 0; }
  } userReset;
  QWidget firstReport;
  QVTSortFormEntry first(&firstReport, fields, "BK");
  EXPECT_NE(first.SlotFilePath().find("BK00.SO"), std::string::npos) << first.SlotFilePath();
  first.SetText("5:1,2+3");
  ClickSlotWhenShown(3);
  EXPECT_EQ(first.OnCommand(QVTLoadSaveEntry::kSave), 1);

  QWidget secondReport;
  // No text is set on this pane, so the one compared below must come from the slot file, which
  // both panes name through the base "BK".
  QVTSortFormEntry second(&secondReport, fields, "BK");
  ClickSlotWhenShown(3);
  EXPECT_EQ(second.OnCommand(QVTLoadSaveEntry::kLoad), 1);
  EXPECT_EQ(second.Text(), "5:1,2+3");
}

}  // namespace
