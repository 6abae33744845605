// The document sheets the grid windows open: the pages of each document kind, the
// application's two-character names and table settings, the key list of "Zufügen", and the
// output rule's coupled query boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Morv/ui/grid/tests/sheet_driver.h"
#include "Morv/ui/pages/grid_document_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/window/testing/gui_app.h"

namespace {

using gridtest::Control;
using gridtest::DriveSheet;
using gridtest::SheetRun;

// Edits whole-document property sheets through their real widgets, then checks the document behind
// them. A test hands over a callback that changes controls while the sheet is open; the sheet is
// then confirmed, and the returned SheetRun holds pages, caption, messages and whether the
// confirmation was accepted. The plain fixture builds a view for each opening, so only the
// document carries results out. The application fixture keeps one document and one view, which
// lets a second opening start from what the first left behind.
class DocumentSheetTest : public appdoctest::AppDocTest {
 protected:
  DocumentSheetTest() { qvtwin::testing::EnsureGuiApplication(); }
  // View has to be named by the caller, while Doc is deduced. The view ends with this call, so
  // results are read from the document afterwards.
  template <class View, class Doc>
  static SheetRun Open(Doc& doc, const std::function<void(QDialog&)>& edit) {
    View view(doc);
    view.InitialUpdate();
    return DriveSheet(view, edit, [&view] { view.OpenDocumentSheet(); });
  }
};

class ApplicationSheetTest : public DocumentSheetTest {
 protected:
  // Path and table name come first because the sheet's caption and the key list depend on them.
  // The view is built last, so InitialUpdate already finds all four fields.
  ApplicationSheetTest() {
    doc_.SetPathName("/tmp/kunden.db");
    doc_.SetTableName("kd");
    appdoctest::SetFields(doc_, 0, {{"kdsatz", 0}, {"kdnr", 6}, {"kdfrei", 4, 8, 0x80}, {"kdname", 30}});
    view_ = std::make_unique<morvui::CMorvDBView>(doc_, 0);
    view_->InitialUpdate();
  }
  // Hides the template of the base class and reuses view_, so two openings in one test act on the
  // same window and document.
  SheetRun Open(const std::function<void(QDialog&)>& edit) {
    return DriveSheet(*view_, edit, [this] { view_->OpenDocumentSheet(); });
  }

  // Declared before view_ because the view is built on this document; members are destroyed in
  // reverse order, so the view goes first.
  CMorvDBDoc doc_{app_};
  std::unique_ptr<morvui::CMorvDBView> view_;
};

TEST_F(ApplicationSheetTest, NamesLongerThanTwoCharactersKeepTheSheetOpen) {
  const SheetRun refused = Open([](QDialog& sheet) {
    Control<QLineEdit>(sheet, "CDBPropPage", "title")->setText("Kunden");
    // Three characters, one more than the limit of two that the expected message names.
    Control<QLineEdit>(sheet, "shortName")->setText("kun");
  });
  EXPECT_EQ(refused.pages, (std::vector<QString>{"CDBPropPage", "CDBMacroPage", "CGlobalPropPage", "CDBDPropPage",
                                                 "CRegisterProps"}));
  EXPECT_EQ(refused.caption, "Eigenschaften für kunden.db");
  EXPECT_FALSE(refused.confirmed);
  EXPECT_EQ(refused.messages, (std::vector<QString>{morvpages::LengthMessage(2)}));
  // The title was valid on its own, yet it is not stored either: a refused sheet writes none of
  // its values.
  EXPECT_EQ(doc_.GetTitle(), "");
  EXPECT_FALSE(doc_.IsModified());

  const SheetRun taken = Open([](QDialog& sheet) {
    Control<QLineEdit>(sheet, "CDBPropPage", "title")->setText("Kunden");
    Control<QLineEdit>(sheet, "shortName")->setText("KU");
    Control<QLineEdit>(sheet, "tableName")->setText("KD");
    Control<QLineEdit>(sheet, "mainKeys")->setText("2");
  });
  ASSERT_TRUE(taken.confirmed);
  EXPECT_EQ(doc_.GetTitle(), "Kunden");
  // Both short names are typed in capitals and stored in lower case: "KU" becomes "ku", "KD"
  // becomes "kd".
  EXPECT_EQ(doc_.GetShortName(), "ku");
  EXPECT_EQ(doc_.GetTableName(), "kd");
  EXPECT_EQ(doc_.Setup().GetMainKeys(), 2);
  EXPECT_TRUE(doc_.IsModified());
}

TEST_F(ApplicationSheetTest, TheFileTypeSwitchesTheBlockSizeAndSettingsAreStored) {
  // The 3 given here is the block size, which the sheet shows as list index 3 when it opens.
  doc_.Setup().SetFileSettings(3, 0, 2, 0, 1, 0);
  const SheetRun run = Open([](QDialog& sheet) {
    auto* fileType = Control<QComboBox>(sheet, "fileType");
    auto* blockSize = Control<QComboBox>(sheet, "blockSize");
    EXPECT_TRUE(blockSize->isEnabled());  // opened on "Random variable Satzlänge"
    EXPECT_EQ(blockSize->currentIndex(), 3);
    fileType->setCurrentIndex(1);  // "Random"
    // The box follows the file type at once, while the sheet is still open, not only on
    // confirmation.
    EXPECT_FALSE(blockSize->isEnabled());
    fileType->setCurrentIndex(2);
    EXPECT_TRUE(blockSize->isEnabled());
    // The list index is itself the stored value: index 6 here is read back as block size 6.
    blockSize->setCurrentIndex(6);
    Control<QComboBox>(sheet, "fileMode")->setCurrentIndex(1);
    Control<QCheckBox>(sheet, "encrypted")->setChecked(true);
    Control<QCheckBox>(sheet, "previousGeneration")->setChecked(true);
    qvtwin::testing::SaveScreenshot(sheet, "morv_application_document_sheet");
  });
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(doc_.Setup().GetOrganisation(), 2);
  EXPECT_EQ(doc_.Setup().GetBlockSize(), 6);
  // The callback touches neither this setting nor the chaining, so these checks cover values the
  // sheet must carry through unchanged.
  EXPECT_EQ(doc_.Setup().GetIndexBlock(), 1);
  EXPECT_EQ(doc_.Setup().GetFileMode(), 1);
  EXPECT_EQ(doc_.Setup().GetEncrypted(), 1);
  EXPECT_EQ(doc_.Setup().GetChaining(), 0);
  // The setting is one bit among the document flags, so it is masked out and the other bits do not
  // matter here.
  EXPECT_NE(doc_.Properties().GetDocFlags() & kDocPreviousGeneration, 0);
}

TEST_F(ApplicationSheetTest, AddingAKeyNeverOffersTheFirstFieldNorOneOutsideTheTable) {
  QStringList listed;
  const SheetRun run = Open([&](QDialog& sheet) {
    // Has to be queued before the click below: the click opens a modal dialog and returns only
    // when that closes, so the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&listed] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
      // Rows count from 0, so this picks the second entry, kdname.
      list->setCurrentRow(1);
      for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK")) button->click();
    });
    Control<QPushButton>(sheet, "addKey")->click();
  });
  // Of the four fields, kdsatz drops out as the first and kdfrei as the one outside the table.
  EXPECT_EQ(listed, (QStringList{"kdnr", "kdname"}));
  ASSERT_TRUE(run.confirmed);
  // A key is kept as a text line with its line end, even when it is the only one.
  EXPECT_EQ(doc_.Setup().GetKeyTextEdited(), "kdname\r\n");
}

