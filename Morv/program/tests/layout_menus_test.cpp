// The layout windows' commands as a person reaches them: every command of a form, a mask
// and an info list stands in the menu bar (or the design tool bar) while a window of
// that kind is active, and the entries run the canvas's and the document's operations.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/grid_wiring.h"
#include "Morv/program/layout_wiring.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

// The commands each kind of layout window must offer, written out here so that an entry
// that goes missing from the program fails.
const std::vector<int> kCanvasCommands = {
    // insertion point, text mode and lines
    32787, 32788, 32791, 32885, 32886,
    // item creation and placement
    32804, 32866, 32871, 32843, 32844, 32807, 32793, 32803,
    // groups
    32771, 32867,
    // clipboard and object files
    57634, 57635, 57637, 32815, 32816,
    // printing the design
    57607, 57609,
    // selection commands
    32795, 32873, 32887, 242, 243, 32800, 32784, 32801, 32802, 32789, 32790, 32861, 32838, 32798, 32863, 32864,
    // document commands
    32785, 32786, 32796, 32797, 32798, 32799, 32868, 32881, 32883, 32884, 57602, 57603, 57604, 32775,
    // import
    32806};
const std::vector<int> kMaskOnlyCommands = {32809, 32778, 32826, 32821, 32819, 32780, 32831, 32832,
                                            32833, 32834, 32835, 32836, 32841, 32810, 32847, 32869};
const std::vector<int> kInfoCommands = {32795, 32790, 32803, 32804, 32806, 32838, 57602, 57603, 57604, 32798,
                                        32883, 32884, 32775, 32881, 32797, 32799};

// The command ids of the visible entries of the menu bar (with submenus) and tool bars.
std::set<int> VisibleCommands(morvprog::CMorvProgram& program) {
  std::set<int> ids;
  const auto take = [&ids](QAction* action) {
    QString name = action->objectName();
    if (!action->isVisible()) return;
    for (const char* prefix : {"cmd", "tool"})
      if (name.startsWith(prefix)) ids.insert(name.mid(static_cast<int>(std::strlen(prefix))).toInt());
  };
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    if (!menu->menuAction()->isVisible()) return;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr) {
        walk(action->menu());
      } else {
        take(action);
      }
    }
  };
  for (QAction* top : program.Frame()->menuBar()->actions())
    if (top->menu() != nullptr) walk(top->menu());
  for (QToolBar* bar : program.Frame()->findChildren<QToolBar*>())
    if (bar->isVisibleTo(program.Frame()))
      for (QAction* action : bar->actions()) take(action);
  return ids;
}

class LayoutMenusTest : public InstallationTest {
 protected:
  LayoutMenusTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DB,BU,PS,UP"));
  }

  static void Activate(morvprog::CMorvProgram& program, morvprog::DocWindow& window) {
    program.Frame()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window.parentWidget()));
  }
};

