// The info list's grid view under offscreen Qt: columns from the info fields and the
// view's width, a moved, resized or deleted column taken back into the fields, deleting
// every field only after the question, and a cancelled new field.
#include "Morv/ui/info/morv_info_view.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>
#include <utility>

#include "Morv/core/convert/tests/gfl_bytes.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/morv_project.h"
#include "Qvtappl/fields/dfield.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

// Checks that the info view carries layouts, edits, additions and deletions between the grid and
// the document's info fields, with hooks answering in place of dialogs and menus. The fixture
// builds a document whose screen info group holds three added fields, 10, 20 and 30 wide, and a
// view first sized to 600 by 300. Tests change the grid or call a command, then compare the
// group's list, the grid and the modified mark. group_ and fields_ are plain pointers into what
// doc_ owns, so an entry of fields_ dangles once its field is deleted.
class InfoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    qvtwin::testing::EnsureGuiApplication();
    doc_ = std::make_unique<CMorvDoc>(app_, MorvDocKind::kInfoList);
    doc_->OnNewDocument();
    group_ = doc_->FindGroup(PrintGroupID(kGroupScreenInfo));
    // Keeps the fixture independent of whether a new document already comes with the group.
    if (group_ == nullptr) {
      auto group = std::make_unique<CPrintGroup>();
      group->SetID(PrintGroupID(kGroupScreenInfo));
      group_ = group.get();
      doc_->InsertGroupAt(0, std::move(group));
    }
    for (auto [symbol, width] : {std::pair{"zzinfo1", 10}, {"zzinfo2", 20}, {"zzinfo3", 30}}) {
      auto field = std::make_unique<CInfoField>();
      field->SetSymbol(symbol);
      field->SetText(symbol);
      field->SetWidth(width);
      fields_.push_back(field.get());
      group_->AddItem(std::move(field));
    }
    view_ = std::make_unique<morvui::CMorvInfoView>(*doc_);
    // An explicit size before InitialUpdate makes 600 the view's initial width and so the cap
    // tested later; unsized, the view would wait for its first show.
    view_->resize(600, 300);
    view_->InitialUpdate();
  }
  // Read from the group, not the grid, so it shows the order TakeBackColumns has stored.
  std::vector<CString> Symbols() const {
    std::vector<CString> symbols;
    for (const auto& item : group_->GetItemList()) symbols.push_back(item->GetSymbol());
    return symbols;
  }

  // Members are destroyed in reverse: the view goes before the document it refers to, and that
  // before the application.
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::unique_ptr<CMorvDoc> doc_;
  CPrintGroup* group_ = nullptr;
  std::vector<CInfoField*> fields_;
  std::unique_ptr<morvui::CMorvInfoView> view_;
};

// Each column adds 2 to its field's width, so 10 + 20 + 30 gives 66, which is raised to the
// minimum of 150.
TEST_F(InfoViewTest, ColumnsComeFromTheFieldsAndTheViewIsAtLeast150Wide) {
  EXPECT_EQ(view_->Grid().GetColumnCount(), 3);
  EXPECT_EQ(view_->TotalColumnWidth(), 66);
  EXPECT_EQ(view_->width(), 150);
  EXPECT_EQ(view_->Grid().GetColumnText(1), "zzinfo2");
  EXPECT_EQ(fields_[2]->GetColumn(), 2);
  view_->show();
  qvtwin::testing::SaveScreenshot(*view_, "morv_info_view");
  // Wide columns grow the view up to its first width only.
  fields_[0]->SetWidth(1000);
  // 1000 + 20 + 30 + 3 * 2 makes 1056, cut to the initial 600.
  EXPECT_EQ(view_->BuildColumns(), 600);
}

