// Application grid windows: one window per record type over one document, field rows
// through the clipboard with the table-name prefix, refused foreign objects.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtappl/rules/up_items.h"
#include "platform/window/testing/gui_app.h"

namespace {

using morvui::CMorvDBView;

// Two windows share one document: main_ shows record type 0 with two fields, text_ shows type 1
// with one. The document is declared first so that it outlives both views.
class DBViewTest : public appdoctest::AppDocTest {
 protected:
  DBViewTest() {
    doc_.SetTableName("AR");
    appdoctest::SetFields(doc_, 0, {{"arnr", 6}, {"arname", 30}});
    appdoctest::SetFields(doc_, 1, {{"artext", 60}});
    main_ = MakeView(0);
    text_ = MakeView(1);
  }
  std::unique_ptr<CMorvDBView> MakeView(int type) {
    qvtwin::testing::EnsureGuiApplication();
    auto view = std::make_unique<CMorvDBView>(doc_, type);
    view->resize(700, 200);
    view->InitialUpdate();
    view->show();
    return view;
  }
  // Reads the fields of one record type by making it current, then sets type 0 again so that later
  // checks on the document see the main record. Fields count from 1.
  std::vector<std::string> Symbols(int type) {
    std::vector<std::string> symbols;
    doc_.SetRecType(type);
    for (int i = 1; i <= doc_.FieldCount(); ++i) symbols.emplace_back(doc_.Field(i).Symbol().View());
    doc_.SetRecType(0);
    return symbols;
  }

  CMorvDBDoc doc_{app_};
  std::unique_ptr<CMorvDBView> main_;
  std::unique_ptr<CMorvDBView> text_;
};

using Rows = std::vector<std::string>;

TEST_F(DBViewTest, EachWindowEditsItsOwnRecordType) {
  text_->Grid()->AddSel(0, -1);
  // The selected row 0 is the insert position, so the new field, still without a symbol, lands
  // before "artext".
  text_->NewDataRowCommand();
  EXPECT_EQ(Symbols(0), (Rows{"arnr", "arname"}));
  EXPECT_EQ(Symbols(1), (Rows{"", "artext"}));
  main_->Grid()->AddSel(1, -1);
  // Row 1 exists only in the main window's record type; the type 1 list must come through
  // unchanged.
  main_->DeleteRows();
  EXPECT_EQ(Symbols(0), (Rows{"arnr"}));
  EXPECT_EQ(Symbols(1), (Rows{"", "artext"}));
  EXPECT_EQ(doc_.GetGridData(kColumnRowNumber, 0), "1");  // "Nr." counts from 1
  qvtwin::testing::SaveScreenshot(*main_, "morv_application_grid");
}

TEST_F(DBViewTest, PastedFieldsTakeTheTableName) {
  CMorvDBDoc other(app_);
  other.SetTableName("kd");
  appdoctest::SetFields(other, 0, {{"kdname", 30}, {"kd", 2}});
  auto source = std::make_unique<CMorvDBView>(other, 0);
  source->InitialUpdate();
  source->Grid()->AddSel(0, -1);
  source->Grid()->AddSel(1, -1);
  const QByteArray rows = source->CopyRowsImage();

  main_->Grid()->AddSel(1, -1);
  ASSERT_TRUE(main_->PasteImage(rows));
  // The source prefix "kd" is replaced by the lower-case target table name, so "kdname" becomes
  // "arname". A symbol that is only the prefix stays "kd". Both rows go in before row 1, and the
  // second "arname" is accepted: field symbols are not made unique here.
  EXPECT_EQ(Symbols(0), (Rows{"arnr", "arname", "kd", "arname"}));
  // Nothing is selected in this window, so the insert position is the row count and the rows are
  // appended after "artext".
  ASSERT_TRUE(text_->PasteImage(rows));  // the text extension window renames alike
  EXPECT_EQ(Symbols(1), (Rows{"artext", "arname", "kd"}));
}

// The image announces two objects, a valid field followed by an update rule item. The good first
// row must not survive the refusal of the second.
TEST_F(DBViewTest, AnObjectOfAnotherKindIsRefusedWhole) {
  QVTMemFile file;
  {
    // The inner scope ends the store before the file's bytes are copied into the image.
    persistent_QVTMemFile store(file);
    store << std::int32_t{2};
    DField field;
    field.SetSymbol("kdnr");
    field.flush(store);
    CUPData rule;
    rule.flush(store);
  }
  const QByteArray image(reinterpret_cast<const char*>(file.Data()), static_cast<qsizetype>(file.Size()));
  EXPECT_FALSE(main_->PasteImage(image));
  EXPECT_EQ(Symbols(0), (Rows{"arnr", "arname"}));
  // Exactly one error: the refusal must not be reported a second time by the paste itself.
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0], "Cannot retrieve Clipboard data");
}

TEST_F(DBViewTest, ExtraWindowsOnlyForRecordTypesWithFields) {
  const auto types = [](const std::vector<std::unique_ptr<CMorvDBView>>& views) {
    std::vector<int> result;
    for (const auto& view : views) result.push_back(view->RecordType());
    return result;
  };
  EXPECT_EQ(types(morvui::OpenApplicationViews(doc_)), (std::vector<int>{0, 1}));

  // Record type 1 has no fields here, so the second window opened is the one for type 2.
  CMorvDBDoc onlyTwo(app_);
  appdoctest::SetFields(onlyTwo, 0, {{"bpnr", 6}});
  appdoctest::SetFields(onlyTwo, 2, {{"bpzus", 10}});
  const auto views = morvui::OpenApplicationViews(onlyTwo);
  EXPECT_EQ(types(views), (std::vector<int>{0, 2}));
  EXPECT_EQ(views[1]->Grid()->GetItemCount(), 1);
  // Opening several windows must leave the document's next window type back at 0.
  EXPECT_EQ(onlyTwo.Windows().NextWindowRecordType(), 0);
}

TEST_F(DBViewTest, EuroTextOnlyForASelection) {
  QApplication::clipboard()->setText("vorher");
  main_->EuroCommand();  // nothing selected
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher");
  // Selected in reverse on purpose: the text is expected in grid order, "arnr" before "arname".
  main_->Grid()->AddSel(1, -1);
  main_->Grid()->AddSel(0, -1);
  // Through the context menu's "EURO".
  std::unique_ptr<QMenu> menu = main_->MakeContextMenu();
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions())
    if (action->objectName() == "32890") action->trigger();
  // All declarations come first, then all conversions, and the table name "AR" appears in lower
  // case in "arfields".
  EXPECT_EQ(QApplication::clipboard()->text(),
            "DBFIELD& arnr;\r\nDBFIELD& arname;\r\n"
            "arfields.arnr = arfields.arnr / 1.95583;\r\narfields.arname = arfields.arname / 1.95583;\r\n");
  // The command only fills the clipboard; the fields themselves stay as they were.
  EXPECT_FALSE(doc_.IsModified());
}

}  // namespace
