// The designer's windows as a person meets them: a source named on the command line opens
// at a usable size, a source window has "Schließen" and "Speichern unter", "Fenster"
// lists the windows, new windows open inside the frame, a batch generation leaves open
// windows open, a changed document's title shows "*", a source keeps its CR LF, and a
// document named by a relative path saves as part of the project.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/layout_wiring.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/script_wiring.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/print_doc.h"
#include "examples/demo_installation/form_layouts.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"
#include "testsupport/child_process.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;

constexpr char kSource[] = "VOID MacMain()\r\n{\r\n  PRINT 1;\r\n}\r\n";

QMdiSubWindow* SubWindowOf(QWidget* widget) {
  while (widget != nullptr && qobject_cast<QMdiSubWindow*>(widget) == nullptr) widget = widget->parentWidget();
  return qobject_cast<QMdiSubWindow*>(widget);
}

class DesignerWindowsTest : public InstallationTest {
 protected:
  DesignerWindowsTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DV"));
    WriteFile(File("fehler.dv"), kSource);
  }
};

TEST_F(DesignerWindowsTest, ASourceOnTheCommandLineOpensAtAUsableSizeUnderAClearTitle) {
  morvprog::RunDesigner({"morv", "Formular/../fehler.dv"}, surface_, [&](CMorvProgram& program) {
    morvui::CDVView* view = program.Sources().FindSource("fehler.dv");
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return 0;
    QMdiSubWindow* frame = SubWindowOf(view);
    EXPECT_GE(frame->width(), 400);
    EXPECT_GE(frame->height(), 250);
    EXPECT_EQ(frame->windowTitle(), "fehler.dv");
    EXPECT_TRUE(program.Frame()->Area().viewport()->rect().contains(frame->geometry()));
    return 0;
  });
}

TEST_F(DesignerWindowsTest, ASourceWindowIsClosedAndSavedUnderANewNameFromTheFileMenuKeepingCrLf) {
  morvprog::RunDesigner({"morv", "fehler.dv"}, surface_, [&](CMorvProgram& program) {
    morvui::CDVView* view = program.Sources().FindSource("fehler.dv");
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return 0;
    program.Frame()->Area().setActiveSubWindow(SubWindowOf(view));
    program.UpdateCommandUI();
    for (int id : {morvprog::kCmdFileClose, morvprog::kCmdFileSave, morvprog::kCmdFileSaveAs})
      EXPECT_TRUE(program.Action(id)->isEnabled()) << id;

    // "Speichern" keeps the file's line ends.
    view->moveCursor(QTextCursor::End);
    view->insertPlainText("// neu\n");
    program.Action(morvprog::kCmdFileSave)->trigger();
    EXPECT_EQ(testsupport::ReadWholeFile(File("fehler.dv")), std::string(kSource) + "// neu\r\n");

    // "Speichern unter": the new file, its name in the title.
    surface_.saveFile = File("kopie.dv");
    program.Action(morvprog::kCmdFileSaveAs)->trigger();
    EXPECT_EQ(testsupport::ReadWholeFile(File("kopie.dv")), std::string(kSource) + "// neu\r\n");
    EXPECT_EQ(view->Frame()->windowTitle().toStdString(), File("kopie.dv"));

    program.Action(morvprog::kCmdFileClose)->trigger();
    EXPECT_TRUE(program.Frame()->Area().subWindowList().isEmpty());
    return 0;
  });
  EXPECT_TRUE(surface_.questions.empty());
}

TEST_F(DesignerWindowsTest, TheWindowMenuListsTheWindowsAndNewWindowsOpenInsideTheFrame) {
  morvprog::RunDesigner({"morv", "fehler.dv"}, surface_, [&](CMorvProgram& program) {
    for (int i = 0; i < 4; ++i) {
      morvprog::DocWindow* form = program.NewDocument(morvprog::DocTemplate::kForm);
      EXPECT_NE(form, nullptr);
      if (form == nullptr) return 0;
      EXPECT_TRUE(program.Frame()->Area().viewport()->rect().contains(SubWindowOf(form)->geometry()));
    }
    auto* menu = program.Frame()->menuBar()->findChild<QMenu*>("WindowMenu");
    EXPECT_NE(menu, nullptr);
    if (menu == nullptr) return 0;
    emit menu->aboutToShow();
    QStringList entries;
    QAction* source = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || !action->isCheckable()) continue;
      entries << action->text();
      if (action->text().endsWith("fehler.dv")) source = action;
    }
    EXPECT_EQ(entries.size(), 5) << entries.join("|").toStdString();
    EXPECT_NE(source, nullptr) << entries.join("|").toStdString();
    if (source != nullptr) {
      source->trigger();
      EXPECT_EQ(program.Frame()->Area().activeSubWindow(), SubWindowOf(program.Sources().FindSource("fehler.dv")));
    }
    return 0;
  });
}

