// The item sheet driven as the designer's user meets it: pages found by object name,
// values typed, OK or Cancel pressed, the item read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/ui/pages/item_sheet.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "platform/window/testing/gui_app.h"

namespace sheettest {

using morvpages::BuildItemSheet;
using morvpages::CPrintPropSheet;

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};
// The tests here use plain TEST without a fixture, so the application is set up for the whole
// program. Registration happens during static initialisation, before the tests run, and googletest
// takes ownership of the environment and deletes it.
[[maybe_unused]] const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Returns the item as its own serialize() writes it, so that two states can be compared byte by
// byte, including stored values that no page shows.
std::vector<std::uint8_t> Stored(CPrintItem& item) {
  QVTMemFile file;
  {
    // The inner block ends the store's life before the bytes of the file are read.
    persistent_QVTMemFile store(file);
    item.serialize(store, persistent::storing);
  }
  // Copies the bytes, as the file is gone once the function returns.
  return {file.Data(), file.Data() + file.Size()};
}

std::vector<std::string> PageNames(const CPrintPropSheet& sheet) {
  std::vector<std::string> names;
  for (const auto* page : sheet.Pages()) names.push_back(page->objectName().toStdString());
  return names;
}

template <typename T>
T* Find(const CPrintPropSheet& sheet, const char* name) {
  T* found = sheet.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

void PressOk(CPrintPropSheet& sheet) { sheet.findChild<QPushButton*>(QStringLiteral("ok"))->click(); }

// Items of each class with every stored text and bit set to something unusual.
std::unique_ptr<CPrintItem> Filled(std::unique_ptr<CPrintItem> item) {
  // \xE4 is ä in Latin-1, a byte outside ASCII that must survive the trip through QString and
  // back.
  item->SetSymbol("sym\xE4");
  item->Flags().SetFlag(0xFFFFFFFFu & ~kItemInvisible);
  item->Access().SetInvisibleText("RETURN 1;\r\n");
  item->Access().SetDisplayLevel(3);
  item->Access().SetChangeLevel(9);
  item->Frame().SetRect(CRect{-40, -700, 1200, 300});
  item->Access().SetConditionText("DEMO");
  item->Access().SetPageText("Zeile 1\r\nZeile 2");
  // The casts are separate ifs and not a chain, so an item passes through the block of each listed
  // class that it is or derives from.
  if (auto* font = dynamic_cast<CPrintFont*>(item.get())) {
    font->Look().SetTextAlign(6 | 0x8000);
    font->Look().SetBkColorIndex(24);
    font->Look().SetTextColorIndex(-1);
    font->Look().SetBkColor(0x123456);
    font->Look().SetBkColorText("RETURN 5;");
    font->GetCharFormat().SetFaceName("Arial");
    // The literal is split because a hex escape takes all hex digits that follow: without the gap,
    // "be" would become part of \xFC.
    font->SetText("Umsatz \xFC" "ber\r\nalles");
  }
  if (auto* line = dynamic_cast<CPrintLine*>(item.get())) {
    line->SetPenWidth(13);
    line->SetColor(0x0000FF);
  }
  if (auto* bitmap = dynamic_cast<CPrintBitmap*>(item.get())) {
    bitmap->SetFileName("C:\\BILDER\\LOGO.BMP");
    bitmap->SetDynamicAssignment("RETURN \"X.BMP\";");
    bitmap->SetFitFlags(0x7FFFFFF2);
  }
  if (auto* textEx = dynamic_cast<CPrintTextEx*>(item.get())) {
    // Has more digits than the 15 that the page shows. Reading the displayed text back would store
    // 12.3456789012346 and change the bytes, so an untouched number must not be written.
    textEx->SetAngle(12.345678901234567);
    textEx->SetLineSpacing(0.1);
    // Bits 5 and 7 are clear among set ones, so a page that sets or drops a bit it should leave
    // alone changes the stored bytes.
    textEx->SetTextOptions(0x7FFFFF5F);
    textEx->SetTextScript("RETURN \"Hallo\";");
  }
  if (auto* data = dynamic_cast<CPrintData*>(item.get())) {
    data->Binding().SetReference("kdnr");
    data->GetValue().SetLaTy(6, 57);
    data->Settings().SetFormatFlags(0x7FFFFFF5);
    data->Settings().SetSumTarget("zzbetrag");
    data->Binding().SetTypeName("BETRAG");
    data->Settings().SetFunctionField("zzfunk");
    data->Help().SetHelpId(-3);
    data->Help().SetHtmlHelpId("hilfe.htm");
    data->Binding().SetDataScript("sym\xE4 = 1;");
  }
  if (auto* edit = dynamic_cast<CPrintEdit*>(item.get())) {
    edit->Range().SetMin("1");
    edit->Range().SetMax("99");
    edit->Range().SetThirdText("###");
  }
  if (auto* combo = dynamic_cast<CPrintComboBox*>(item.get())) {
    combo->Options().SetFirstSetting(20);
    combo->Options().SetSecondSetting(-5);
    combo->Options().SetFillScript("RETURN \"a\";");
    combo->Options().SetSelectScript("");
  }
  if (auto* info = dynamic_cast<CPrintInfoBox*>(item.get())) {
    info->Options().SetFirstText("Titel");
    info->Options().SetSecondText("KDLISTE");
    info->Options().SetFirstSetting(7);
    info->Options().SetClickScript("RETURN 1;");
  }
  if (auto* button = dynamic_cast<CPrintButton*>(item.get())) {
    button->Options().SetStyle(6);
    button->Options().SetCaptionSwitch(3);
    button->Options().SetCaption("Los");
    button->Options().SetClickScript("RETURN 2;");
  }
  if (auto* label = dynamic_cast<CPrintLabel*>(item.get())) label->SetComment("Hinweis\r\n");
  if (auto* group = dynamic_cast<CPrintGroup*>(item.get())) {
    group->SetGroupFlags(0xFFFFFFFFu & ~(1u << 2));
    group->SetOrder(-4);
    group->SetSecondText("VORLAGE");
    group->SetInitText("INT i;\r\n");
    group->SetConditionScript("zzkopf@AUTOGROUPCOND()");
    // Two items share the symbol "b", so after OK the list must still give three items in this
    // order, although the symbols are not unique.
    for (const char* symbol : {"b", "a", "b"}) {
      auto text = std::make_unique<CPrintText>();
      text->SetSymbol(symbol);
      group->AddItem(std::move(text));
    }
  }
  if (auto* barcode = dynamic_cast<CPrintBarcode*>(item.get())) {
    barcode->GetBarcode().SetBarcodeTyp(12);
    barcode->GetBarcode().SetBarcodeHeight(500);
    // 50 is the widest module the barcode page accepts; 51 would make OK fail.
    barcode->GetBarcode().SetModul(50);
    barcode->GetBarcode().SetAngle(0.1);
    barcode->GetBarcode().SetRatio(2.2);
    barcode->GetBarcode().SetCheckSum(true);
    // Neither radio button of the page stands for 2, so none is checked and the stored kind has to
    // stay.
    barcode->GetBarcode().SetCheckSumType(2);
    // Any value but 0 shows as a checked box. Writing the box back as 1 would lose the 5, so the
    // page stores it only when the box was changed.
    barcode->GetBarcode().SetShowText(5);
    barcode->SetBarcodeText("4711");
  }
  return item;
}

struct ClassCase {
  const char* name;
  std::function<std::unique_ptr<CPrintItem>()> make;
  std::vector<std::string> pages;
};

std::vector<ClassCase> Classes() {
  const std::string general = "CPrintItemProp";
  const std::string font = "CPrintFontProp";
  const std::string comment = "CCommentPropPage";
  const std::vector<std::string> data = {general, font, "CPrintDataProp", "CPrintDataProp2"};
  // Takes the pages by value, so the shared data list stays unchanged for the next entry.
  auto with = [](std::vector<std::string> pages, std::initializer_list<std::string> more) {
    pages.insert(pages.end(), more);
    return pages;
  };
  // The general page comes first and the comment page last in each row. Between them the pages run
  // from the common to the special, as for the combo box: font, data, control, edit, combo.
  return {
      {"item", [] { return std::make_unique<CPrintItem>(); }, {general, comment}},
      {"text", [] { return std::make_unique<CPrintText>(); }, {general, font, "CPrintTextProp", comment}},
      {"textex",
       [] { return std::make_unique<CPrintTextEx>(); },
       {general, font, "CPrintTextExPage1", "CPrintTextExPage2", "CPrintTextExPage3", comment}},
      {"line", [] { return std::make_unique<CPrintLine>(); }, {general, "CPrintLineProp", comment}},
      {"bitmap", [] { return std::make_unique<CPrintBitmap>(); }, {general, "CPrintBitmapProp", comment}},
      {"label", [] { return std::make_unique<CPrintLabel>(); }, {general, "CPrintLabelProp", comment}},
      {"data", [] { return std::make_unique<CPrintData>(); }, with(data, {comment})},
      {"control", [] { return std::make_unique<CPrintControl>(); }, with(data, {"CPrintControlProp", comment})},
      {"edit",
       [] { return std::make_unique<CPrintEdit>(); },
       with(data, {"CPrintControlProp", "CPrintEditProp", comment})},
      {"datebox",
       [] { return std::make_unique<CPrintDateBox>(); },
       with(data, {"CPrintControlProp", "CPrintEditProp", comment})},
      {"combo",
       [] { return std::make_unique<CPrintComboBox>(); },
       with(data, {"CPrintControlProp", "CPrintEditProp", "CPrintComboProp", comment})},
      {"infobox",
       [] { return std::make_unique<CPrintInfoBox>(); },
       with(data, {"CPrintControlProp", "CPrintEditProp", "CPrintInfoProp", comment})},
      {"button",
       [] { return std::make_unique<CPrintButton>(); },
       with(data, {"CPrintControlProp", "CPrintButtonProp", comment})},
      {"group",
       [] { return std::make_unique<CPrintGroup>(); },
       {general, "CPrintGroupProp", "CPrintGroupProp4", "CPrintGroupProp2", comment}},
      {"barcode", [] { return std::make_unique<CPrintBarcode>(); }, with(data, {"CPrintBarcodeProps", comment})},
  };
}

TEST(ItemSheet, PagesInOrderPerClassAndOkWithoutChangeKeepsEveryStoredByte) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    auto item = Filled(c.make());
    // Taken before the sheet exists, so changes made while building it count as well as those made
    // by OK.
    const auto before = Stored(*item);
    auto sheet = BuildItemSheet(*item, {});
    EXPECT_EQ(PageNames(*sheet), c.pages);
    qvtwin::testing::SaveScreenshot(*sheet, std::string("item_sheet_") + c.name);
    PressOk(*sheet);
    // OK must not be refused: a sheet that stays open stores nothing, and the byte comparison
    // would then pass without proving anything.
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(Stored(*item), before);
  }
}

