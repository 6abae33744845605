// The document sheet: form and mask pages own only their bits, the group list keeps the
// end group last and lays the groups one below the other, Cancel changes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "Morv/ui/pages/document_pages.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/testing/gui_app.h"

namespace documenttest {

using morvpages::BuildDocumentSheet;
using morvpages::CPrintPropSheet;
using morvpages::DocumentSheetContext;

// Looks through the whole tree below root. A missing name fails the test without stopping it and
// yields null, which most callers dereference directly.
template <typename T>
T* Find(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Finds the page by its object name first and then searches inside it, so a widget name used on
// two pages can't return the one from the wrong page.
template <typename T>
T* FindOn(const CPrintPropSheet& sheet, const char* page, const char* name) {
  return Find<T>(*Find<QWidget>(sheet, page), name);
}

void PressOk(CPrintPropSheet& sheet) { Find<QPushButton>(sheet, "ok")->click(); }

class DocumentPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }

  // Groups of the kinds, each 1000 high, one below the other; the first at 0.
  void AddGroups(std::initializer_list<std::pair<const char*, PrintGroupID>> groups) {
    // Heights run downwards into the negative: the first group spans 0 to -1000, the second -1000
    // to -2000.
    std::int32_t top = 0;
    for (const auto& [symbol, kind] : groups) {
      auto group = std::make_unique<CPrintGroup>();
      group->SetSymbol(symbol);
      group->SetID(kind);
      // The fourth value is the one GetBottom returns, so a group's bottom is its numerically
      // higher edge: 0 for the first group, -1000 for the second.
      group->Frame().SetRect({0, top - 1000, 8000, top});
      auto text = std::make_unique<CPrintText>();
      text->SetSymbol(std::string(symbol) + "_t");
      // Placed relative to the group, with its bottom 100 below the group's; the stacking test
      // relies on this distance to see that items moved along.
      text->Frame().SetRect({100, top - 300, 900, top - 100});
      group->AddItem(std::move(text));
      doc_->AddGroup(std::move(group));
      top -= 1000;
    }
  }
  std::vector<CString> GroupSymbols() const {
    std::vector<CString> symbols;
    for (const auto& group : doc_->GetGroups()) symbols.push_back(group->GetSymbol());
    return symbols;
  }

  // Held by pointer so that a test can start again with a fresh document. A sheet works on the
  // document it was built for and must be gone before the document is replaced.
  std::unique_ptr<QVTPrintDoc> doc_ = std::make_unique<QVTPrintDoc>();
};

// Form and mask share the four middle pages. The mask has its own first page and adds the position
// page at the end.
TEST_F(DocumentPagesTest, PagesOfFormAndMask) {
  AddGroups({{"zzpos", kGroupPositions}, {"zzende", kGroupEnd}});
  for (bool mask : {false, true}) {
    DocumentSheetContext context;
    context.mask = mask;
    context.documentTitle = QStringLiteral("KD.fr");
    auto sheet = BuildDocumentSheet(*doc_, context);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Eigenschaften für KD.fr"));
    std::vector<QString> names;
    for (const auto* page : sheet->Pages()) names.push_back(page->objectName());
    std::vector<QString> expected = {mask ? "CMaskProperties" : "CFormProperties", "CDBMacroPage", "CGlobalPropPage",
                                     "CRegisterProps", "CGroupPropPage"};
    if (mask) expected.push_back("CPosPropPage");
    EXPECT_EQ(names, expected);
  }
}

// Serializes the document into memory so that two states can be compared byte for byte, including
// members the tests don't read one by one.
std::vector<std::uint8_t> Stored(QVTPrintDoc& doc) {
  QVTMemFile file;
  {
    // The inner block destroys the store before the file is read, so anything it completes on
    // destruction is already in the bytes.
    persistent_QVTMemFile store(file);
    doc.serialize(store, persistent::storing);
  }
  return {file.Data(), file.Data() + file.Size()};
}