TEST_F(LayoutMenusTest, EveryCommandOfEachLayoutKindHasAnEntry) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    struct Case {
      morvprog::DocTemplate kind;
      std::vector<int> wanted;
    };
    std::vector<int> mask = kCanvasCommands;
    mask.insert(mask.end(), kMaskOnlyCommands.begin(), kMaskOnlyCommands.end());
    for (const Case& c : {Case{morvprog::DocTemplate::kForm, kCanvasCommands}, Case{morvprog::DocTemplate::kMask, mask},
                          Case{morvprog::DocTemplate::kInfoList, kInfoCommands}}) {
      morvprog::DocWindow* window = program.NewDocument(c.kind);
      EXPECT_NE(window, nullptr);
      if (window == nullptr) continue;
      Activate(program, *window);
      const std::set<int> shown = VisibleCommands(program);
      for (int id : c.wanted)
        EXPECT_TRUE(shown.count(id) == 1) << "kind " << static_cast<int>(c.kind) << ": command " << id << " has no entry";
      program.CloseDocument(*window, false);
    }
    // The grid documents' commands: the file commands, text export, import and compare,
    // the rows' commands, and each kind's own.
    program.Frame()->Area().closeAllSubWindows();
    const std::vector<int> grid = {32883, 32884, 32888, 32815, 32816, 32797, 32798, 32881, 32799, 32775,
                                   57602, 57603, 57604, 32862, 57635, 57634, 57637, 32790, 32873, 32795,
                                   32804, 32787, 32788};
    for (const auto& [kind, own] : std::vector<std::pair<morvprog::DocTemplate, std::vector<int>>>{
             {morvprog::DocTemplate::kBooking, {32771, 32838, 32822, 32824}},
             {morvprog::DocTemplate::kOutput, {32771, 32838, 32822, 32824}},
             {morvprog::DocTemplate::kUpdate, {32771, 32827}}}) {
      morvprog::DocWindow* window = program.NewDocument(kind);
      EXPECT_NE(window, nullptr) << static_cast<int>(kind);
      if (window == nullptr) continue;
      Activate(program, *window);
      const std::set<int> shown = VisibleCommands(program);
      for (const std::vector<int>* ids : {&grid, &own})
        for (int id : *ids)
          EXPECT_TRUE(shown.count(id) == 1) << "kind " << static_cast<int>(kind) << ": command " << id << " has no entry";
      program.CloseDocument(*window, false);
    }
    morvprog::DocWindow* application = program.NewDocument(morvprog::DocTemplate::kApplication);
    EXPECT_NE(application, nullptr);
    if (application != nullptr) {
      Activate(program, *application);
      const std::set<int> shown = VisibleCommands(program);
      const std::vector<int> own = {32846, 32838, 32777};
      for (const std::vector<int>* ids : {&grid, &own})
        for (int id : *ids) EXPECT_TRUE(shown.count(id) == 1) << "application: command " << id << " has no entry";
      // "Als Textdatei speichern" writes the text form where the prompt says.
      surface_.saveFile = File("anwendung.txt");
      EXPECT_TRUE(program.Grids().Run(32883));
      EXPECT_TRUE(std::filesystem::exists(File("anwendung.txt")));
      program.CloseDocument(*application, false);
    }
    // The main tool bar's buttons show the entries' words without their keys.
    EXPECT_EQ(program.Action(morvprog::kCmdFileNew)->iconText(), "Neu");
    // Without a layout window the layout menus stay away.
    const std::set<int> none = VisibleCommands(program);
    EXPECT_EQ(none.count(32787), 0u);
    EXPECT_EQ(none.count(32804), 0u);
    return 0;
  });
}

// A form built through the menus: a group from the group choice, a data field through
// its property sheet placed with the mouse, the grid switched off and on again.
TEST_F(LayoutMenusTest, AFormIsBuiltThroughTheMenus) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.NewDocument(morvprog::DocTemplate::kForm));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    Activate(program, *form);
    morvprog::LayoutWiring& menus = program.Layouts();
    CMorvDoc& doc = form->Document();
    morvui::CMorvView& view = *form->Canvas();

    // Nothing to place into yet: the insert commands wait for a group.
    EXPECT_FALSE(menus.IsEnabled(32804));
    EXPECT_TRUE(menus.IsEnabled(32771));

    std::string title;
    surface_.onDialog = [&](QDialog& dialog) {
      dialog.show();
      title = dialog.windowTitle().toStdString();
      if (auto* list = dialog.findChild<QListWidget*>(); list != nullptr) list->setCurrentRow(0);
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "OK") button->click();
      return dialog.result() == QDialog::Accepted || dialog.isVisible();
    };
    menus.Action(32771)->trigger();
    EXPECT_EQ(title, "Formulargruppenauswahl");
    EXPECT_EQ(doc.GetGroups().size(), 2u);
    EXPECT_NE(view.Canvas().CurrentGroup(), nullptr);
    if (view.Canvas().CurrentGroup() == nullptr) return 0;
    EXPECT_EQ(view.Canvas().CurrentGroup()->ID(), 4);  // "Titelseite", the table's first row

    // "Datenfeld": the sheet confirmed, then the item waits to be placed.
    EXPECT_TRUE(menus.IsEnabled(32804));
    surface_.onDialog = [](QDialog&) { return true; };
    menus.Action(32804)->trigger();
    EXPECT_EQ(view.Mode(), morvui::kModeNewItem);
    // "Auswahlmodus" drops it again.
    menus.Action(32788)->trigger();
    EXPECT_EQ(view.Mode(), morvui::kModeSelect);
    // Placed with a click into the new group, the item stays there.
    CPrintGroup* group = view.Canvas().CurrentGroup();
    const std::size_t before = group->GetItemList().size();
    menus.Action(32804)->trigger();
    const QRect band = view.ToDevice(group->GetBounds());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, band.topLeft() + QPoint(20, 5));
    EXPECT_EQ(group->GetItemList().size(), before + 1) << band.x() << "," << band.y() << " " << band.width() << "x" << band.height();

    // Text and line modes carry their check marks.
    menus.Action(32787)->trigger();
    EXPECT_TRUE(menus.Action(32787)->isChecked());
    menus.Action(32791)->trigger();
    EXPECT_TRUE(menus.Action(32791)->isChecked());
    EXPECT_FALSE(menus.Action(32787)->isChecked());

    // "Raster anzeigen" toggles the grid; "Fettschrift" the default format's effect.
    const bool grid = doc.IsGridShown();
    menus.Action(32785)->trigger();
    EXPECT_NE(doc.IsGridShown(), grid);
    menus.Action(32784)->trigger();
    EXPECT_TRUE(menus.Action(32784)->isChecked());
    return 0;
  });
}