TEST_F(InfoViewTest, AMovedAndResizedColumnIsTakenBackInItsNewOrder) {
  auto& columns = view_->Grid().Header()->Columns();
  std::swap(columns[0], columns[2]);  // as a drag of the header does
  // Position 1 still holds zzinfo2 after the swap of the outer two, so the width ends up in
  // fields_[1].
  columns[1].width = 44;
  view_->TakeBackColumns();
  EXPECT_EQ(Symbols(), (std::vector<CString>{"zzinfo3", "zzinfo2", "zzinfo1"}));
  EXPECT_EQ(fields_[2]->GetColumn(), 0) << "columns renumbered from 0";
  EXPECT_EQ(fields_[0]->GetColumn(), 2);
  EXPECT_EQ(fields_[1]->GetWidth(), 44);
  EXPECT_TRUE(doc_->IsModified());
}

// A take-back right after building finds the same widths, flags and numbers, so it must not mark
// the document; otherwise merely reading the layout would look like an edit.
TEST_F(InfoViewTest, UnchangedColumnsLeaveTheDocumentUnmodified) {
  view_->TakeBackColumns();
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(Symbols(), (std::vector<CString>{"zzinfo1", "zzinfo2", "zzinfo3"}));
}

// The grid's column goes first and the field follows at the next take-back; fields_[1] points to a
// destroyed field afterwards.
TEST_F(InfoViewTest, ADeletedColumnDeletesItsField) {
  view_->Grid().DeleteColumn(1, 1);
  view_->TakeBackColumns();
  EXPECT_EQ(Symbols(), (std::vector<CString>{"zzinfo1", "zzinfo3"}));
  EXPECT_TRUE(doc_->IsModified());
}

// Passing the group stands for all its fields. A refused question returns before anything is taken
// back or removed, so list and mark are as before.
TEST_F(InfoViewTest, DeletingAllFieldsAsksFirst) {
  std::vector<CString> asked;
  bool answer = false;
  view_->confirm = [&](const char* question) {
    asked.emplace_back(question);
    return answer;
  };
  EXPECT_FALSE(view_->DeleteObjects({group_}));
  EXPECT_EQ(asked, std::vector<CString>{"Alle Eintr\xE4ge l\xF6schen ?"});
  EXPECT_EQ(group_->GetItemList().size(), 3u);
  EXPECT_FALSE(doc_->IsModified());
  answer = true;
  EXPECT_TRUE(view_->DeleteObjects({group_}));
  EXPECT_TRUE(group_->GetItemList().empty());
  EXPECT_EQ(view_->Grid().GetColumnCount(), 0);
  EXPECT_EQ(doc_->FindGroup(PrintGroupID(kGroupScreenInfo)), group_) << "the group stays";

  EXPECT_TRUE(view_->DeleteObjects({}) == false);
}

// The sheet hook decides the outcome: false throws the new field away, true adds it and makes its
// length and type the defaults for the next new field, in place of the initial 20 and 8.
TEST_F(InfoViewTest, ACancelledNewFieldChangesNothingAConfirmedOneSetsTheDefaults) {
  view_->editProperties = [](CPrintItem&) { return false; };
  EXPECT_EQ(view_->NewField(), nullptr);
  EXPECT_EQ(group_->GetItemList().size(), 3u);
  EXPECT_FALSE(doc_->IsModified());

  view_->editProperties = [](CPrintItem& item) {
    static_cast<CInfoField&>(item).GetValue().SetLaTy(12, 3);
    return true;
  };
  CInfoField* added = view_->NewField();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(group_->GetItemList().size(), 4u);
  EXPECT_EQ(view_->Grid().GetColumnCount(), 4);
  EXPECT_EQ(view_->DefaultLength(), 12);
  EXPECT_EQ(view_->DefaultType(), 3);
  EXPECT_TRUE(doc_->IsModified());
}