TEST(ItemSheet, CaptionNamesKindAndSymbol) {
  CPrintText text;
  text.SetSymbol("kopf");
  // The temporary sheet lives to the end of this statement, and windowTitle() returns a string of
  // its own.
  EXPECT_EQ(BuildItemSheet(text, {})->windowTitle(), QStringLiteral("Eigenschaften für Text - kopf"));
}

TEST(GeneralPage, VisibilityBitsReplaceOnlyBitsZeroAndOne) {
  CPrintItem item;
  // Bits 0 and 1 are the ones left clear, so checking both boxes has to give 0xFFFFFFFF.
  item.Flags().SetFlag(0xFFFFFFFCu);
  auto sheet = BuildItemSheet(item, {});
  Find<QCheckBox>(*sheet, "invisible")->setChecked(true);
  auto* conditional = Find<QCheckBox>(*sheet, "conditionallyInvisible");
  auto* when = Find<QPlainTextEdit>(*sheet, "invisibleWhen");
  EXPECT_FALSE(when->isEnabled());
  conditional->setChecked(true);
  EXPECT_TRUE(when->isEnabled());
  when->setPlainText(QStringLiteral("a\nb"));
  Find<QLineEdit>(*sheet, "symbol")->setText(QStringLiteral("neu\u00E4"));
  Find<QLineEdit>(*sheet, "top")->setText(QStringLiteral("-17"));
  PressOk(*sheet);
  EXPECT_EQ(item.Flags().GetFlags(), 0xFFFFFFFFu);
  // The line break typed as \n is stored as \r\n.
  EXPECT_EQ(item.Access().GetInvisibleText(), "a\r\nb");
  // U+00E4 ends as the single byte E4.
  EXPECT_EQ(item.GetSymbol(), "neu\xE4");
  EXPECT_EQ(item.Frame().GetTop(), -17);
}

