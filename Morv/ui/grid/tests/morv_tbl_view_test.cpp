// The grid window driven as a user meets it, over an update rule document: insert
// positions, modes, rows through the clipboard and row files, damaged transfers, search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/rules/up_items.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/window/testing/gui_app.h"

namespace {

using morvui::CMorvUPView;

// Runs the grid window's commands against an update rule document with the rows a, b, c and d. A
// test selects rows, sends a key, a window message or a direct call, and compares the document's
// symbols in row order. Texts the view would show are collected in errors_ and messages_, whereas
// the row reader reports through ui_ of the base fixture, so tests with damaged input count both.
// Paste tests fill the clipboard themselves before they read it.
class GridViewTest : public appdoctest::AppDocTest {
 protected:
  // The view already exists when this body runs, since owned_ is a member initializer. The rows
  // are added before InitialUpdate so that the grid starts with all four.
  GridViewTest() {
    for (const char* symbol : {"a", "b", "c", "d"}) rulestest::AddRow<CUPData>(doc_, symbol);
    view_.resize(600, 300);
    view_.InitialUpdate();
    view_.showError = [this](const QString& text) { errors_.push_back(text); };
    view_.showMessage = [this](const QString& text) { messages_.push_back(text); };
    view_.show();
  }

  // Called while the members are being initialized, before the constructor body. The GUI
  // application must therefore be ensured here, because Qt allows no widget without one.
  std::unique_ptr<CMorvUPView> MakeView() {
    qvtwin::testing::EnsureGuiApplication();
    return std::make_unique<CMorvUPView>(doc_);
  }
  std::vector<std::string> Symbols() {
    std::vector<std::string> symbols;
    for (int row = 0; row < doc_.ItemCount(); ++row) symbols.push_back(doc_.Item(row)->GetSymbol());
    return symbols;
  }
  // Clears the old selection first, so the given rows are the whole selection and an empty list
  // selects nothing.
  void Select(std::initializer_list<int> rows) {
    view_.Grid()->UnSelectAll();
    for (int row : rows) view_.Grid()->AddSel(row, -1);
  }