// The values are chosen so that a page which normalizes on OK is caught: flag bits without a box,
// a query switch of 7 instead of 1, mixed use of final line breaks. Opening and accepting the
// sheet must not alter any of them.
TEST_F(DocumentPagesTest, OkWithoutChangeKeepsEveryStoredByte) {
  AddGroups({{"zzkopf", kGroupFormHead}, {"zzpos", kGroupPositions}, {"zzende", kGroupEnd}});
  // The literal is split because "b" and "e" are hex digits and would otherwise be read as part of
  // the \xFC escape.
  doc_->SetTitle("Kunden\xFC" "bersicht");
  doc_->Properties().SetDocFlags(0x7FFFFFF5);
  doc_->SetNumberFormat(-1);
  doc_->queryOnMonth = 7;
  doc_->selections = "a\r\nb";
  doc_->SetGlobals("INT x;\r\n");
  doc_->Properties().SetRegistration("1,KD,KD.fr,0,Kunden,,,0,0");
  doc_->Hooks().SetHookSource("FUNCTION INT kdOnInit()\r\n{\r\n}\r\n");
  doc_->extraText = "zzeins,zzzwei";
  for (bool mask : {false, true}) {
    SCOPED_TRACE(mask);
    // Taken anew in each round, so the mask round is compared with the state the form round left.
    const auto before = Stored(*doc_);
    auto sheet = BuildDocumentSheet(*doc_, {mask, QStringLiteral("KD"), {}});
    PressOk(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(Stored(*doc_), before);
  }
}

TEST_F(DocumentPagesTest, FormPageQueriesExcludeEachOtherAndBitsStayOwned) {
  // Bit 0 is inverted: set, it leaves "assignApplication" unchecked. Checking that box clears the
  // 1 and checking "traceLog" adds 8, so 0x7FFFFFF0 | 1 ends as 0x7FFFFFF0 | 8 with the high bits
  // intact.
  doc_->Properties().SetDocFlags(0x7FFFFFF0 | 1);
  doc_->SetNumberFormat(0x7FFFFFF0);
  doc_->queryOnDate = 1;
  doc_->dateQueryField = "datum";
  auto sheet = BuildDocumentSheet(*doc_, {});
  EXPECT_TRUE(FindOn<QLineEdit>(*sheet, "CFormProperties", "dateQueryField")->isEnabled());
  EXPECT_FALSE(FindOn<QLineEdit>(*sheet, "CFormProperties", "monthQueryField")->isEnabled());
  EXPECT_FALSE(FindOn<QCheckBox>(*sheet, "CFormProperties", "assignApplication")->isChecked());
  // Choosing the month query must uncheck the date query and disable its field. The field's text
  // isn't lost: "datum" is still stored after OK.
  FindOn<QCheckBox>(*sheet, "CFormProperties", "queryOnMonth")->setChecked(true);
  EXPECT_FALSE(FindOn<QCheckBox>(*sheet, "CFormProperties", "queryOnDate")->isChecked());
  EXPECT_FALSE(FindOn<QLineEdit>(*sheet, "CFormProperties", "dateQueryField")->isEnabled());
  FindOn<QCheckBox>(*sheet, "CFormProperties", "assignApplication")->setChecked(true);
  FindOn<QCheckBox>(*sheet, "CFormProperties", "traceLog")->setChecked(true);
  FindOn<QCheckBox>(*sheet, "CFormProperties", "leadingZeros")->setChecked(true);
  FindOn<QPlainTextEdit>(*sheet, "CGlobalPropPage", "text")->setPlainText(QStringLiteral("INT zzZaehler;"));
  PressOk(*sheet);
  EXPECT_EQ(doc_->queryOnDate, 0);
  EXPECT_EQ(doc_->queryOnMonth, 1);
  EXPECT_EQ(doc_->dateQueryField, "datum");
  EXPECT_EQ(doc_->Properties().GetDocFlags(), 0x7FFFFFF0 | 8);
  EXPECT_EQ(doc_->GetNumberFormat(), 0x7FFFFFF0 | kFormatLeadingZeros);
  EXPECT_EQ(doc_->GetGlobals(), "INT zzZaehler;");
}

TEST_F(DocumentPagesTest, MaskPageOwnsOnlyFormatBitsAndOptionBitZero) {
  // Bit 0 is clear, so "assignApplication" opens checked. Unchecking it sets the bit, and
  // 0x7FFFFFFE becomes 0x7FFFFFFF.
  doc_->Properties().SetDocFlags(0x7FFFFFFE);
  auto sheet = BuildDocumentSheet(*doc_, {true, QStringLiteral("KD.ms"), {}});
  FindOn<QCheckBox>(*sheet, "CMaskProperties", "assignApplication")->setChecked(false);
  FindOn<QLineEdit>(*sheet, "CMaskProperties", "helpId")->setText(QStringLiteral("4711"));
  PressOk(*sheet);
  EXPECT_EQ(doc_->Properties().GetDocFlags(), 0x7FFFFFFF);
  EXPECT_EQ(doc_->Properties().GetHelpId(), 4711);
}

// The foot group starts behind the end group on purpose: OK has to put the end group last as well
// as apply the new order.
TEST_F(DocumentPagesTest, GroupListKeepsEndGroupLastAndStacksGroups) {
  AddGroups({{"zzkopf", kGroupFormHead}, {"zzpos", kGroupPositions}, {"zzende", kGroupEnd}, {"zzfuss", kGroupFormFoot}});
  auto sheet = BuildDocumentSheet(*doc_, {});
  auto* list = FindOn<QListWidget>(*sheet, "CGroupPropPage", "list");
  ASSERT_EQ(list->count(), 3);  // never the end group
  // Row and document index differ once the end group is left out: "zzfuss" is row 2 here but index
  // 3 in the document.
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("zzfuss"));
  list->item(2)->setSelected(true);
  FindOn<QPushButton>(*sheet, "CGroupPropPage", "upEnd")->click();
  PressOk(*sheet);
  EXPECT_EQ(GroupSymbols(), (std::vector<CString>{"zzfuss", "zzkopf", "zzpos", "zzende"}));
  std::int32_t top = 0;
  for (const auto& group : doc_->GetGroups()) {
    SCOPED_TRACE(group->GetSymbol());
    // Stacking starts at 0 again in the new order: "zzfuss" moves from -3000 to 0, "zzkopf" from 0
    // to -1000 and "zzende" from -2000 to -3000.
    EXPECT_EQ(group->GetBottom(), top);
    // The items move with their group.
    EXPECT_EQ(group->GetItemList().front()->Frame().GetBottom(), top - 100);
    top -= 1000;
  }
}

