// The grid windows' commands as the designer's menu sends them, on the demo installation:
// the application "BK" edited in its document sheet and saved, a table descriptor imported
// (with the window of a further record type opened once), and the rule windows' menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <string>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/grid_wiring.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;
using morvprog::DocTemplate;
using morvprog::DocWindow;
using morvprog::GridWindow;

class GridWiringTest : public InstallationTest {
 protected:
  GridWiringTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,DB,BU,PS,UP"));
  }
  // Triggers the menu entry of the command; false when the menu does not offer it.
  static bool Trigger(CMorvProgram& program, int id) {
    program.Grids().Menu()->aboutToShow();
    QAction* action = program.Action(id);
    if (action == nullptr || !action->isVisible()) return false;
    action->trigger();
    return true;
  }
  static CMorvDBDoc& Application(DocWindow& window) {
    return dynamic_cast<CMorvDBDoc&>(dynamic_cast<GridWindow&>(window).Document());
  }
};

TEST_F(GridWiringTest, TheDocumentSheetFromTheMenuChangesTheSavedApplication) {
  const std::string path = Form("BK.DB");
  morvprog::RunDesigner({"morv", path}, surface_, [&](CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().size() != 1u) return 0;
    DocWindow& window = *program.Documents()[0];
    EXPECT_EQ(window.Kind(), DocTemplate::kApplication);
    EXPECT_TRUE(program.Grids().Menu()->menuAction()->isVisible());
    EXPECT_TRUE(program.IsEnabled(morvprog::kCmdDocumentSheet));
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdImportBookingRule));

    QString caption;
    surface_.onDialog = [&](QDialog& sheet) {
      caption = sheet.windowTitle();
      auto* page = sheet.findChild<QWidget*>("CDBPropPage");
      auto* title = page == nullptr ? nullptr : page->findChild<QLineEdit*>("title");
      EXPECT_NE(title, nullptr);
      if (title == nullptr) return false;
      title->setText("Belege neu");
      sheet.accept();
      return sheet.result() == QDialog::Accepted;
    };
    EXPECT_TRUE(Trigger(program, morvprog::kCmdDocumentSheet));
    EXPECT_EQ(caption, "Eigenschaften f\u00fcr BK.DB");
    EXPECT_TRUE(window.IsModified());
    Screenshot(*program.Frame(), "morv_grid_document_sheet");
    EXPECT_TRUE(program.SaveDocument(window));
    EXPECT_TRUE(program.CloseDocument(window));

    DocWindow* reopened = program.OpenDocumentFile(path);
    EXPECT_NE(reopened, nullptr);
    if (reopened != nullptr) {
      EXPECT_EQ(Application(*reopened).GetTitle(), "Belege neu");
    }
    return 0;
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

// Three fields kunr, kuname, kuort in record type 0.
const char kDescriptor[] =
    "9,0\r\n\"Kunden\"\r\n2\r\n\"ABCDEF\"\r\n\"\"\r\n1\r\n1,0\r\n3,40\r\n6,8\r\n20,8\r\n-10,-8\r\n"
    "\"Nummer\",0,0,0,0,16,\"\",\"1\",\"9\"\r\n"
    "\"Name\",0,0,0,0,0,\"\",\"\",\"\"\r\n"
    "\"Ort\",0,0,0,0,65,\"\",\"\",\"\"\r\n"
    "1\r\n0,0\r\nSYMBOLE\r\nkunr\r\nkuname\r\nkuort\r\n";