  // The order of these three members matters: MakeView needs doc_, view_ refers to what owned_
  // holds, and on destruction the view goes before its document.
  CMorvUPDoc doc_{app_};
  std::unique_ptr<CMorvUPView> owned_ = MakeView();
  CMorvUPView& view_ = *owned_;
  std::vector<QString> errors_;
  std::vector<QString> messages_;
};

using Rows = std::vector<std::string>;

TEST_F(GridViewTest, InsertPositionIsTheSingleSelectedRowElseTheEnd) {
  Select({1});
  EXPECT_EQ(view_.InsertPosition(), 1);
  Select({1, 2});
  // With two rows selected, or none, the position is the row count, 4, which means appending.
  EXPECT_EQ(view_.InsertPosition(), 4);
  Select({});
  EXPECT_EQ(view_.InsertPosition(), 4);

  Select({1, 3});
  QTest::keyClick(view_.Grid(), Qt::Key_Insert);
  ASSERT_EQ(doc_.ItemCount(), 5);
  EXPECT_EQ(Symbols()[0], "a");
  EXPECT_EQ(Symbols()[1], "b");  // appended, not before a selected row
  Select({1});
  view_.NewDataRowCommand();
  EXPECT_EQ(doc_.ItemCount(), 6);
  // The new row took position 1, the single selected row, and pushed b down to 2.
  EXPECT_EQ(Symbols()[2], "b");
}

TEST_F(GridViewTest, F2TogglesModesAndDeleteWaitsForTheEdit) {
  EXPECT_EQ(view_.Grid()->GetMode(), kGridSelectRows);
  QTest::keyClick(view_.Grid(), Qt::Key_F2);
  EXPECT_EQ(view_.Grid()->GetMode(), kGridEdit);
  Select({0});
  // A row is selected, so it is the edit mode alone that forbids deleting.
  EXPECT_FALSE(view_.CanDelete());
  QTest::keyClick(view_.Grid(), Qt::Key_F2);
  EXPECT_NE(view_.Grid()->GetMode(), kGridEdit);
  Select({0, 2});
  EXPECT_TRUE(view_.CanDelete());
  view_.DeleteRows();
  // Rows 0 and 2 go together; the removal of the first must not shift the second onto a wrong row.
  EXPECT_EQ(Symbols(), (Rows{"b", "d"}));
}

TEST_F(GridViewTest, PastedRowsLandBeforeTheRowInClipboardOrder) {
  // Selected last row first, yet the copy follows the grid: a comes before d in the result.
  Select({3, 0});
  ASSERT_TRUE(view_.Copy());
  ASSERT_TRUE(view_.CanPaste());
  Select({2});
  ASSERT_TRUE(view_.Paste());
  // In grid order at 2 and 3, renamed since the originals stay.
  EXPECT_EQ(Symbols(), (Rows{"a", "b", "a1", "d2", "c", "d"}));
  EXPECT_TRUE(doc_.IsModified());

  Select({0, 1});  // several selected: appended
  ASSERT_TRUE(view_.Paste());
  // The added number keeps running across pastes: a2 would be free, but the second paste gives a3
  // and d4.
  EXPECT_EQ(Symbols(), (Rows{"a", "b", "a1", "d2", "c", "d", "a3", "d4"}));

  Select({0});
  QTest::keyClick(view_.Grid(), Qt::Key_Insert);
  QTest::keyClick(view_.Grid(), Qt::Key_Insert);
  const Rows symbols = Symbols();
  EXPECT_NE(symbols[0], symbols[1]);  // two new data rows never share a symbol
}

TEST_F(GridViewTest, CutRemovesWhatItCopied) {
  Select({1});
  qvtwin::testing::SaveScreenshot(view_, "morv_update_rule_grid");
  ASSERT_TRUE(view_.Cut());
  EXPECT_EQ(Symbols(), (Rows{"a", "c", "d"}));
  Select({0});
  ASSERT_TRUE(view_.Paste());
  // Here b returns under its own name, because the cut removed the original and nothing clashes.
  EXPECT_EQ(Symbols(), (Rows{"b", "a", "c", "d"}));
}

TEST_F(GridViewTest, DamagedTransfersInsertNothing) {
  Select({0, 1});
  // An intact image of two rows, the basis for the shortened one below.
  const QByteArray good = view_.CopyRowsImage();
  QVTMemFile foreignFile;
  {
    persistent_QVTMemFile store(foreignFile);
    // Announces one object, and one well-formed object follows; only its class is wrong for this
    // grid.
    store << std::int32_t{1};
    DField field;  // a stored object, but no update row
    field.flush(store);
  }
  const QByteArray foreign(reinterpret_cast<const char*>(foreignFile.Data()),
                           static_cast<qsizetype>(foreignFile.Size()));
  // The count is four bytes, lowest first: 01 00 00 00 is 1, 00 00 00 7f is 2130706432. The
  // explicit length 4 is needed because a zero byte would otherwise end the text.
  const std::vector<QByteArray> damaged = {
      foreign,
      QByteArray(),                                   // no count
      QByteArray("\xff\xff\xff\xff", 4),              // negative count
      QByteArray("\x00\x00\x00\x7f", 4),              // more rows than bytes
      good.left(good.size() - 3),                     // second row cut short
      QByteArray("\x01\x00\x00\x00", 4) + "garbage",  // no object
  };
  for (const QByteArray& image : damaged) {
    errors_.clear();
    Select({2});
    EXPECT_FALSE(view_.PasteImage(image));
    // For the shortened image this also means that its intact first row is not inserted: a
    // transfer is taken whole or not at all.
    EXPECT_EQ(Symbols(), (Rows{"a", "b", "c", "d"}));
    // One error, from the view or from the row reader.
    ASSERT_EQ(errors_.size() + ui_.errors.size(), 1u);
    EXPECT_EQ(errors_.empty() ? ui_.errors[0] : errors_[0].toStdString(), "Cannot retrieve Clipboard data");
    // Cleared here, as errors_ is at the top of the loop, so each image is counted on its own.
    ui_.errors.clear();
  }
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(GridViewTest, RowFilesTravelBetweenDocuments) {
  Select({1, 2});
  // Given without an extension; the export appends ".upo" itself.
  const std::string base = dir_.File("zeilen");
  EXPECT_FALSE(view_.ExportRows(""));  // a cancelled dialog writes nothing
  ASSERT_TRUE(view_.ExportRows(base));
  const std::string file = base + ".upo";
  ASSERT_TRUE(std::filesystem::exists(file));
  // No temporary file, with the process number in its name, may remain beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(dir_.File(".zeilen.upo.~" + std::to_string(::getpid()) + "-000")));
  EXPECT_EQ(view_.RowFileFilter(), "Morv Exportdateien *.upo|*.upo||");

  CMorvUPDoc other(app_);
  CMorvUPView otherView(other);
  otherView.resize(400, 200);
  otherView.InitialUpdate();
  ASSERT_TRUE(otherView.ImportRows(file));
  ASSERT_EQ(other.ItemCount(), 2);
  EXPECT_EQ(other.Item(0)->GetSymbol(), "b");
  EXPECT_EQ(other.Item(1)->GetSymbol(), "c");
  EXPECT_FALSE(otherView.ImportRows(dir_.File("fehlt.upo")));

  // A damaged row file: an error, nothing inserted.
  { std::ofstream(dir_.File("kaputt.upo")) << "2\nclass CUPData\n"; }
  std::vector<QString> errors;
  otherView.showError = [&errors](const QString& text) { errors.push_back(text); };
  EXPECT_FALSE(otherView.ImportRows(dir_.File("kaputt.upo")));
  // Still the two rows from the good import, although the damaged file announces two more.
  EXPECT_EQ(other.ItemCount(), 2);
  EXPECT_EQ(errors.size() + ui_.errors.size(), 1u);
}

TEST_F(GridViewTest, SearchWithoutHitKeepsTheSelection) {
  Select({2});
  CSearchDoc missing(kSearchSymbols, "zzz");
  view_.Search(missing);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Der Begriff <zzz> wurde nicht gefunden !");
  EXPECT_TRUE(view_.Grid()->IsSelected(2, -1));
  EXPECT_FALSE(view_.CanNextHit());

  CSearchDoc found(kSearchSymbols, "c");
  EXPECT_GT(view_.SearchForProject(found), 0);
  ASSERT_FALSE(doc_.Marks().SearchHits().empty());
  // A hit replaces the selection with the first found row, so exactly one row is selected
  // afterwards.
  EXPECT_TRUE(view_.Grid()->IsSelected(doc_.Marks().SearchHits().front(), -1));
  EXPECT_EQ(view_.Grid()->GetSelectedCount(), 1);
}

TEST_F(GridViewTest, ConditionGoesToEverySelectedRow) {
  Select({0, 3});
  view_.SetCondition("NIE");
  EXPECT_EQ(doc_.Item(0)->GetCondition(), "NIE");
  EXPECT_EQ(doc_.Item(1)->GetCondition(), "");
  EXPECT_EQ(doc_.Item(3)->GetCondition(), "NIE");
  EXPECT_TRUE(doc_.IsModified());
}

}  // namespace

namespace {

// Looks an action up by its command number, which the menu stores as the object name, so the
// lookup does not depend on the German text. Gives nullptr when the menu lacks the command.
QAction* MenuAction(QMenu& menu, int command) {
  for (QAction* action : menu.actions())
    if (action->objectName() == QString::number(command)) return action;
  return nullptr;
}

TEST_F(GridViewTest, ContextMenuFollowsTheSelectionAndTheEdit) {
  EXPECT_EQ(view_.MakeContextMenu(), nullptr);  // no rows selected: no menu
  Select({1});
  std::unique_ptr<QMenu> menu = view_.MakeContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MenuAction(*menu, 32790)->isEnabled());
  EXPECT_TRUE(MenuAction(*menu, 32795)->isEnabled());
  EXPECT_EQ(MenuAction(*menu, 32790)->text(), QString::fromUtf8("&Löschen"));
  std::vector<QString> texts;
  for (QAction* action : menu->actions()) texts.push_back(action->text());
  // Compares the complete list, so an added, missing or moved entry fails here.
  EXPECT_EQ(texts, (std::vector<QString>{"&Ausschneiden", "&Kopieren", QString::fromUtf8("&Löschen"),
                                         "Bedingung setzen", "EURO", "SQL Create Script", "E&xport",
                                         "&Eigenschaften"}));

