// An info list's grid view inside the program: its property requests open the sheets
// through the program's dialogs, and its questions are the program's.
#include <gtest/gtest.h>

#include <QDialog>

#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/info_field.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

class InfoViewWiringTest : public InstallationTest {
 protected:
  InfoViewWiringTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR"));
  }
};

TEST_F(InfoViewWiringTest, SheetsAndQuestionsGoThroughTheProgram) {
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

}  // namespace
}  // namespace morvprogtest