TEST_F(GridWiringTest, ADescriptorImportedFromTheMenuOpensOneWindowPerFurtherRecordType) {
  std::filesystem::create_directories(File("Convert"));
  const std::string descriptor = File("Convert/KUNDEN.DSC");
  WriteFile(descriptor, kDescriptor);
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    DocWindow* window = program.NewDocument(DocTemplate::kApplication);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return 0;
    auto& grid = dynamic_cast<GridWindow&>(*window);
    CMorvDBDoc& doc = Application(*window);
    // A field in record type 2 only: the import opens exactly one further window.
    doc.SetRecType(2);
    doc.InsertField(1, nullptr);
    doc.SetRecType(0);

    surface_.openFile.clear();  // cancelled: nothing changes
    EXPECT_TRUE(Trigger(program, morvprog::kCmdImportDescriptor));
    EXPECT_EQ(doc.FieldCount(), 0);
    EXPECT_EQ(grid.Views().size(), 1u);

    surface_.openFile = descriptor;
    EXPECT_TRUE(Trigger(program, morvprog::kCmdImportDescriptor));
    doc.SetRecType(0);  // each grid selects its own record type as it paints
    EXPECT_EQ(doc.FieldCount(), 3);
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(grid.Views().size(), 2u);
    if (grid.Views().size() == 2u) {
      auto* extra = dynamic_cast<morvui::CMorvDBView*>(grid.Views()[1]);
      EXPECT_NE(extra, nullptr);
      if (extra != nullptr) {
        EXPECT_EQ(extra->RecordType(), 2);
      }
    }
    Screenshot(*program.Frame(), "morv_grid_descriptor_import");

    // Imported again: the record type keeps its one window.
    EXPECT_TRUE(Trigger(program, morvprog::kCmdImportDescriptor));
    EXPECT_EQ(grid.Views().size(), 2u);
    program.CloseDocument(*window, false);
    return 0;
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

TEST_F(GridWiringTest, TheRuleWindowsOfferTheirOwnCommandsAndTheApplicationsTables) {
  morvprog::RunDesigner({"morv", Form("BK.BU")}, surface_, [&](CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().size() != 1u) return 0;
    auto& window = dynamic_cast<GridWindow&>(*program.Documents()[0]);
    for (const int id : {morvprog::kCmdDocumentSheet, morvprog::kCmdAdjustDataTypes, morvprog::kCmdTestGenerate,
                         morvprog::kCmdImportBookingRule, morvprog::kCmdImportOutputRule})
      EXPECT_TRUE(program.IsEnabled(id)) << id;
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdImportDescriptor));
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdImportUpdateRule));

    // The field chooser of the data pages lists the tables of the rule's application.
    auto* view = dynamic_cast<morvui::CMorvBUView*>(window.Views().front());
    EXPECT_NE(view, nullptr);
    if (view == nullptr || !view->fieldTables) return 0;
    const std::vector<morvui::FieldTable> tables = view->fieldTables();
    EXPECT_FALSE(tables.empty());
    if (!tables.empty()) {
      EXPECT_FALSE(tables.front().fields.empty());
    }

    // The sheet through the program's dialogs; cancelled, the rule stays unchanged.
    surface_.onDialog = [](QDialog&) { return false; };
    EXPECT_TRUE(Trigger(program, morvprog::kCmdDocumentSheet));
    EXPECT_EQ(surface_.dialogs.size(), 1u);
    EXPECT_FALSE(window.IsModified());

    // An update rule: no data type adjustment, its own import.
    DocWindow* update = program.NewDocument(DocTemplate::kUpdate);
    EXPECT_NE(update, nullptr);
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdAdjustDataTypes));
    EXPECT_FALSE(Trigger(program, morvprog::kCmdAdjustDataTypes));
    EXPECT_TRUE(program.IsEnabled(morvprog::kCmdImportUpdateRule));
    EXPECT_TRUE(program.IsEnabled(morvprog::kCmdTestGenerate));
    if (update != nullptr) program.CloseDocument(*update, false);

    // A form window: the menu goes.
    program.OpenDocumentFile(Form("BK.FR"));
    program.Grids().Menu()->aboutToShow();
    EXPECT_FALSE(program.Grids().Menu()->menuAction()->isVisible());
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdDocumentSheet));
    return 0;
  });
}