  Select({1, 2});
  menu = view_.MakeContextMenu();
  EXPECT_FALSE(MenuAction(*menu, 32795)->isEnabled());  // properties of one row only

  view_.SetTextMode();
  // One row is selected again, so only the edit mode can be what disables the delete entry.
  Select({1});
  menu = view_.MakeContextMenu();
  EXPECT_FALSE(MenuAction(*menu, 32790)->isEnabled());  // no deleting while a cell is edited
}

TEST_F(GridViewTest, DoubleClickOpensThePropertiesOfTheSingleRow) {
  std::vector<int> opened;
  view_.openProperties = [&opened](int row) { opened.push_back(row); };
  Select({2});
  qvtwin::SendMessage(view_.Id(), qvtwin::kWmNotify, morvui::kGridControlId, kGridNotifyDoubleClick);
  // With two rows selected the notification must open nothing, so the list below holds only the 2
  // from the double click.
  Select({1, 2});
  qvtwin::SendMessage(view_.Id(), qvtwin::kWmNotify, morvui::kGridControlId, kGridNotifyAltEnter);
  EXPECT_EQ(opened, (std::vector<int>{2}));
}

TEST_F(GridViewTest, CommandsTakeTheirDialogsAnswers) {
  Select({0});
  int asked = 0;
  view_.askExportPath = [&asked] {
    ++asked;
    return std::string();  // cancelled
  };
  view_.ExportCommand();
  EXPECT_EQ(asked, 1);
  // Only row files count, since the directory may hold others. The empty braces stand for the end
  // iterator of the directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()) ||
              std::none_of(std::filesystem::directory_iterator(dir_.path()), {},
                           [](const auto& entry) { return entry.path().extension() == ".upo"; }));

  // The answer has two parts: the text through the reference and true for accepted. The later
  // version returns false, and row 1 must then keep its empty condition.
  view_.askCondition = [](CString& text) {
    text = "NIE";
    return true;
  };
  view_.ConditionCommand();
  EXPECT_EQ(doc_.Item(0)->GetCondition(), "NIE");
  view_.askCondition = [](CString&) { return false; };
  Select({1});
  view_.ConditionCommand();
  EXPECT_EQ(doc_.Item(1)->GetCondition(), "");
}

}  // namespace
