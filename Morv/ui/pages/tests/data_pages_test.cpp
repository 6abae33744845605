// Data and control pages: skeletons of script texts, the bits each page owns, the field
// chooser's answer and the symbol list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "Morv/ui/pages/data_pages.h"
#include "Morv/ui/pages/info_field_page.h"
#include "Morv/ui/pages/item_sheet.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_type_names.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/testing/gui_app.h"

namespace datatest {

using morvpages::BuildItemSheet;
using morvpages::CPrintPropSheet;

// Searches all descendants of root by object name. A missing widget is recorded with its name as a
// non-fatal failure and null is returned, so a caller that dereferences the result at once still
// crashes, but after the name has been logged.
template <typename T>
T* Find(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Goes through the button's click so that the sheet's own OK handling runs; edits made in the
// widgets are expected in the item after this call, not before.
void PressOk(CPrintPropSheet& sheet) { Find<QPushButton>(sheet, "ok")->click(); }

class DataPagesTest : public ::testing::Test {
 protected:
  // Qt widgets can't be constructed before an application object exists, and each test builds its
  // sheet directly.
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

// An unchanged skeleton must not become a stored script: both macros open with one, and after OK
// both scripts are still empty.
TEST_F(DataPagesTest, NewComboShowsSkeletonsAndStaysWithoutMacros) {
  CPrintComboBox combo;
  auto sheet = BuildItemSheet(combo, {});
  EXPECT_EQ(Find<QPlainTextEdit>(*sheet, "fillMacro")->toPlainText(), QStringLiteral("RETURN \"\";"));
  EXPECT_EQ(Find<QPlainTextEdit>(*sheet, "selectMacro")->toPlainText(), QStringLiteral("EXTERN REAL TempReal;"));
  PressOk(*sheet);
  EXPECT_EQ(combo.Options().GetFillScript(), "");
  EXPECT_EQ(combo.Options().GetSelectScript(), "");

  auto again = BuildItemSheet(combo, {});
  // One line more than the skeleton makes it a real script, so the whole text is stored, skeleton
  // line included. The editor's "\n" comes back as "\r\n".
  Find<QPlainTextEdit>(*again, "selectMacro")->setPlainText(QStringLiteral("EXTERN REAL TempReal;\nTempReal = 1;"));
  PressOk(*again);
  EXPECT_EQ(combo.Options().GetSelectScript(), "EXTERN REAL TempReal;\r\nTempReal = 1;");
}

// Each case gives the flags before, the box to toggle and the flags after. The toggled box may
// change its own bit, while the bits without a box on this page must come through unchanged.
TEST_F(DataPagesTest, ControlPageOwnsOnlyItsSixBits) {
  struct Case {
    std::uint32_t flags;
    const char* toggle;  // null: OK without change
    std::uint32_t after;
  };
  // 0x8F8 is 0x800 + 0x80 + 0x40 + 0x20 + 0x10 + 0x08, the page's six bits; the complement
  // 0xFFFFF707 sets all the others. Toggling "table" on foreign | 0x80 adds 0x40 and gives foreign
  // | 0xC0.
  const std::uint32_t foreign = ~0x8F8u;
  for (const Case& c : {Case{0x80, nullptr, 0x80}, Case{foreign | 0x80, nullptr, foreign | 0x80},
                        Case{foreign | 0x80, "table", foreign | 0xC0}, Case{0xFFFFFFFFu, "alwaysActive", 0xFFFFF7FFu},
                        Case{foreign, "editable", foreign | 0x08}}) {
    // Names the case in a failure message, since all cases run through the same expectations.
    SCOPED_TRACE(c.flags);
    CPrintControl control;
    control.Flags().SetFlag(c.flags);
    auto sheet = BuildItemSheet(control, {});
    EXPECT_EQ(Find<QCheckBox>(*sheet, "externalData")->isChecked(), (c.flags & 0x80) != 0);
    EXPECT_EQ(Find<QCheckBox>(*sheet, "table")->isChecked(), (c.flags & 0x40) != 0);
    if (c.toggle != nullptr) {
      auto* box = Find<QCheckBox>(*sheet, c.toggle);
      box->setChecked(!box->isChecked());
    }
    PressOk(*sheet);
    EXPECT_EQ(control.Flags().GetFlags(), c.after);
  }
}

TEST_F(DataPagesTest, SumFieldAndFormatBits) {
  CPrintData data;
  data.Flags().SetFlag(0xFFFFFFFFu);
  data.Settings().SetSumTarget("zzbetrag");
  // The high bits stand for settings the page has no box for. Swapping decimal point for thousands
  // below must leave them as they are.
  data.Settings().SetFormatFlags(0x7FFFFFF0 | kFormatDecimalPoint);
  auto sheet = BuildItemSheet(data, {});
  auto* sum = Find<QCheckBox>(*sheet, "sumField");
  EXPECT_TRUE(Find<QLineEdit>(*sheet, "sumTarget")->isEnabled());
  // Unchecking disables the target edit but must not clear it: after OK the sum bit is gone while
  // the target "zzbetrag" is still stored.
  sum->setChecked(false);
  EXPECT_FALSE(Find<QLineEdit>(*sheet, "sumTarget")->isEnabled());
  Find<QCheckBox>(*sheet, "decimalPoint")->setChecked(false);
  Find<QCheckBox>(*sheet, "thousands")->setChecked(true);
  PressOk(*sheet);
  EXPECT_EQ(data.Flags().GetFlags(), 0xFFFFFFFFu & ~kItemSumField);
  EXPECT_EQ(data.Settings().GetSumTarget(), "zzbetrag");
  EXPECT_EQ(data.Settings().GetFormatFlags(), 0x7FFFFFF0 | kFormatThousands);
}

// The skeleton is the symbol followed by "=", here "zzbetrag=". Typing exactly that stores an
// empty script even over an existing "zzbetrag = 2;", whereas "zzbetrag = kdnr;" is kept as typed.
TEST_F(DataPagesTest, FormulaEqualToSymbolSkeletonIsStoredEmpty) {
  struct Case {
    const char* stored;
    const char* typed;  // null: left as shown
    const char* after;
  };
  for (const Case& c : {Case{"", nullptr, ""}, Case{"", "zzbetrag=", ""}, Case{"zzbetrag = 2;", "zzbetrag=", ""},
                        Case{"", "", ""}, Case{"", "zzbetrag = kdnr;", "zzbetrag = kdnr;"},
                        Case{"zzbetrag = 2;", nullptr, "zzbetrag = 2;"}}) {
    CPrintData data;
    data.SetSymbol("zzbetrag");
    data.Binding().SetDataScript(c.stored);
    auto sheet = BuildItemSheet(data, {});
    auto* formula = Find<QPlainTextEdit>(*sheet, "formula");
    // The skeleton appears only in place of an empty script; a stored formula is shown instead of
    // it.
    if (*c.stored == '\0') {
      EXPECT_EQ(formula->toPlainText(), QStringLiteral("zzbetrag="));
    }
    if (c.typed != nullptr) formula->setPlainText(QString::fromLatin1(c.typed));
    PressOk(*sheet);
    EXPECT_EQ(data.Binding().GetDataScript(), c.after);
  }
}

// Kind 2 has no radio button of its own here, so neither choice is checked. OK without a choice
// has to keep the 2 rather than fall back to one of the offered kinds; choosing modulo 10 replaces
// it with 1.
TEST_F(DataPagesTest, CheckDigitKindTwoStaysUntilAKindIsChosen) {
  CPrintBarcode barcode;
  barcode.GetBarcode().SetCheckSumType(2);
  auto sheet = BuildItemSheet(barcode, {});
  EXPECT_FALSE(Find<QRadioButton>(*sheet, "checkNone")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(*sheet, "checkModulo10")->isChecked());
  EXPECT_EQ(Find<QComboBox>(*sheet, "symbology")->count(), 13);
  PressOk(*sheet);
  EXPECT_EQ(barcode.GetBarcode().GetCheckSumType(), 2);

  auto again = BuildItemSheet(barcode, {});
  Find<QRadioButton>(*again, "checkModulo10")->setChecked(true);
  PressOk(*again);
  EXPECT_EQ(barcode.GetBarcode().GetCheckSumType(), 1);
}

// Covers a value above the range (51), one below it (0), a fraction just past a full turn (360.5)
// and text that is no number ("x"). Each must keep the sheet from storing.
TEST_F(DataPagesTest, BarcodeRangesRefuseTheSheet) {
  for (const auto& [edit, text] : {std::pair{"moduleWidth", "51"}, std::pair{"moduleWidth", "0"},
                                   std::pair{"angle", "360.5"}, std::pair{"ratio", "x"}}) {
    SCOPED_TRACE(edit);
    CPrintBarcode barcode;
    // A width between the two refused values 0 and 51, so that the cases for angle and ratio don't
    // fail because of the width.
    barcode.GetBarcode().SetModul(3);
    auto sheet = BuildItemSheet(barcode, {});
    QString shown;
    // Takes the place of the sheet's message display, so the test can tell that the refusal was
    // reported.
    sheet->showMessage = [&](const QString& message) { shown = message; };
    // A valid edit next to the bad one. The barcode text is still empty at the end, which shows
    // that a refused sheet stores nothing, not even its valid entries.
    Find<QLineEdit>(*sheet, "fixedText")->setText(QStringLiteral("neu"));
    Find<QLineEdit>(*sheet, edit)->setText(QString::fromLatin1(text));
    PressOk(*sheet);
    EXPECT_FALSE(shown.isEmpty());
    // The page with the bad entry must be in front after the refusal, so the user sees what to
    // correct.
    EXPECT_EQ(sheet->Tabs()->currentWidget()->objectName(), QStringLiteral("CPrintBarcodeProps"));
    EXPECT_EQ(barcode.GetBarcodeText(), "");
  }
}

// Caption switch 0 takes the text from the data and disables the fixed text; 1 uses the fixed
// text. Style 2 is the check box and 4 the radio button, so the stored style is not the position
// of the choice.
TEST_F(DataPagesTest, ButtonTextChoiceAndStyle) {
  CPrintButton button;
  button.Options().SetStyle(2);
  button.Options().SetCaptionSwitch(0);
  auto sheet = BuildItemSheet(button, {});
  EXPECT_TRUE(Find<QRadioButton>(*sheet, "textFromData")->isChecked());
  EXPECT_FALSE(Find<QLineEdit>(*sheet, "buttonText")->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(*sheet, "styleCheckbox")->isChecked());
  Find<QRadioButton>(*sheet, "textFixed")->setChecked(true);
  EXPECT_TRUE(Find<QLineEdit>(*sheet, "buttonText")->isEnabled());
  Find<QLineEdit>(*sheet, "buttonText")->setText(QStringLiteral("Drucken"));
  Find<QRadioButton>(*sheet, "styleRadio")->setChecked(true);
  PressOk(*sheet);
  EXPECT_EQ(button.Options().GetCaptionSwitch(), 1);
  EXPECT_EQ(button.Options().GetCaption(), "Drucken");
  EXPECT_EQ(button.Options().GetStyle(), 4);
}

TEST_F(DataPagesTest, FieldChooserAnswerFillsLengthTypeAndReference) {
  CPrintData data;
  DField field(nullptr, "Name", nullptr, nullptr, nullptr, 30, NumType(0), 0u, 0, 0, nullptr, 0, "kdname");
  // The page stands alone without a sheet, so the chooser's answer can be passed in directly and
  // Store called by hand.
  morvpages::CPrintDataProp page(data, nullptr, {});
  page.OnFieldChosen(morvui::kFieldChosen + 1, &field);  // other codes are ignored
  EXPECT_EQ(Find<QLineEdit>(page, "reference")->text(), QString());
  // The answer fills the edits first; the item gets reference, length 30 and type with Store
  // below.
  page.OnFieldChosen(morvui::kFieldChosen, &field);
  EXPECT_EQ(Find<QLineEdit>(page, "reference")->text(), QStringLiteral("kdname"));
  EXPECT_EQ(Find<QLineEdit>(page, "length")->text(), QStringLiteral("30"));
  EXPECT_EQ(Find<QComboBox>(page, "type")->currentText(), QString::fromLatin1(TableType(0)));
  page.Store();
  EXPECT_EQ(data.Binding().GetReference(), "kdname");
  EXPECT_EQ(data.GetValue().GetLa(), 30);
  EXPECT_EQ(data.GetValue().GetTy(), NumType(0));
}

TEST_F(DataPagesTest, FunctionFieldChosenFromTheDocumentsSymbols) {
  QVTPrintDoc doc;
  for (const char* groupSymbol : {"zzkopf", "zzfuss"}) {
    auto group = std::make_unique<CPrintGroup>();
    group->SetSymbol(groupSymbol);
    auto item = std::make_unique<CPrintText>();
    item->SetSymbol(std::string(groupSymbol) + "_text");
    group->AddItem(std::move(item));
    doc.AddGroup(std::move(group));
  }
  CPrintData data;
  data.Settings().SetFunctionField("zzfuss_text");
  morvpages::SheetContext context;
  context.doc = &doc;
  auto sheet = BuildItemSheet(data, context);
  QStringList listed;
  // The click on the chooser button blocks in a modal dialog, so the answer has to be queued
  // beforehand. The zero timer fires in the dialog's own event loop, and the references it
  // captures are still alive because the click hasn't returned.
  QTimer::singleShot(0, [&listed] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    // The current function field "zzfuss_text" is preselected; it is the second symbol, hence row
    // 1.
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(0);
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("OK")) button->click();
    }
  });
  Find<QPushButton>(*sheet, "chooseFunctionField")->click();
  // Item symbols are listed in document order; the group symbols "zzkopf" and "zzfuss" are not
  // among them.
  EXPECT_EQ(listed, (QStringList{"zzkopf_text", "zzfuss_text"}));
  EXPECT_EQ(Find<QLineEdit>(*sheet, "functionField")->text(), QStringLiteral("zzkopf_text"));
}

}  // namespace datatest