// The rule window's own entries: "Neue Gruppe" (not while a cell is edited), switched-off
// rows made editable and back, no registration of a booking rule, and a new application
// for the rule (one that cannot be opened is reported).
TEST_F(GridWiringTest, TheRuleMenuAddsGroupsUnlocksSwitchedOffRowsAndReassignsTheApplication) {
  morvprog::RunDesigner({"morv", Form("BK.BU")}, surface_, [&](CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().size() != 1u) return 0;
    auto& window = dynamic_cast<GridWindow&>(*program.Documents()[0]);
    auto& doc = dynamic_cast<CMorvBUDoc&>(window.Document());
    auto* view = dynamic_cast<morvui::CMorvBUView*>(window.Views().front());
    EXPECT_NE(view, nullptr);
    if (view == nullptr || doc.ItemCount() == 0) return 0;

    const int rows = doc.ItemCount();
    EXPECT_TRUE(Trigger(program, morvprog::kCmdNewGroup));
    EXPECT_EQ(doc.ItemCount(), rows + 1);
    EXPECT_NE(dynamic_cast<CBUGroup*>(doc.Item(rows)), nullptr);
    EXPECT_TRUE(window.IsModified());
    view->ToggleMode();  // a cell edited in place: no group goes in
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdNewGroup));
    Trigger(program, morvprog::kCmdNewGroup);
    EXPECT_EQ(doc.ItemCount(), rows + 1);
    view->ToggleMode();

    // A row whose condition is not defined is locked until the command unlocks it.
    view->SetRowCondition(0, "NIE_DEFINIERT");
    doc.ApplyIfDefs();
    EXPECT_TRUE(doc.GetGridReadOnly(kColumnSymbol, 0));
    EXPECT_TRUE(Trigger(program, morvprog::kCmdEditSwitchedOff));
    EXPECT_FALSE(doc.GetGridReadOnly(kColumnSymbol, 0));
    program.Grids().Menu()->aboutToShow();
    EXPECT_TRUE(program.Action(morvprog::kCmdEditSwitchedOff)->isChecked());
    EXPECT_TRUE(Trigger(program, morvprog::kCmdEditSwitchedOff));
    EXPECT_TRUE(doc.GetGridReadOnly(kColumnSymbol, 0));
    program.Grids().Menu()->aboutToShow();
    EXPECT_FALSE(program.Action(morvprog::kCmdEditSwitchedOff)->isChecked());

    // Booking rules are not registered; the entry shows, disabled.
    EXPECT_FALSE(program.IsEnabled(morvprog::kCmdRegister));
    EXPECT_FALSE(program.Action(morvprog::kCmdRegister)->isEnabled());

    EXPECT_TRUE(Trigger(program, morvprog::kCmdReassignApplication));
    EXPECT_NE(doc.GetBoundApplication(), nullptr);
    EXPECT_TRUE(surface_.errors.empty());
    doc.SetShortName("qq");
    EXPECT_TRUE(Trigger(program, morvprog::kCmdReassignApplication));
    EXPECT_EQ(doc.GetBoundApplication(), nullptr);
    EXPECT_EQ(surface_.errors.size(), 1u);
    if (!surface_.errors.empty()) {
      EXPECT_NE(surface_.errors[0].find("QQ"), std::string::npos) << surface_.errors[0];
    }
    Screenshot(*program.Frame(), "morv_grid_rule_menu");
    program.CloseDocument(window, false);
    return 0;
  });
}

// An update rule's "Neue Gruppe" and its registration, which needs a saved file.
TEST_F(GridWiringTest, TheUpdateMenuAddsAGroupAndRegistersOnlyASavedRule) {
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    DocWindow* window = program.NewDocument(DocTemplate::kUpdate);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return 0;
    auto& doc = dynamic_cast<CMorvUPDoc&>(dynamic_cast<GridWindow&>(*window).Document());
    EXPECT_TRUE(Trigger(program, morvprog::kCmdNewGroup));
    EXPECT_TRUE(Trigger(program, morvprog::kCmdNewGroup));
    EXPECT_EQ(doc.ItemCount(), 2);
    EXPECT_NE(dynamic_cast<CUPGroup*>(doc.Item(0)), nullptr);
    if (doc.ItemCount() == 2) {
      EXPECT_NE(doc.Item(0)->GetSymbol(), doc.Item(1)->GetSymbol());
    }
    EXPECT_TRUE(program.IsEnabled(morvprog::kCmdRegister));
    EXPECT_TRUE(Trigger(program, morvprog::kCmdRegister));
    EXPECT_EQ(surface_.errors.size(), 1u);
    if (!surface_.errors.empty()) {
      EXPECT_NE(surface_.errors[0].find("noch nicht gepeichert"), std::string::npos) << surface_.errors[0];
    }
    program.CloseDocument(*window, false);
    return 0;
  });
}