TEST_F(DocumentSheetTest, EachRuleKindGetsItsPages) {
  CMorvBUDoc booking(app_, QVTBUDoc::kBookingRule);
  const SheetRun bookingRun = Open<morvui::CMorvBUView>(
      booking, [](QDialog& sheet) { Control<QLineEdit>(sheet, "shortName")->setText("BK"); });
  // A booking rule has no CRegisterProps page, unlike the update and output rules below.
  EXPECT_EQ(bookingRun.pages, (std::vector<QString>{"CBUPropPage", "CDBMacroPage", "CGlobalPropPage"}));
  ASSERT_TRUE(bookingRun.confirmed);
  EXPECT_EQ(booking.GetShortName(), "bk");
  EXPECT_TRUE(booking.IsModified());

  CMorvUPDoc update(app_);
  const SheetRun updateRun = Open<morvui::CMorvUPView>(update, [](QDialog& sheet) {
    auto* onDate = Control<QCheckBox>(sheet, "onDate");
    auto* onMonth = Control<QCheckBox>(sheet, "onMonth");
    onDate->setChecked(true);
    onMonth->setChecked(true);  // no coupling in update rules
    EXPECT_TRUE(onDate->isChecked());
    Control<QLineEdit>(sheet, "sortField")->setText("kdnr");
  });
  EXPECT_EQ(updateRun.pages,
            (std::vector<QString>{"CUPPropPage", "CDBMacroPage", "CGlobalPropPage", "CRegisterProps"}));
  ASSERT_TRUE(updateRun.confirmed);
  EXPECT_EQ(update.GetDateQuery(), 1);
  EXPECT_EQ(update.GetMonthQuery(), 1);
  EXPECT_EQ(update.GetSortField(), "kdnr");
}

TEST_F(DocumentSheetTest, TheOutputRulesQueryBoxesExcludeEachOther) {
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  // With the date query already set, the sheet opens with the date field enabled and the month
  // field locked.
  output.SetDateQuery(1);
  const SheetRun run = Open<morvui::CMorvBUView>(output, [](QDialog& sheet) {
    auto* onDate = Control<QCheckBox>(sheet, "onDate");
    auto* onMonth = Control<QCheckBox>(sheet, "onMonth");
    EXPECT_TRUE(Control<QLineEdit>(sheet, "dateField")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(sheet, "monthField")->isEnabled());
    // Ticking one box clears the other, and the cleared box locks its own field; the document
    // therefore ends with date 0 and month 1.
    onMonth->setChecked(true);
    EXPECT_FALSE(onDate->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(sheet, "dateField")->isEnabled());
    Control<QLineEdit>(sheet, "configuration")->setText("LISTE");
  });
  EXPECT_EQ(run.pages, (std::vector<QString>{"CPSPropPage", "CDBMacroPage", "CGlobalPropPage", "CRegisterProps"}));
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(output.GetDateQuery(), 0);
  EXPECT_EQ(output.GetMonthQuery(), 1);
  EXPECT_EQ(output.GetConfiguration(), "LISTE");
}

}  // namespace
