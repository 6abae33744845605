// Mask combo boxes: the list filled by the item's "@ONFILL" function up to the highest
// list index, and a choice that sets TempReal before "@ONSELECT" runs, with a program
// compiled from its source text.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <stdexcept>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "field_fixture.h"
#include "platform/window/text.h"

using namespace fieldcode;

namespace {

constexpr char kProgram[] =
    "EXTERN REAL TempReal;\r\n"
    "STRING LOG;\r\n"
    "STRING zzwahl@ONFILL() { RETURN \"eins\" + CHR(13) + CHR(10) + \"zwei\" + CHR(10) + \"drei\" + CHR(10) + \"vier\"; }\r\n"
    "INT zzwahl@ONSELECT() { IF (TempReal == 2) LOG = LOG + \"2,\"; RETURN 0; }\r\n"
    "STRING Log() { RETURN LOG; }\r\n";


class Combo : public FieldPage {
 protected:
  // A mask of one combo box item "zzwahl" of highest list index n, bound to the program.
  QVTFieldComboBox& Make(int n) {
    auto group = std::make_unique<CPrintGroup>();
    auto combo = std::make_unique<CPrintComboBox>();
    item = combo.get();
    combo->SetSymbol("zzwahl");
    combo->GetValue().SetLaTy(10, 6);
    combo->GetValue().Alloc();
    combo->Flags().SetFlag(kItemEditable);
    combo->Options().SetFirstSetting(n);
    combo->Frame().SetRect(CRect{10, 10, 210, 34});
    group->AddItem(std::move(combo));
    doc.AddGroup(std::move(group));
    doc.FixUpLoaded();
    doc.Compilation().SetImage(CompileProgram(kProgram));
    doc.Compilation().SetCompiled(true);
    doc.Initialize(nullptr, "bk");
    FieldContext context = Context();
    context.program = doc.GetMac();
    context.mask = &doc;
    auto* box = new QVTFieldComboBox(*item, context, page.get());
    box->Unlock();
    box->SetShown(true);
    return *box;
  }
  CString Log() {
    dvrun::MacMacro* program = doc.GetMac();
    const SString log = program->ExecAtS(program->FindFunction("Log"));
    return CString(log.GetData(), static_cast<std::size_t>(log.Len()));
  }
  CString Value() { return item->GetValue().GetData(); }

  QVTPrintDoc doc;
  CPrintComboBox* item = nullptr;
};

TEST_F(Combo, TheListHoldsTheFillLinesUpToTheHighestIndex) {
  QVTFieldComboBox& none = Make(0);
  EXPECT_EQ(none.FillList(), 1);
  EXPECT_EQ(none.itemText(0), "eins");
}

TEST_F(Combo, ALongerListStopsAtTheFunctionsLines) {
  QVTFieldComboBox& box = Make(9);
  EXPECT_EQ(box.FillList(), 4);
  EXPECT_EQ(box.itemText(3), "vier");
}

TEST_F(Combo, ChoosingTheThirdEntrySetsTempRealBeforeOnSelectAndStoresItsText) {
  QVTFieldComboBox& box = Make(3);
  box.setFocus();
  QApplication::processEvents();
  QTest::keyClick(&box, Qt::Key_Down);  // fills and opens the list
  ASSERT_TRUE(box.IsListOpen());
  ASSERT_EQ(box.count(), 4);
  QAbstractItemView* list = box.view();
  list->setCurrentIndex(box.model()->index(2, 0));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Log(), "2,");
  EXPECT_EQ(Value(), "drei");
  EXPECT_EQ(qvtwin::FromQString(box.currentText()), "drei");
  // With the list closed the text codes act.
  EXPECT_FALSE(box.IsListOpen());
  CString text;
  box.GetText(text);
  EXPECT_EQ(text, "drei");
}

}  // namespace
