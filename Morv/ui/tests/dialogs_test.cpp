// The design dialogs driven under offscreen Qt.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "Morv/ui/design_dialogs.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace morvuitest {
namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
  template <class T>
  static T* Control(QWidget& dialog, int id) {
    // The controls carry their number as object name, so id 1048 is searched as "1048". A wrong
    // number or widget type fails the test with the id in the message.
    auto* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
};

TEST_F(DialogsTest, FieldChooserAddsConsecutiveFields) {
  // The table and the chooser work with plain pointers to these fields. Declared before owner, the
  // vector is destroyed after it.
  std::vector<std::unique_ptr<DField>> fields;
  morvui::FieldTable table{"KUNDEN", {}};
  for (const char* symbol : {"kdnr", "name", "ort", "plz"}) {
    fields.push_back(std::make_unique<DField>(nullptr, symbol, nullptr, nullptr, nullptr, 10, 1, 0u, 0, 0, nullptr,
                                              0, symbol));
    table.fields.push_back(fields.back().get());
  }
  QWidget owner;
  owner.resize(600, 400);
  owner.show();
  std::vector<std::pair<int, const DField*>> calls;
  auto* chooser = new morvui::CFieldSelect(
      &owner, {table}, [&calls](int code, const DField* field) { calls.emplace_back(code, field); }, false);
  // Starts out disabled, which is why EnableInsert(true) has to come before the click on 1048
  // further down.
  EXPECT_FALSE(Control<QPushButton>(*chooser, 1048)->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>(*chooser, 1102)->isChecked());
  qvtwin::testing::SaveScreenshot(*chooser, "morv_field_chooser");
  // Nothing is selected between the clicks: each one reports 4355 and 4361 for the current field
  // and moves on to the next. Three clicks therefore cover kdnr, name and ort, and plz is not
  // reached.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(Control<QPushButton>(*chooser, 1122), Qt::LeftButton);
  const std::vector<std::pair<int, const DField*>> expected{
      {4355, fields[0].get()}, {4361, fields[0].get()}, {4355, fields[1].get()},
      {4361, fields[1].get()}, {4355, fields[2].get()}, {4361, fields[2].get()}};
  EXPECT_EQ(calls, expected);
  // Not synchronous: "&Einfügen" with a symbol chosen reports 4360; closing reports 4368.
  calls.clear();
  chooser->EnableInsert(true);
  // The box was checked at the start, so one click clears it and leaves the synchronous mode.
  QTest::mouseClick(Control<QCheckBox>(*chooser, 1102), Qt::LeftButton);
  QTest::mouseClick(Control<QPushButton>(*chooser, 1048), Qt::LeftButton);
  // Asserted rather than expected, because calls[0] is read next.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, 4360);
  QTest::mouseClick(Control<QPushButton>(*chooser, 1036), Qt::LeftButton);
  // Closing reports no field. The cast gives the expected pair the same type as the recorded ones.
  EXPECT_EQ(calls.back(), std::make_pair(4368, static_cast<const DField*>(nullptr)));
}

TEST_F(DialogsTest, PenWidthPresetsAndCustomWidth) {
  // 3 is not among the preset widths, so the dialog starts on the custom button with 3 in its
  // edit; 8, used at the end, selects a preset and leaves the edit disabled.
  morvui::CPenWidthDlg custom(3, 0);
  custom.ShowModeless();
  EXPECT_TRUE(Control<QRadioButton>(custom, 1040)->isChecked());
  EXPECT_TRUE(Control<QLineEdit>(custom, 1041)->isEnabled());
  EXPECT_EQ(Control<QLineEdit>(custom, 1041)->text(), QStringLiteral("3"));
  qvtwin::testing::SaveScreenshot(custom, "morv_pen_width");
  auto clickRadio = [](QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));  // on its circle
  };
  clickRadio(Control<QRadioButton>(custom, 1038));
  // The preset gives 5 while the edit keeps its 3, and that 3 is the width again once the custom
  // button is chosen.
  EXPECT_EQ(custom.Width(), 5);
  EXPECT_EQ(Control<QLineEdit>(custom, 1041)->text(), QStringLiteral("3"));
  EXPECT_FALSE(Control<QRadioButton>(custom, 1040)->isChecked());
  // The custom width takes 1 to 19 only.
  clickRadio(Control<QRadioButton>(custom, 1040));
  auto* edit = Control<QLineEdit>(custom, 1041);
  // Selecting everything makes the typed characters replace the old text instead of being added to
  // it.
  edit->selectAll();
  QTest::keyClicks(edit, "0");
  // 0 is out of range, so the last valid width stays. Typing 12 passes through 1, which is valid
  // too, and ends at 12.
  EXPECT_EQ(custom.Width(), 3);
  edit->selectAll();
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(custom.Width(), 12);
  morvui::CPenWidthDlg preset(8, 0);
  preset.ShowModeless();
  EXPECT_TRUE(Control<QRadioButton>(preset, 1039)->isChecked());
  EXPECT_FALSE(Control<QLineEdit>(preset, 1041)->isEnabled());
}

TEST_F(DialogsTest, GridDialogSelectsKnownDivisionsOnly) {
  Raster grid;
  grid.hDivision = 12;
  // 12 has a button of its own, 1013, but 7 has none, so no vertical button may be checked, nor
  // the one for a user value.
  grid.vDivision = 7;
  grid.vUser = 150;
  // The dialog works on grid itself, so the outcome is read from this object after OK.
  morvui::CRasterDlg dialog(grid);
  dialog.ShowModeless();
  EXPECT_TRUE(Control<QRadioButton>(dialog, 1013)->isChecked());
  for (int id : {1121, 1120, 1018, 1114, 1022}) EXPECT_FALSE(Control<QRadioButton>(dialog, id)->isChecked()) << id;
  qvtwin::testing::SaveScreenshot(dialog, "morv_grid_dialog");
  QTest::mouseClick(Control<QRadioButton>(dialog, 1022), Qt::LeftButton);
  EXPECT_TRUE(Control<QLineEdit>(dialog, 1020)->isEnabled());
  QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);  // OK
  EXPECT_EQ(grid.hDivision, 12);
  // Choosing the user value replaces the unknown 7 by 0 and leaves vUser at 150. The horizontal
  // side was not touched and keeps 12.
  EXPECT_EQ(grid.vDivision, 0);
  EXPECT_EQ(grid.vUser, 150);
}

TEST_F(DialogsTest, MapModeAndPrompts) {
  morvui::CMapmodeDlg modes(5);
  modes.ShowModeless();
  // Mode 5 checks 1247, and the click on 1246 below gives mode 4.
  EXPECT_TRUE(Control<QRadioButton>(modes, 1247)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(modes, 1244)->isEnabled());
  QTest::mouseClick(Control<QRadioButton>(modes, 1246), Qt::LeftButton);
  EXPECT_EQ(modes.MapMode(), 4);
  morvui::CGetPropValueDlg prompt("Breite");
  prompt.ShowModeless();
  EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Breite"));
  QTest::keyClicks(Control<QLineEdit>(prompt, 1280), "120");
  // The prompt returns what was typed as text, without turning it into a number.
  EXPECT_EQ(prompt.Value(), "120");
}

}  // namespace
}  // namespace morvuitest
