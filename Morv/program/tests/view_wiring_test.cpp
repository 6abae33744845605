// The design views inside the program: an info list's property requests open the sheets
// through the program's dialogs, and its questions are the program's.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/ui/commands/selection_menu.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/info_field.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"

namespace morvprogtest {
namespace {

class ViewWiringTest : public InstallationTest {
 protected:
  ViewWiringTest() {
    // Only forms and info lists are enabled, the two kinds these tests open; the entry has to
    // stand in the profile before RunDesigner starts.
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR"));
  }
};

TEST_F(ViewWiringTest, SheetsAndQuestionsGoThroughTheProgram) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    morvprog::DocWindow* list = program.NewDocument(morvprog::DocTemplate::kInfoList);
    EXPECT_NE(list, nullptr);
    // The steps return an int, and a fatal gtest assertion returns without a value, so it cannot
    // be used in this lambda. A failed check is followed by an early return instead, here and in
    // the tests below.
    if (list == nullptr) return 0;
    morvui::CMorvInfoView& view = *dynamic_cast<morvprog::LayoutWindow&>(*list).InfoView();
    // The new list has no application to take a field from, so one is built by hand.
    DField field(nullptr, "Kunde", nullptr, nullptr, nullptr, 20, 8, 0, 0, 0, nullptr, 0, "bkname");
    CInfoField* column = view.AddField(field);
    EXPECT_NE(column, nullptr);
    if (column == nullptr) return 0;

    // One column is the starting point; the same count after the cancelled sheet and after the
    // refused deletion shows that neither changed the list.
    EXPECT_EQ(view.Grid().GetColumnCount(), 1);
    QString title;
    // The recording surface calls this instead of showing the sheet, and the result is the user's
    // answer: false stands for Cancel, which EditProperties hands back as false.
    surface_.onDialog = [&](QDialog& dialog) {
      title = dialog.windowTitle();
      return false;
    };
    EXPECT_FALSE(view.EditProperties(*column));
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    EXPECT_TRUE(title.startsWith("Eigenschaften")) << title.toStdString();
    EXPECT_EQ(view.Grid().GetColumnCount(), 1);

    // Deleting the whole group: the program asks, No keeps every column.
    EXPECT_FALSE(view.DeleteObjects({view.InfoGroup()}));
    // Comparing the whole list checks the wording and also that the question was asked just once.
    EXPECT_EQ(surface_.questions, std::vector<CString>{morvui::kDeleteAllQuestion});
    EXPECT_EQ(view.Grid().GetColumnCount(), 1);
    return 0;
  });
}

// "&Datenbankfelder" of an info list: the program hands the chooser the tables of the
// list's application; "Zufügen" makes the chosen field a column.
TEST_F(ViewWiringTest, TheInfoListsFieldChooserListsItsApplicationsTables) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    morvprog::DocWindow* list = program.NewDocument(morvprog::DocTemplate::kInfoList);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return 0;
    auto& layout = dynamic_cast<morvprog::LayoutWindow&>(*list);
    morvui::CMorvInfoView& view = *layout.InfoView();
    // The view gets its tables through this callable, which the program has to set; it is tested
    // before the first call.
    EXPECT_TRUE(static_cast<bool>(view.fieldTables));
    if (!view.fieldTables) return 0;
    // Without an application nothing is listed and no chooser opens.
    EXPECT_TRUE(view.fieldTables().empty());
    view.ToggleFieldChooser();
    EXPECT_EQ(view.FieldChooser(), nullptr);

    // The short name ties the list to the application "BK". The callable that gave no tables a
    // moment ago now gives some, so the name is looked up at each call and not when the window is
    // made.
    layout.Document().SetShortName("bk");
    const std::vector<morvui::FieldTable> tables = view.fieldTables();
    EXPECT_FALSE(tables.empty());
    bool listed = false;
    // The symbol is built from pointer and length, so the comparison does not depend on a
    // terminating zero.
    for (const morvui::FieldTable& table : tables)
      for (const DField* field : table.fields) listed = listed || std::string(field->Symbol().GetData(), static_cast<std::size_t>(field->Symbol().Len())) == "bkname";
    EXPECT_TRUE(listed);

    // The same call opens the chooser when there is none and closes it when it is open;
    // FieldChooser() is null while it is closed. The chooser is not modal, so the test goes on
    // with it open.
    view.ToggleFieldChooser();
    morvui::CFieldSelect* chooser = view.FieldChooser();
    EXPECT_NE(chooser, nullptr);
    if (chooser == nullptr) return 0;
    Screenshot(*program.Frame(), "morv_info_list_field_chooser");
    // The button carries its control number as object name and is found by that, not by its label.
    auto* add = chooser->findChild<QPushButton*>(QStringLiteral("1122"));
    EXPECT_NE(add, nullptr);
    // No entry is picked first, so the click takes the one the chooser has selected on opening.
    if (add != nullptr) QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(view.Grid().GetColumnCount(), 1);
    EXPECT_TRUE(list->IsModified());
    view.ToggleFieldChooser();
    EXPECT_EQ(view.FieldChooser(), nullptr);
    program.CloseDocument(*list, false);
    return 0;
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