namespace infofieldtest {

class InfoFieldPageTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

// Alignment 7 is shown as entry 1, yet OK without a change must keep 7 instead of writing the
// shown entry back. An index chosen by hand is stored, as the 0 at the end shows.
TEST_F(InfoFieldPageTest, ColumnSheetRoundTripAndEdits) {
  CInfoField column;
  column.SetSymbol("zzsp");
  column.SetAlign(7);
  column.SetText("Kopf");
  auto sheet = morvpages::BuildInfoListSheet(column, {});
  std::vector<QString> names;
  for (const auto* page : sheet->Pages()) names.push_back(page->objectName());
  EXPECT_EQ(names, (std::vector<QString>{"CPrintItemProp", "CInfoFieldProp", "CCommentPropPage"}));
  EXPECT_EQ(datatest::Find<QPlainTextEdit>(*sheet, "formula")->toPlainText(), QStringLiteral("zzsp="));
  EXPECT_EQ(datatest::Find<QComboBox>(*sheet, "alignment")->currentIndex(), 1);
  datatest::PressOk(*sheet);
  EXPECT_EQ(column.GetAlign(), 7);
  EXPECT_EQ(column.Binding().GetDataScript(), "");

  // A second page on the same column, outside a sheet. The chosen field also replaces the column's
  // text "Kopf" with its name "Kundenname".
  auto page = std::make_unique<morvpages::CInfoFieldProp>(column, std::vector<morvui::FieldTable>{});
  DField field(nullptr, "Kundenname", nullptr, nullptr, nullptr, 30, NumType(0), 0u, 0, 0, nullptr, 0, "kdname");
  page->OnFieldChosen(morvui::kFieldChosen, &field);
  datatest::Find<QComboBox>(*page, "alignment")->setCurrentIndex(0);
  page->Store();
  EXPECT_EQ(column.Binding().GetReference(), "kdname");
  EXPECT_EQ(column.GetText(), "Kundenname");
  EXPECT_EQ(column.GetValue().GetLa(), 30);
  EXPECT_EQ(column.GetAlign(), 0);
}

}  // namespace infofieldtest