// One field for each path: a defined type, $DEFAULT without a reference, and a field left out
// because of its condition. The third has no reference either, so a second error line would show
// that it was not skipped.
TEST_F(InfoViewTest, DataTypeCheckGivesLengthsAndCollectsErrors) {
  app_.Project().SetTypeDefText("BETRAG 3,12\r\n");  // type 3, length 12
  app_.Project().ParseTypeDefs();
  fields_[0]->Binding().SetTypeName("BETRAG");
  fields_[1]->Binding().SetTypeName("$DEFAULT");
  fields_[2]->Binding().SetTypeName("$DEFAULT");
  fields_[2]->Access().SetConditionText("NIE_DEFINIERT");
  std::vector<CString> shown;
  view_->showMessage = [&](const CString& text) { shown.push_back(text); };
  EXPECT_EQ(view_->CheckDataTypes(), "zzinfo2 - kein Verweis f\xFCr $DEFAULT\r\n");
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(fields_[0]->GetValue().GetLa(), 12);
  EXPECT_EQ(fields_[0]->GetValue().GetTy(), 3);
}

// The header comes from the field's description with the colon trimmed, the length 6 from the
// database field; the new column lands after the three of the fixture.
TEST_F(InfoViewTest, AnAddedDatabaseFieldBecomesATrimmedColumn) {
  DField field(nullptr, "Kundennummer:", nullptr, nullptr, nullptr, 6, 0, 0, 0, 0, nullptr, 0, "kdnr");
  CInfoField* added = view_->AddField(field);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetText(), "Kundennummer");
  EXPECT_EQ(added->GetValue().GetLa(), 6);
  EXPECT_EQ(view_->Grid().GetColumnCount(), 4);
  EXPECT_EQ(view_->Grid().GetColumnText(3), "Kundennummer");
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(InfoViewTest, TheFieldChooserAddsTheChosenFieldsAsColumns) {
  view_->ToggleFieldChooser();
  EXPECT_EQ(view_->FieldChooser(), nullptr) << "no application, no chooser";

  DField name(nullptr, "Name:", nullptr, nullptr, nullptr, 20, 8, 0, 0, 0, nullptr, 0, "name");
  DField city(nullptr, "Ort:", nullptr, nullptr, nullptr, 15, 8, 0, 0, 0, nullptr, 0, "ort");
  view_->fieldTables = [&] { return std::vector<morvui::FieldTable>{{"KUNDEN", {&name, &city}}}; };
  view_->ToggleFieldChooser();
  morvui::CFieldSelect* chooser = view_->FieldChooser();
  ASSERT_NE(chooser, nullptr);
  auto* add = chooser->findChild<QPushButton*>(QStringLiteral("1122"));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->isEnabled());
  // Cleared so that the mark checked below must come from the clicks.
  doc_->SetModified(false);
  QTest::mouseClick(add, Qt::LeftButton);
  // The second click adds the next field, Ort, without a new selection in between.
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(view_->Grid().GetColumnCount(), 5);
  EXPECT_EQ(view_->Grid().GetColumnText(3), "Name");
  EXPECT_EQ(view_->Grid().GetColumnText(4), "Ort");
  EXPECT_EQ(group_->GetItemList().size(), 5u);
  EXPECT_TRUE(doc_->IsModified());

  // Closed by itself, the chooser is forgotten; toggling again opens a fresh one.
  QTest::keyClick(chooser, Qt::Key_Escape);
  EXPECT_EQ(view_->FieldChooser(), nullptr);
  view_->ToggleFieldChooser();
  ASSERT_NE(view_->FieldChooser(), nullptr);
  view_->ToggleFieldChooser();
  EXPECT_EQ(view_->FieldChooser(), nullptr);
}

TEST_F(InfoViewTest, TheContextMenuChoosesTheGroupOnTheRowsAndAFieldOnItsHeader) {
  view_->show();
  const int headerY = view_->Grid().Header()->geometry().center().y();
  const int x = view_->Grid().Header()->geometry().left() + 15;  // inside the second column (10 + 2 wide first)
  EXPECT_EQ(view_->ObjectsAt({x, headerY}), std::vector<CPrintItem*>{fields_[1]});
  EXPECT_EQ(view_->LastColumn(), 1);
  EXPECT_EQ(view_->ObjectsAt({x, view_->Grid().height() - 20}), std::vector<CPrintItem*>{group_});
  EXPECT_EQ(view_->LastColumn(), -1);
}

