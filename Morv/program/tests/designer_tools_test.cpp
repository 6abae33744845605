// The designer's tool windows in the running designer on the demo installation: the
// format bar on the frame talking to the active canvas, the search in files over the
// form folder, the table viewer of command 245 and the remote document's Edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/designer_tools.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/layout_wiring.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/remote_doc.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/format/format_bar.h"
#include "Morv/program/script_wiring.h"
#include "Morv/core/canvas/design_canvas.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/tableview/db_viewer.h"
#include "script_editor/dv_view.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/char_format.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/files/profile.h"
#include "testsupport/table_definition_file.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;
using morvprog::DocWindow;
using morvprog::LayoutWindow;

class DesignerToolsTest : public InstallationTest {
 protected:
  void Run(const std::function<void(CMorvProgram&)>& steps) {
    morvprog::RunDesigner({"/opt/qvt/bin/morv"}, surface_, [&](CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
};

TEST_F(DesignerToolsTest, FormatBarSetsTheSizeOfTheActiveForm) {
  Run([&](CMorvProgram& program) {
    DocWindow* form = program.OpenDocumentFile(Form("BK.FR"));
    ASSERT_NE(form, nullptr);
    morvui::CFormatBar& bar = program.Tools()->FormatBar();
    EXPECT_EQ(bar.parentWidget(), program.Frame());
    bar.SizeBox().setEditText("10.5");
    bar.ApplySize();
    const CCharFormat& format = dynamic_cast<LayoutWindow&>(*form).Document().GetDefaultFormat();
    EXPECT_NE(format.dwMask & CFM_SIZE, 0u);
    EXPECT_EQ(format.yHeight, 210);
    // The idle update shows the view's format once no box has the focus.
    bar.SizeBox().setEditText("");
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) focus->clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.SizeBox().currentText() == "10.5"; }, 5000));
  });
}

TEST_F(DesignerToolsTest, SearchInFilesKeepsOpenFilesAndNamesDamagedOnes) {
  WriteFile(Form("ZZ.fr"), "no form at all");
  Run([&](CMorvProgram& program) {
    DocWindow* open = program.OpenDocumentFile(Form("BK.FR"));
    ASSERT_NE(open, nullptr);
    // The same file under another letter case is the open document.
    morvprog::ProgramSearchHost host(program);
    EXPECT_EQ(host.FindOpenDocument(Form("bk.fr")), open);
    // Every form of the installation is searched, the damaged one among them.
    const auto files = host.ProjectFiles();
    ASSERT_NE(std::find(files.begin(), files.end(), Form("BK.FR")), files.end());
    ASSERT_NE(std::find(files.begin(), files.end(), Form("ZZ.fr")), files.end());

    morvui::CGlobalSearchDlg& dialog = program.Tools()->GlobalSearch();
    surface_.onDialog = [&](QDialog&) {
      dialog.Text().setText("zzfuss");  // the document form's foot, found in no other form
      dialog.OnStartStop();
      return true;
    };
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdSearchFiles));
    ASSERT_EQ(dialog.Results().count(), 2);
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.Results().count(); ++i) texts.push_back(dialog.Results().item(i)->text().toStdString());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], Form("BK.FR"));
    EXPECT_EQ(texts[1], Form("ZZ.fr") + " (nicht durchsucht)");
    EXPECT_EQ(program.Documents(), std::vector<DocWindow*>{open});  // the opened damaged one is gone too
    EXPECT_FALSE(surface_.errors.empty());                         // its reason was shown

    // Searching again with BK.FR closed opens it for the search and closes it after.
    program.CloseDocument(*open, false);
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdSearchFiles));
    EXPECT_EQ(dialog.Results().count(), 2);
    EXPECT_TRUE(program.Documents().empty());
  });
}

TEST_F(DesignerToolsTest, DocumentSearchShowsTheHitsOfTheActiveForm) {
  Run([&](CMorvProgram& program) {
    auto* form = dynamic_cast<LayoutWindow*>(program.OpenDocumentFile(Form("BK.FR")));
    ASSERT_NE(form, nullptr);
    surface_.onDialog = [&](QDialog& dialog) {
      auto& search = dynamic_cast<morvui::CSearchDocDlg&>(dialog);
      EXPECT_TRUE(search.Box(kSearchSymbols).isChecked());
      search.Text().setText("zz");
      return true;
    };
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdSearchDocument));
    const auto hits = form->Document().SearchHits();
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(program.Tools()->Hits().Shown(), 0u);
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdNextHit));
    EXPECT_EQ(program.Tools()->Hits().Shown(), 1u);
  });
}

