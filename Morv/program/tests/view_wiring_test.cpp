// The design views inside the program: an info list's property requests open the sheets
// through the program's dialogs, and its questions are the program's.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/commands/selection_menu.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/info_field.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

class ViewWiringTest : public InstallationTest {
 protected:
  ViewWiringTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR"));
  }
};

TEST_F(ViewWiringTest, SheetsAndQuestionsGoThroughTheProgram) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    morvprog::DocWindow* list = program.NewDocument(morvprog::DocTemplate::kInfoList);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return 0;
    morvui::CMorvInfoView& view = *dynamic_cast<morvprog::LayoutWindow&>(*list).InfoView();
    DField field(nullptr, "Kunde", nullptr, nullptr, nullptr, 20, 8, 0, 0, 0, nullptr, 0, "bkname");
    CInfoField* column = view.AddField(field);
    EXPECT_NE(column, nullptr);
    if (column == nullptr) return 0;

    EXPECT_EQ(view.Grid().GetColumnCount(), 1);
    QString title;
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
    EXPECT_EQ(surface_.questions, std::vector<CString>{morvui::kDeleteAllQuestion});
    EXPECT_EQ(view.Grid().GetColumnCount(), 1);
    return 0;
  });
}

// The design canvas's selection menu is connected, and its values are asked through the
// program's dialogs.
TEST_F(ViewWiringTest, TheCanvasSelectionMenuAsksThroughTheProgram) {
  morvprog::RunDesigner({"morv", Form("BK.FR")}, surface_, [&](morvprog::CMorvProgram& program) {
    auto& window = dynamic_cast<morvprog::LayoutWindow&>(*program.Documents().at(0));
    morvui::CMorvView& view = *window.Canvas();
    EXPECT_TRUE(static_cast<bool>(view.openSelectionMenu));
    CPrintItem* item = view.Doc().FindSymbol("zztitel");
    EXPECT_NE(item, nullptr);
    if (item == nullptr) return 0;
    view.Canvas().Selection() = {item};
    std::unique_ptr<QMenu> menu = morvui::MakeSelectionMenu(
        view, [&](qvtwin::Dialog& dialog) { return surface_.RunDialog(dialog); });
    for (QAction* action : menu->actions())
      if (action->objectName() == "32873") action->trigger();
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    EXPECT_EQ(item->GetConditionText(), "");  // the recording surface answers Cancel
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
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_TRUE(surface_.dialogs.empty());
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