// A column's sheet of a list with an application: "Ändern" lists the application's fields.
// The list, shown in the frame, widens with each column it gets.
TEST_F(ViewWiringTest, AListsColumnSheetOffersItsApplicationsFieldsAndTheListWidensWithItsColumns) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    morvprog::DocWindow* list = program.NewDocument(morvprog::DocTemplate::kInfoList);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return 0;
    auto& layout = dynamic_cast<morvprog::LayoutWindow&>(*list);
    morvui::CMorvInfoView& view = *layout.InfoView();
    layout.Document().SetShortName("bk");
    DField name(nullptr, "Kunde", nullptr, nullptr, nullptr, 30, 8, 0, 0, 0, nullptr, 0, "bkname");
    CInfoField* first = view.AddField(name);
    EXPECT_NE(first, nullptr);
    if (first == nullptr) return 0;
    // Width with one column, taken before the second is added, as the measure for the growth
    // checked below.
    const int oneColumn = view.Grid().width();
    DField number(nullptr, "Belegnummer", nullptr, nullptr, nullptr, 8, 8, 0, 0, 0, nullptr, 0, "bknr");
    EXPECT_NE(view.AddField(number), nullptr);
    EXPECT_GT(view.Grid().width(), oneColumn);
    // The grid must be at least as wide as its columns together, or the last one would be cut off.
    EXPECT_GE(view.Grid().width(), view.TotalColumnWidth());

    QStringList offered;
    // Two dialogs are nested here. The sheet arrives through the surface, but the chooser its
    // button opens is a modal dialog of its own, so the handler for it is queued before the click,
    // which returns only when the chooser has closed.
    surface_.onDialog = [&offered](QDialog& sheet) {
      auto* change = sheet.findChild<QPushButton*>(QStringLiteral("chooseField"));
      EXPECT_NE(change, nullptr);
      if (change == nullptr) return false;
      qvtwin::AnswerNextModal([&offered](QDialog& chooser) {
        // Entries of every list box in the chooser are gathered, so the test need not know which
        // of them holds the fields.
        for (QListWidget* entries : chooser.findChildren<QListWidget*>())
          for (int i = 0; i < entries->count(); ++i) offered << entries->item(i)->text();
        // Rejecting ends the chooser's modal loop without taking a field; the sheet is then
        // cancelled as well, and the column keeps its field.
        chooser.reject();
      });
      change->click();
      return false;
    };
    view.EditProperties(*first);
    EXPECT_TRUE(offered.contains("bkname")) << offered.join("|").toStdString();
    program.CloseDocument(*list, false);
    return 0;
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

// The design canvas's selection menu is connected, and its values are asked through the
// program's dialogs.
TEST_F(ViewWiringTest, TheCanvasSelectionMenuAsksThroughTheProgram) {
  morvprog::RunDesigner({"morv", Form("BK.FR")}, surface_, [&](morvprog::CMorvProgram& program) {
    auto& window = dynamic_cast<morvprog::LayoutWindow&>(*program.Documents().at(0));
    morvui::CMorvView& view = *window.Canvas();
    // This checks only that the program has connected the hook. The menu itself is built directly
    // below and never popped up, so nothing waits for a mouse.
    EXPECT_TRUE(static_cast<bool>(view.openSelectionMenu));
    CPrintItem* item = view.Doc().FindSymbol("zztitel");
    EXPECT_NE(item, nullptr);
    if (item == nullptr) return 0;
    // Selection() gives access to the canvas's own selection, which is replaced by this single
    // item for the menu to work on.
    view.Canvas().Selection() = {item};
    // The menu runs its dialogs through the callable passed in, which leads them to the recording
    // surface, where they are counted.
    std::unique_ptr<QMenu> menu = morvui::MakeSelectionMenu(
        view, [&](qvtwin::Dialog& dialog) { return surface_.RunDialog(dialog); });
    // Actions carry their command number as object name; triggering the action does what a click
    // on the entry would.
    for (QAction* action : menu->actions())
      if (action->objectName() == "32873") action->trigger();
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    EXPECT_EQ(item->Access().GetConditionText(), "");  // the recording surface answers Cancel
    return 0;
  });
}

// The canvas's Ctrl+F opens the document search through the program's dialogs; F3 waits
// for hits.
TEST_F(ViewWiringTest, TheCanvasSearchKeysReachTheProgram) {
  morvprog::RunDesigner({"morv", Form("BK.FR")}, surface_, [&](morvprog::CMorvProgram& program) {
    auto& window = dynamic_cast<morvprog::LayoutWindow&>(*program.Documents().at(0));
    morvui::CMorvView& view = *window.Canvas();
    QWidget* top = view.window();
    top->activateWindow();
    // Key presses reach the view's shortcuts only in an active window, so activation is awaited
    // before the first key is sent.
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    view.setFocus();
    // F3 comes first on purpose of order: no search has run yet, so there are no hits to step
    // through and it must not open a dialog.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_TRUE(surface_.dialogs.empty());
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    // A count of exactly one belongs to Ctrl+F alone, since the list was still empty after F3.
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