TEST(GeneralPage, LevelOutOfRangeKeepsSheetOpenAndItemWhole) {
  struct Case {
    const char* edit;
    const char* text;
  };
  // The three texts fail in different ways: a number too large, nothing at all, and a sign without
  // digits.
  for (const Case& c : {Case{"displayLevel", "10"}, Case{"changeLevel", ""}, Case{"left", "-"}}) {
    SCOPED_TRACE(c.edit);
    CPrintItem item;
    item.SetSymbol("alt");
    auto sheet = BuildItemSheet(item, {});
    QString shown;
    sheet->showMessage = [&](const QString& text) { shown = text; };
    Find<QLineEdit>(*sheet, "symbol")->setText(QStringLiteral("neu"));
    Find<QLineEdit>(*sheet, c.edit)->setText(QString::fromLatin1(c.text));
    PressOk(*sheet);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    // The new symbol was valid, yet it must not be stored: the checks have to pass before the
    // first value is written.
    EXPECT_EQ(item.GetSymbol(), "alt");
  }
}

TEST(ItemSheet, CancelStoresNothing) {
  CPrintText text;
  text.SetText("alt");
  auto sheet = BuildItemSheet(text, {});
  Find<QPlainTextEdit>(*sheet, "text")->setPlainText(QStringLiteral("neu"));
  // The comment is stored as the item's page text, which is read back below.
  Find<QPlainTextEdit>(*sheet, "comment")->setPlainText(QStringLiteral("neu"));
  sheet->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  EXPECT_EQ(text.GetText(), "alt");
  EXPECT_EQ(text.Access().GetPageText(), "");
}

}  // namespace sheettest