// "Datei", "Suchen..." for a text no document holds says so in every kind of window: the
// form's and the mask's canvas, the info list and a source window.
TEST_F(DesignerToolsTest, ASearchThatFindsNothingSaysSoInEveryWindowKind) {
  ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DV"));
  WriteFile(File("quelle.dv"), "VOID MacMain() { PRINT 1; }\n");
  const CString notFound = "Der Begriff <gibtsnicht> wurde nicht gefunden !";
  Run([&](CMorvProgram& program) {
    surface_.onDialog = [&](QDialog& dialog) {
      dynamic_cast<morvui::CSearchDocDlg&>(dialog).Text().setText("gibtsnicht");
      return true;
    };
    for (const std::string& file : {Form("BK.FR"), Form("BK.ms"), Form("AR.br")}) {
      SCOPED_TRACE(file);
      DocWindow* window = program.OpenDocumentFile(file);
      ASSERT_NE(window, nullptr);
      surface_.warnings.clear();
      ASSERT_TRUE(program.OnCommand(morvprog::kCmdSearchDocument));
      EXPECT_EQ(surface_.warnings, std::vector<CString>{notFound});
    }
    ASSERT_EQ(program.OpenDocumentFile(File("quelle.dv")), nullptr);  // a source opens in its editor
    morvui::CDVView* source = program.Sources().FindSource(File("quelle.dv"));
    ASSERT_NE(source, nullptr);
    program.Frame()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(source->Frame()));
    ASSERT_EQ(program.Sources().ActiveSource(), source);
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdSearchDocument));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, notFound);
  });
}

// The field chooser's check mark follows the chooser; its command without a current group
// (the group was left while the chooser stayed open) says why nothing happens.
TEST_F(DesignerToolsTest, TheFieldChooserWithoutAGroupSaysSo) {
  Run([&](CMorvProgram& program) {
    auto* form = dynamic_cast<LayoutWindow*>(program.OpenDocumentFile(Form("BK.FR")));
    ASSERT_NE(form, nullptr);
    morvui::CMorvView& view = *form->Canvas();
    view.Canvas().SetCurrentGroup(form->Document().GetGroups().front().get());
    program.Layouts().Action(32787)->trigger();  // "Textmodus"
    QAction* chooser = program.Layouts().Action(32803);  // "Datenbankfelder"
    ASSERT_NE(chooser, nullptr);
    chooser->trigger();
    ASSERT_NE(view.FieldChooser(), nullptr);
    EXPECT_TRUE(chooser->isChecked());
    // Closed by its own button, the chooser takes the check mark with it.
    static_cast<QDialog*>(view.FieldChooser())->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser->isChecked(); }, 5000));
    chooser->trigger();
    ASSERT_NE(view.FieldChooser(), nullptr);
    view.Canvas().SetCurrentGroup(nullptr);
    chooser->trigger();
    EXPECT_EQ(surface_.warnings, std::vector<CString>{"Keine Gruppe ausgew\xE4hlt"});
  });
}

// A group dragged so far that the groups after it would leave the page's limit stays where
// it was, and the form's window says why.
TEST_F(DesignerToolsTest, AGroupThatCannotMoveSoFarSaysSo) {
  Run([&](CMorvProgram& program) {
    auto* form = dynamic_cast<LayoutWindow*>(program.OpenDocumentFile(Form("BK.FR")));
    ASSERT_NE(form, nullptr);
    morvui::CMorvView& view = *form->Canvas();
    const auto& groups = form->Document().GetGroups();
    // The end group already lies at the limit's edge: no group before it can move down.
    CPrintGroup& end = *groups.back();
    end.Shift(0, -kCanvasLimit - end.Frame().GetTop() + 10);
    (void)view.grab();  // the bands are drawn: their titles have their places
    // A group after the first whose title no item covers is taken by its title.
    CPrintGroup* moved = nullptr;
    CPoint grip;
    for (std::size_t i = 1; moved == nullptr && i + 1 < groups.size(); ++i) {
      const CRect title = groups[i]->GetTitleRect();
      const CPoint center{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
      if (groups[i]->Hit(center) == groups[i].get()) {
        moved = groups[i].get();
        grip = center;
      }
    }
    ASSERT_NE(moved, nullptr);
    const std::int32_t before = moved->GetBottom();
    const QPoint from = view.ToDevice(grip);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, buttons, {});
      QApplication::sendEvent(view.viewport(), &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved->GetBottom(), before);
    EXPECT_EQ(surface_.warnings, std::vector<CString>{"Die Gruppen lassen sich nicht so weit verschieben."});
  });
}