// "Texterweiterung" of an application without key paths: asked, a window for record type
// 1 opens; asked again once it has fields, the extension is deleted. The document's own
// application keeps its key paths and so no extension.
TEST_F(GridWiringTest, TheTextExtensionOpensItsWindowAndIsDeletedOnRequest) {
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    DocWindow* window = program.NewDocument(DocTemplate::kApplication);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return 0;
    auto& grid = dynamic_cast<GridWindow&>(*window);
    CMorvDBDoc& doc = Application(*window);
    EXPECT_TRUE(program.IsEnabled(morvprog::kCmdTextExtension));

    surface_.answer = false;
    EXPECT_TRUE(Trigger(program, morvprog::kCmdTextExtension));
    EXPECT_EQ(surface_.questions.size(), 1u);
    EXPECT_EQ(grid.Views().size(), 1u);

    surface_.answer = true;
    EXPECT_TRUE(Trigger(program, morvprog::kCmdTextExtension));
    EXPECT_EQ(grid.Views().size(), 2u);
    if (grid.Views().size() != 2u) return 0;
    auto* extension = dynamic_cast<morvui::CMorvDBView*>(grid.Views()[1]);
    EXPECT_NE(extension, nullptr);
    if (extension == nullptr) return 0;
    EXPECT_EQ(extension->RecordType(), 1);
    EXPECT_EQ(doc.Windows().NextWindowRecordType(), 0);
    extension->NewDataRowCommand();
    doc.SetRecType(1);
    EXPECT_EQ(doc.FieldCount(), 1);
    Screenshot(*program.Frame(), "morv_grid_text_extension");

    surface_.questions.clear();
    EXPECT_TRUE(Trigger(program, morvprog::kCmdTextExtension));
    EXPECT_EQ(surface_.questions.size(), 1u);
    if (!surface_.questions.empty()) {
      EXPECT_NE(surface_.questions[0].find("bereits eine Texterweiterung"), std::string::npos);
    }
    doc.SetRecType(1);
    EXPECT_EQ(doc.FieldCount(), 0);
    doc.SetRecType(0);
    EXPECT_EQ(extension->Grid()->GetItemCount(), 0);
    program.CloseDocument(*window, false);

    DocWindow* demo = program.OpenDocumentFile(Form("BK.DB"));
    EXPECT_NE(demo, nullptr);
    if (demo != nullptr) {
      EXPECT_NE(Application(*demo).Setup().GetKeyCount(), 0);
      EXPECT_FALSE(program.IsEnabled(morvprog::kCmdTextExtension));
      program.CloseDocument(*demo, false);
    }
    return 0;
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

// The rows' commands of a grid window stand in "Bearbeiten", "Einfügen" and "Ansicht"
// while it is active, enabled by the selection: a new row, its sheet, cut and paste, the
// text mode.
TEST_F(GridWiringTest, TheRowCommandsStandInTheMenusOfAGridWindow) {
  morvprog::RunDesigner({"morv", Form("BK.DB")}, surface_, [&](CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().size() != 1u) return 0;
    auto& window = dynamic_cast<GridWindow&>(*program.Documents()[0]);
    CMorvDBDoc& doc = Application(window);
    QVTGrid& grid = *window.Views().front()->Grid();
    morvprog::GridWiring& grids = program.Grids();
    const auto entry = [&](int id) -> QAction* {
      QAction* action = grids.Action(id);
      if (action == nullptr) return nullptr;
      auto* menu = qobject_cast<QMenu*>(action->parent());
      if (menu == nullptr || !menu->menuAction()->isVisible()) return nullptr;
      emit menu->aboutToShow();
      return action->isVisible() ? action : nullptr;
    };
    for (int id : {57635, 57634, 57637, 32790, 32873, 32795, 32804, 32787, 32788})
      EXPECT_NE(entry(id), nullptr) << "command " << id << " has no entry";
    if (entry(32804) == nullptr || entry(32795) == nullptr || entry(57635) == nullptr) return 0;

    // Nothing selected: the entries over the selection wait.
    grid.UnSelectAll();
    EXPECT_FALSE(entry(32795)->isEnabled());
    EXPECT_FALSE(entry(57635)->isEnabled());
    const int rows = doc.FieldCount();
    entry(32804)->trigger();  // "Datenfeld" appends a row
    EXPECT_EQ(doc.FieldCount(), rows + 1);

    // The new row's sheet from "Eigenschaften".
    grid.SelectRow(rows);
    surface_.onDialog = [](QDialog& sheet) {
      auto* symbol = sheet.findChild<QLineEdit*>("symbol");
      if (symbol == nullptr) return false;
      symbol->setText("bkneu");
      sheet.accept();
      return true;
    };
    EXPECT_TRUE(entry(32795)->isEnabled());
    entry(32795)->trigger();
    doc.SetRecType(0);
    EXPECT_EQ(std::string(doc.Field(rows + 1).Symbol().View()), "bkneu");

    // Cut and pasted back before the first row.
    EXPECT_TRUE(entry(57635)->isEnabled());
    entry(57635)->trigger();
    EXPECT_EQ(doc.FieldCount(), rows);
    grid.SelectRow(0);
    EXPECT_TRUE(entry(57637)->isEnabled());
    entry(57637)->trigger();
    doc.SetRecType(0);
    EXPECT_EQ(doc.FieldCount(), rows + 1);
    EXPECT_EQ(std::string(doc.Field(1).Symbol().View()).substr(2), "neu");

    // "Textmodus" and "Auswahlmodus" carry their marks.
    entry(32787)->trigger();
    EXPECT_TRUE(entry(32787)->isChecked());
    entry(32788)->trigger();
    EXPECT_TRUE(entry(32788)->isChecked());
    EXPECT_FALSE(entry(32787)->isChecked());
    doc.SetModifiedFlag(false);
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