TEST_F(DesignerWindowsTest, AChangedDocumentShowsItsMarkUntilItIsSaved) {
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.OpenDocumentFile(Form("BK.FR")));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    QMdiSubWindow* frame = SubWindowOf(form);
    EXPECT_FALSE(frame->isWindowModified());
    form->Document().MarkModified();
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_TRUE(frame->windowTitle().startsWith("BK.FR[*]")) << frame->windowTitle().toStdString();
    EXPECT_TRUE(program.SaveDocument(*form));
    EXPECT_FALSE(frame->isWindowModified());
    return 0;
  });
}

// Fault guarded: a document named on the command line relative to the installation kept
// that relative path, whose folder is not the project's, and every save asked whether
// to process a file outside the project.
TEST_F(DesignerWindowsTest, ADocumentNamedRelativelyOnTheCommandLineSavesAsPartOfTheProject) {
  morvprog::RunDesigner({"morv", "Formular/BK.FR"}, surface_, [&](CMorvProgram& program) {
    EXPECT_EQ(program.Documents().size(), 1u);
    if (program.Documents().empty()) return 0;
    morvprog::DocWindow& form = *program.Documents().front();
    EXPECT_EQ(form.Path(), Form("BK.FR"));
    EXPECT_TRUE(program.SaveDocument(form));
    return 0;
  });
  EXPECT_TRUE(surface_.questions.empty()) << surface_.questions.front();
}

TEST_F(DesignerWindowsTest, ABatchGenerationLeavesAnOpenDocumentWindowOpen) {
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    morvprog::DocWindow* list = program.OpenDocumentFile(Form("AR.br"));
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return 0;
    surface_.openFiles = {Form("AR.br"), Form("KD.br")};
    program.BatchGenerate(morvprog::DocTemplate::kInfoList);
    EXPECT_EQ(program.Documents().size(), 1u);
    EXPECT_TRUE(!program.Documents().empty() && program.Documents().front() == list);
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest

namespace morvprogtest {
namespace {

// A damaged document's message, as the designer's own box shows it, is German: here the
// mask's program is said to be longer than the rest of the file.
TEST_F(DesignerWindowsTest, ADamagedDocumentIsReportedInGerman) {
  std::string mask = testsupport::ReadWholeFile(Form("BK.ms"));
  const std::uint32_t length = static_cast<std::uint32_t>(demo::DocumentScreenMask()->Compilation().GetImage().size());
  const std::string stored{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                           static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
  const std::size_t at = mask.find(stored);
  ASSERT_NE(at, std::string::npos);
  mask[at + 1] = static_cast<char>(mask[at + 1] + 8);  // 2048 bytes more than there are
  WriteFile(Form("KAPUTT.ms"), mask);
  EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS"));
  morvprog::QtSurface real;
  QStringList shown;
  qvtwin::AnswerNextModal([&shown](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box != nullptr) shown << box->text();
    dialog.reject();
  });
  morvprog::RunDesigner({"morv"}, real, [&](CMorvProgram& program) {
    EXPECT_EQ(program.OpenDocumentFile(Form("KAPUTT.ms")), nullptr);
    return 0;
  });
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("Die Datei "))) << shown[0].toStdString();
  for (const char* english : {"beyond", "bytes left", "length", "count", "End of", "corrupt"})
    EXPECT_FALSE(shown[0].contains(QLatin1String(english))) << shown[0].toStdString();
}

}  // namespace
}  // namespace morvprogtest

namespace morvprogtest {
namespace {

// "Datenbankfelder" in a new form: offered once a group is current and text mode is on.
TEST_F(DesignerWindowsTest, ANewFormOffersItsDatabaseFieldsInAGroupInTextMode) {
  morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(program.NewDocument(morvprog::DocTemplate::kForm));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    surface_.onDialog = [](QDialog& dialog) {
      dialog.show();
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "OK") button->click();  // the preselected group
      return dialog.result() == QDialog::Accepted;
    };
    EXPECT_TRUE(program.Layouts().Run(32771));
    EXPECT_NE(form->Canvas()->Canvas().CurrentGroup(), nullptr);
    EXPECT_TRUE(program.Layouts().Run(32787));  // "Textmodus"
    EXPECT_TRUE(program.Layouts().IsEnabled(32803));
    return 0;
  });
}

// A maximized info list keeps the whole area when its columns are laid out again; no
// other window shows beside it.
TEST_F(DesignerWindowsTest, AMaximizedInfoListKeepsTheWholeArea) {
  morvprog::RunDesigner({"morv", Form("AR.br")}, surface_, [&](CMorvProgram& program) {
    auto* list = program.Documents().empty() ? nullptr : dynamic_cast<morvprog::LayoutWindow*>(program.Documents().front());
    EXPECT_NE(list, nullptr);
    if (list == nullptr || list->InfoView() == nullptr) return 0;
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    EXPECT_NE(sub, nullptr);
    if (sub == nullptr) return 0;
    sub->showMaximized();
    list->InfoView()->BuildColumns();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->size(), program.Frame()->Area().viewport()->size());
    return 0;
  });
}

}  // namespace
}  // namespace morvprogtest