// Popup 185 through the grid's own context-menu request: "&Eigenschaften" on a header
// opens that column's field, "&Löschen" on the rows asks before deleting every field.
TEST_F(InfoViewTest, TheSelectionMenuRunsItsCommandsOnTheObjectsUnderTheMouse) {
  view_->show();
  std::vector<QString> offered;
  QString choice;
  // Stands in for the popup: notes the offered entries and picks the one whose text equals choice;
  // without a match it returns null, as a dismissed menu would.
  view_->runMenu = [&](QMenu& menu, QPoint) -> QAction* {
    offered.clear();
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
      offered.push_back(action->text());
      if (action->text() == choice) chosen = action;
    }
    return chosen;
  };
  std::vector<CPrintItem*> opened;
  view_->editProperties = [&](CPrintItem& object) {
    opened.push_back(&object);
    return false;
  };
  std::vector<std::string> asked;
  view_->confirm = [&](const char* question) {
    asked.push_back(question);
    return false;
  };
  QVTGrid& grid = view_->Grid();
  // The event is sent to the viewport with the point in viewport and in global coordinates, so
  // that it passes through the view's event filter.
  auto request = [&](QPoint gridPoint) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, grid.viewport()->mapFromGlobal(grid.mapToGlobal(gridPoint)),
                            grid.mapToGlobal(gridPoint));
    QCoreApplication::sendEvent(grid.viewport(), &event);
  };
  // 15 pixels in is past the first column, 10 + 2 wide, and within the second, which ends at 34.
  const QPoint header(grid.Header()->geometry().left() + 15, grid.Header()->geometry().center().y());
  choice = QString::fromUtf8("&Eigenschaften");
  request(header);
  EXPECT_EQ(offered, (std::vector<QString>{QString::fromUtf8("&L\xC3\xB6schen"), choice}));
  EXPECT_EQ(opened, std::vector<CPrintItem*>{fields_[1]});

  choice = QString::fromUtf8("&L\xC3\xB6schen");
  request({header.x(), grid.height() - 20});
  EXPECT_EQ(asked, std::vector<std::string>{morvui::kDeleteAllQuestion});
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(InfoViewTest, AListFileAddsItsPositionsAsColumns) {
  testsupport::TempDir dir;
  const gfltest::Field line{0, 6, 1, 1, 0, 0, "Nummer", "", "nr", "kdnr"};
  // The temporary stream closes, and so writes the file out, at the end of this statement, before
  // the import opens it.
  std::ofstream(dir.File("S49KD.GFL"), std::ios::binary)
      << gfltest::GflBuilder().Names({"QVT1KD00"}).Layout(1, {line}).Range(206, 1, 1).Finish();
  ASSERT_TRUE(view_->ImportListFile(dir.File("S49KD.GFL")));
  EXPECT_EQ(doc_->GetShortName(), "kd");
  EXPECT_EQ(view_->Grid().GetColumnCount(), 4);
  EXPECT_EQ(view_->Grid().GetColumnText(3), "Nummer");

  std::vector<CString> shown;
  view_->showMessage = [&](const CString& text) { shown.push_back(text); };
  // Bytes that are no list file make the load fail; message and path are shown and the four
  // columns stay.
  std::ofstream(dir.File("KAPUTT.GFL"), std::ios::binary) << "kaputt";
  EXPECT_FALSE(view_->ImportListFile(dir.File("KAPUTT.GFL")));
  EXPECT_EQ(shown, std::vector<CString>{"Fehler bei Laden der Datei " + dir.File("KAPUTT.GFL")});
  EXPECT_EQ(view_->Grid().GetColumnCount(), 4);
}

}  // namespace