// "Anwendung neu zuordnen" of a new form: the application-definition chooser lists the
// installation's applications; the chosen one becomes the form's application.
TEST_F(LayoutMenusTest, ANewFormIsGivenItsApplicationThroughTheDefinitionChooser) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.NewDocument(morvprog::DocTemplate::kForm));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    Activate(program, *form);
    QStringList lines;
    surface_.onDialog = [&](QDialog& dialog) {
      if (dynamic_cast<CDBDApps*>(&dialog) == nullptr) return false;
      dialog.show();
      auto* list = dialog.findChild<QListWidget*>();
      if (list == nullptr) return false;
      for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
        if (list->item(i)->text().startsWith("bk", Qt::CaseInsensitive)) list->setCurrentRow(i);
      }
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "OK") button->click();
      return true;
    };
    // Cancelled: the form stays without application.
    std::function<bool(QDialog&)> choose = surface_.onDialog;
    surface_.onDialog = [](QDialog&) { return false; };
    EXPECT_FALSE(program.Layouts().Run(32881));
    EXPECT_TRUE(form->Document().GetShortName().empty());

    surface_.onDialog = choose;
    EXPECT_TRUE(program.Layouts().Run(32881)) << lines.join("|").toStdString();
    EXPECT_EQ(form->Document().GetShortName(), CString("bk"));
    EXPECT_NE(form->Document().GetApplication(), nullptr);
    program.CloseDocument(*form, false);
    return 0;
  });
}

// The document menus and the design tool bar are no part of the first window: they come
// once the frame is on the screen, hidden, in their places before "Fenster" and "?". A
// form named on the command line has its menus at once.
TEST_F(LayoutMenusTest, TheDocumentMenusFollowTheFirstWindowOrComeWithAFormOpenedAtStart) {
  const auto topMenus = [](morvprog::CMorvProgram& program) {
    QStringList names;
    for (QAction* top : program.Frame()->menuBar()->actions())
      if (top->menu() != nullptr) names << top->menu()->objectName() + ":" + top->text();
    return names;
  };
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    EXPECT_EQ(program.Frame()->findChild<QMenu*>("GridMenu"), nullptr);
    EXPECT_EQ(program.Frame()->findChild<QToolBar*>("DesignToolBar"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.Frame()->findChild<QToolBar*>("DesignToolBar") != nullptr; }));
    auto* design = program.Frame()->findChild<QToolBar*>("DesignToolBar");
    EXPECT_TRUE(design != nullptr && !design->isVisibleTo(program.Frame()));
    const QStringList names = topMenus(program);
    EXPECT_GE(names.size(), 4);
    if (names.size() < 4) return 0;
    EXPECT_TRUE(names.indexOf("GridMenu:&Dokument") > names.indexOf("MacroMenu:&Makro")) << names.join("|").toStdString();
    const auto firstLayoutMenu = std::find_if(names.begin(), names.end(), [](const QString& name) {
      return name.startsWith("LayoutMenu");
    });
    EXPECT_TRUE(firstLayoutMenu - names.begin() > names.indexOf("GridMenu:&Dokument")) << names.join("|").toStdString();
    EXPECT_EQ(names.mid(names.size() - 2), QStringList({"WindowMenu:&Fenster", ":&?"})) << names.join("|").toStdString();
    return 0;
  });
  morvprog::RunDesigner({"morv", Form("BK.FR")}, surface_, [&](morvprog::CMorvProgram& program) {
    // Made with the form's window, and shown while it is active.
    auto* design = program.Frame()->findChild<QToolBar*>("DesignToolBar");
    EXPECT_NE(design, nullptr);
    if (design == nullptr) return 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return design->isVisibleTo(program.Frame()); }));
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
