// The field sheet of the application window, opened through the row's "&Eigenschaften":
// its values reach the window's own record type only on OK, and a bad length keeps the
// sheet open and the field as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/tests/sheet_driver.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/window/testing/gui_app.h"

namespace {

using morvui::CMorvDBView;
using gridtest::Control;

class FieldSheetTest : public appdoctest::AppDocTest {
 protected:
  FieldSheetTest() {
    qvtwin::testing::EnsureGuiApplication();
    doc_.SetTableName("AR");
    appdoctest::SetFields(doc_, 0, {{"arnr", 6}, {"arname", 30}});
    appdoctest::SetFields(doc_, 1, {{"artext", 60}});
    view_ = std::make_unique<CMorvDBView>(doc_, 1);
    view_->InitialUpdate();
  }
  // Opens the selected row's sheet; edit fills it in, then OK.
  bool OpenAndConfirm(const std::function<void(QDialog&)>& edit) {
    const gridtest::SheetRun run = gridtest::OpenRowSheet(*view_, edit);
    caption_ = run.caption;
    messages_ = run.messages;
    return run.confirmed && doc_.IsModified();
  }
  DField& Field(int type, int index) {
    doc_.SetRecType(type);
    DField& field = doc_.Field(index);
    doc_.SetRecType(0);
    return field;
  }

  CMorvDBDoc doc_{app_};
  std::unique_ptr<CMorvDBView> view_;
  std::vector<QString> messages_;
  QString caption_;
};

TEST_F(FieldSheetTest, ConfirmedValuesReachTheWindowsRecordType) {
  view_->Grid()->AddSel(0, -1);  // the text extension's "artext"
  ASSERT_TRUE(OpenAndConfirm([](QDialog& sheet) {
    Control<QLineEdit>(sheet, "symbol")->setText("artxt");
    Control<QLineEdit>(sheet, "length")->setText("80");
    Control<QLineEdit>(sheet, "typeName")->setText("TEXT80");
    Control<QLineEdit>(sheet, "label")->setText("Langtext");
    Control<QLineEdit>(sheet, "flags")->setText("sp");
    Control<QLineEdit>(sheet, "condition")->setText("MITTEXT");
    Control<QPlainTextEdit>(sheet, "comment")->setPlainText("Zeile");
    // The formula page opened on "artext=" and is left as it is.
    EXPECT_EQ(Control<QPlainTextEdit>(sheet, "formula")->toPlainText(), "artext=");
    qvtwin::testing::SaveScreenshot(sheet, "morv_application_field_sheet");
  }));
  EXPECT_EQ(caption_, "Eigenschaften für artext");
  const DField& field = Field(1, 1);
  EXPECT_EQ(field.Symbol().View(), "artxt");
  EXPECT_EQ(field.GetLa(), 80);
  EXPECT_EQ(field.DefaultType().View(), "TEXT80");
  EXPECT_EQ(field.GetBezeichnung(), "Langtext");
  EXPECT_EQ(field.GetFlags(), 0x81u);
  EXPECT_EQ(field.Texts().GetIfDef(), "MITTEXT");
  EXPECT_EQ(field.Texts().GetComment(), "Zeile");
  EXPECT_EQ(field.Texts().GetCalc(), "");  // the starting text is no formula
  EXPECT_EQ(Field(0, 2).Symbol().View(), "arname");  // the other record type untouched
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 0), "arnr");
}

TEST_F(FieldSheetTest, ATypedFormulaIsStored) {
  view_->Grid()->AddSel(0, -1);
  ASSERT_TRUE(OpenAndConfirm(
      [](QDialog& sheet) { Control<QPlainTextEdit>(sheet, "formula")->setPlainText("artext=\"x\""); }));
  EXPECT_EQ(Field(1, 1).Texts().GetCalc(), "artext=\"x\"");
}

TEST_F(FieldSheetTest, ABadLengthKeepsTheSheetOpenAndTheFieldAsItWas) {
  view_->Grid()->AddSel(0, -1);
  EXPECT_FALSE(OpenAndConfirm([](QDialog& sheet) {
    Control<QLineEdit>(sheet, "label")->setText("Langtext");
    Control<QLineEdit>(sheet, "length")->setText("");
  }));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Field(1, 1).GetLa(), 60);
  EXPECT_EQ(Field(1, 1).GetBezeichnung(), "artext");
  EXPECT_FALSE(doc_.IsModified());
}

}  // namespace