// "Masseinheit" warns before its dialog; the format bar lists the printer's fonts while a
// form is active and the screen's for a mask.
TEST_F(DesignerToolsTest, TheUnitCommandWarnsFirstAndAFormListsPrinterFonts) {
  ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,MS"));
  Run([&](CMorvProgram& program) {
    ASSERT_NE(program.OpenDocumentFile(Form("BK.FR")), nullptr);
    EXPECT_TRUE(program.Tools()->PrinterFonts());
    surface_.onDialog = [](QDialog&) { return false; };  // the unit dialog cancelled
    EXPECT_FALSE(program.Layouts().Run(32868));
    EXPECT_EQ(surface_.warnings, std::vector<CString>{"Eine falsche Wahl der Masseinheit kann die korrekte "
                                                      "Darstellung des Formulars verhindern !"});
    ASSERT_NE(program.OpenDocumentFile(Form("BK.ms")), nullptr);
    EXPECT_FALSE(program.Tools()->PrinterFonts());
  });
}

TEST_F(DesignerToolsTest, TableViewerShowsTheChosenTable) {
  Run([&](CMorvProgram& program) {
    morvui::CDBViewer* viewer = program.Tools()->ViewTable("US");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(program.Frame()->Area().subWindowList().size(), 1);
    EXPECT_GE(viewer->GetGridRowCount(), 2);
    EXPECT_EQ(viewer->Grid().GetColumnText(0), "Pos");
    // The window opens large enough to show rows, not as a bare title bar.
    const QWidget* sub = program.Frame()->Area().subWindowList().front();
    EXPECT_GE(sub->height(), 200);
    EXPECT_GE(sub->width(), 300);
    EXPECT_EQ(program.Tools()->ViewTable("QQ"), nullptr);
    ASSERT_EQ(surface_.warnings.size(), 1u);
    EXPECT_EQ(program.Frame()->Area().subWindowList().size(), 1);
  });
}

// The designer's two uses of the definition chooser, each reached by its command: "Datenbanken"
// offers every definition, "Anwendung neu zuordnen" only application kinds (not a table
// kept unsaved, kind 9, nor one kept by position, kind 3).
TEST_F(DesignerToolsTest, TheDefinitionChooserOffersEachCommandItsKinds) {
  EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,DB"));
  testsupport::WriteSmallTableDefinition(Form("NS.DB"), "Ungesichert", 9);
  testsupport::WriteSmallTableDefinition(Form("PX.DB"), "Nach Position", 3);
  testsupport::WriteSmallTableDefinition(Form("AX.DB"), "Anwendung", 1);
  std::vector<std::string> listed;
  surface_.onDialog = [&](QDialog& dialog) {
    listed.clear();
    if (dynamic_cast<CDBDApps*>(&dialog) == nullptr) return false;
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>();
    for (int i = 0; list != nullptr && i < list->count(); ++i)
      listed.push_back(list->item(i)->text().left(2).toStdString());
    return false;
  };
  const auto offered = [&listed](const std::string& name) {
    return std::find(listed.begin(), listed.end(), name) != listed.end();
  };
  Run([&](CMorvProgram& program) {
    ASSERT_TRUE(program.OnCommand(morvprog::kCmdViewTable));
    EXPECT_TRUE(offered("NS") && offered("PX") && offered("AX")) << listed.size();

    auto* form = dynamic_cast<LayoutWindow*>(program.NewDocument(morvprog::DocTemplate::kForm));
    ASSERT_NE(form, nullptr);
    program.Frame()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    listed.clear();
    EXPECT_FALSE(program.Layouts().Run(32881));  // "Anwendung neu zuordnen", cancelled
    EXPECT_TRUE(offered("AX"));
    EXPECT_FALSE(offered("NS"));
    EXPECT_FALSE(offered("PX"));
    program.CloseDocument(*form, false);
  });
}

TEST_F(DesignerToolsTest, RemoteDocumentOpensOnceAndKeepsItsName) {
  Run([&](CMorvProgram& program) {
    morvprog::CMorvRemoteDoc remote(program);
    EXPECT_EQ(remote.DocName(), "");
    remote.SetDocName(Form("BK.FR"));
    EXPECT_EQ(remote.DocName(), Form("BK.FR"));
    EXPECT_EQ(remote.Edit(), 0);
    EXPECT_EQ(remote.Edit(), 0);
    ASSERT_EQ(program.Documents().size(), 1u);
    EXPECT_EQ(program.ActiveDocument(), program.Documents().front());
    remote.SetDocName(Form("nothing.xyz"));
    EXPECT_EQ(remote.Edit(), 0);
    EXPECT_EQ(program.Documents().size(), 1u);
  });
}

}  // namespace
}  // namespace morvprogtest