// Deleting changes the page's list; the document follows with OK, and after Cancel it still has
// all three groups.
TEST_F(DocumentPagesTest, DeletingAGroupOnOkOnly) {
  for (const char* button : {"cancel", "ok"}) {
    // The OK round alters the document, so each round builds its own.
    doc_ = std::make_unique<QVTPrintDoc>();
    AddGroups({{"zzkopf", kGroupFormHead}, {"zzpos", kGroupPositions}, {"zzende", kGroupEnd}});
    auto sheet = BuildDocumentSheet(*doc_, {});
    auto* list = FindOn<QListWidget>(*sheet, "CGroupPropPage", "list");
    list->setCurrentRow(0);
    FindOn<QPushButton>(*sheet, "CGroupPropPage", "delete")->click();
    Find<QPushButton>(*sheet, button)->click();
    EXPECT_EQ(GroupSymbols(), (std::string(button) == "ok" ? std::vector<CString>{"zzpos", "zzende"}
                                                            : std::vector<CString>{"zzkopf", "zzpos", "zzende"}));
  }
}

TEST_F(DocumentPagesTest, AnInconsistentGroupListIsRefused) {
  AddGroups({{"zzkopf", kGroupFormHead}, {"zzende", kGroupEnd}});
  auto sheet = BuildDocumentSheet(*doc_, {});
  QString shown;
  sheet->showMessage = [&](const QString& text) { shown = text; };
  // Renames a group behind the open sheet, whose list was built with "zzkopf". OK can no longer
  // match list and document, so it must report this and leave the groups as they are.
  doc_->GetGroups().front()->SetSymbol("zzneu");
  PressOk(*sheet);
  EXPECT_EQ(shown, QStringLiteral("PrintGruppenListe inkonsistent"));
  EXPECT_EQ(GroupSymbols(), (std::vector<CString>{"zzneu", "zzende"}));
}

}  // namespace documenttest
