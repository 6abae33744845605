// Script sources and the script list in the designer, driven through its entry on the demo
// installation under offscreen Qt: a ".dv" of the project opens in the source editor, is
// changed and compiled with F7 (saved first; a bad one gives an "ERRS:" window), and
// "Makro ausführen" runs the compiled program from "MorvMac.txt" with the main frame as
// its host, which learns its end.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Dvrun/tasks/command_args.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/script_wiring.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/script/script_dialogs.h"
#include "Morv/ui/script/script_list.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"
#include "testsupport/scripted_message_boxes.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class ScriptWiringTest : public InstallationTest {
 protected:
  ScriptWiringTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,DV"));
    fs::create_directories(File("Makros"));
    WriteFile(Source(), "VOID MacMain() { PRINT \"alt\"; }\r\n");
  }

  std::string Source() const { return File("Makros/KUNDEN.dv"); }
  // The designer started from the installation's folder, which is its program folder.
  int Run(const std::vector<std::string>& files, const std::function<void(CMorvProgram&)>& steps) {
    std::vector<std::string> args = {Folder() + "/morv"};
    args.insert(args.end(), files.begin(), files.end());
    return morvprog::RunDesigner(args, surface_, [&](CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
  static std::vector<std::string> Titles(CMorvProgram& program) {
    std::vector<std::string> titles;
    for (QMdiSubWindow* sub : program.Frame()->Area().subWindowList()) titles.push_back(sub->windowTitle().toStdString());
    return titles;
  }
  // F7 as the user presses it in the active source frame.
  static void PressF7(morvui::CDVView& view) {
    view.Frame()->activateWindow();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F7);
  }
};

TEST_F(ScriptWiringTest, ASourceOpensChangesAndCompilesWithF7AndABadOneShowsItsErrors) {
  const int code = Run({Source()}, [&](CMorvProgram& program) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
    morvui::CDVView* view = program.Sources().FindSource(Source());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Frame()->windowTitle().toStdString(), Source());
    // Opening it again shows the same frame.
    EXPECT_EQ(program.OpenDocumentFile(Source()), nullptr);
    EXPECT_EQ(program.Frame()->Area().subWindowList().size(), 1);
    EXPECT_EQ(program.Recent().Paths().front(), Source());

    // The document menu follows the active source; pane 109 the caret.
    QMenu* menu = program.Sources().SourceMenu();
    EXPECT_TRUE(menu->menuAction()->isVisible());
    ASSERT_TRUE(menu->actions().contains(view->CompileAction()));
    EXPECT_TRUE(menu->actions().contains(view->SearchAction()));
    EXPECT_TRUE(menu->actions().contains(view->FindNextAction()));
    view->setPlainText("// Kunden\r\n\r\nVOID MacMain() { INT I; I = 7; }\r\n");
    view->document()->setModified(true);  // as typed
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2);
    view->setTextCursor(cursor);
    EXPECT_EQ(program.Frame()->PaneText(morvui::kPaneText), "Z:003 S:001");

    PressF7(*view);
    EXPECT_FALSE(view->document()->isModified());
    EXPECT_NE(ReadAll(Source()).find("I = 7"), std::string::npos);
    EXPECT_TRUE(fs::exists(File("Makros/KUNDEN.DX")));
    EXPECT_EQ(program.Frame()->Area().subWindowList().size(), 1);

    view->setPlainText("VOID MacMain() {\r\n  X = 1;\r\n}\r\n");
    view->document()->setModified(true);
    PressF7(*view);
    // The compile counted errors: their window opens.
    EXPECT_EQ(Titles(program), (std::vector<std::string>{Source(), "ERRS:" + Source()}));
    // Both windows stand inside the frame's area.
    for (QMdiSubWindow* sub : program.Frame()->Area().subWindowList())
      EXPECT_TRUE(program.Frame()->Area().viewport()->rect().contains(sub->geometry()))
          << sub->windowTitle().toStdString() << " at " << sub->geometry().x() << "," << sub->geometry().y();
    // The error window is active: the menu carries its commands.
    EXPECT_FALSE(menu->actions().contains(view->CompileAction()));
    Screenshot(*program.Frame(), "morv_source_errors");

    // "Speichern" of the menu "Quelle" writes the source of the active frame.
    program.Frame()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->Frame()));
    EXPECT_TRUE(menu->actions().contains(view->CompileAction()));
    EXPECT_EQ(menu->actions().front(), program.Sources().SaveSourceAction());
    view->setPlainText("VOID MacMain() { INT J; }\n");
    view->document()->setModified(true);
    program.Sources().SaveSourceAction()->trigger();
    // The source was read with CR LF and is written with them.
    EXPECT_EQ(ReadAll(Source()), "VOID MacMain() { INT J; }\r\n");
    EXPECT_FALSE(view->document()->isModified());
    // Compiled without errors now: the error window lists none of the old ones.
    PressF7(*view);
    int errorWindows = 0;
    for (QMdiSubWindow* sub : program.Frame()->Area().subWindowList()) {
      auto* errors = sub->windowTitle().startsWith("ERRS:") ? sub->findChild<QPlainTextEdit*>() : nullptr;
      if (errors != nullptr) {
        ++errorWindows;
        EXPECT_TRUE(errors->toPlainText().trimmed().isEmpty()) << errors->toPlainText().toStdString();
      }
    }
    EXPECT_EQ(errorWindows, 1);

    // A changed source asks when its frame closes; No leaves the file as it was.
    const std::string stored = ReadAll(Source());
    view->setPlainText("VOID MacMain() { }\r\n");
    view->document()->setModified(true);
    surface_.answer = false;
    view->Frame()->close();
    EXPECT_EQ(surface_.questions.size(), 1u);
    EXPECT_EQ(ReadAll(Source()), stored);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(surface_.errors.empty());
}

// "Suchen" (Ctrl+F) of a source shows the designer's search dialog "Suchen": its text and
// its case box decide the hit; a term that is not there is said in a box with OK and
// Cancel, and the dialog's settings are the next search's start.
TEST_F(ScriptWiringTest, CtrlFSearchesTheSourceWithTheSearchDialogsSettings) {
  WriteFile(Source(), "VOID MacMain() { INT Kunde; kunde = 1; }\r\n");
  const int code = Run({Source()}, [&](CMorvProgram& program) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
    morvui::CDVView* view = program.Sources().FindSource(Source());
    ASSERT_NE(view, nullptr);
    const QString text = view->toPlainText();
    struct Case {
      const char* term;
      bool case_sensitive;
      int selected;  // -1: nothing found
    };
    const Case cases[] = {
        {"kunde", true, static_cast<int>(text.indexOf("kunde ="))},
        {"kunde", false, static_cast<int>(text.indexOf("Kunde;"))},
        {"fehlt", false, -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.term);
      std::string initial;
      surface_.onDialog = [&](QDialog& dialog) {
        auto* term = dialog.findChild<QLineEdit*>("1217");
        auto* match_case = dialog.findChild<QCheckBox*>("1218");
        if (term == nullptr || match_case == nullptr) return false;
        initial = term->text().toStdString();
        term->setText(QString::fromLatin1(c.term));
        match_case->setChecked(c.case_sensitive);
        return true;
      };
      ScriptedMessageBoxes boxes;
      view->setFocus();
      view->moveCursor(QTextCursor::Start);
      QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
      ASSERT_EQ(surface_.dialogs.back(), "Suchen");
      if (c.selected >= 0) {
        EXPECT_EQ(view->textCursor().selectionStart(), c.selected);
        EXPECT_EQ(view->textCursor().selectedText(), text.mid(c.selected, 5));
        EXPECT_TRUE(view->FindNextAction()->isEnabled());
        EXPECT_TRUE(boxes.shown().empty());
      } else {
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Der Begriff <fehlt> wurde nicht gefunden !");
        EXPECT_EQ(boxes.shown()[0].style & 0x0F, kMbOkCancel);
        EXPECT_FALSE(view->FindNextAction()->isEnabled());
      }
      // Each search starts from the settings the last one left in the profile.
      if (&c != &cases[0]) {
        EXPECT_EQ(initial, "kunde");
      }
    }
  });
  EXPECT_EQ(code, 0);
}

TEST_F(ScriptWiringTest, SourcesNeedTheirTemplateAndAMissingOneIsReported) {
  const int code = Run({}, [&](CMorvProgram& program) {
    EXPECT_EQ(program.OpenDocumentFile(File("Makros/FEHLT.dvh")), nullptr);
    EXPECT_EQ(program.Sources().FindSource(File("Makros/FEHLT.dvh")), nullptr);
    EXPECT_TRUE(program.Frame()->Area().subWindowList().isEmpty());
    EXPECT_FALSE(program.Sources().SourceMenu()->menuAction()->isVisible());
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_NE(surface_.errors[0].find("FEHLT.dvh"), std::string::npos);
}

TEST_F(ScriptWiringTest, RunScriptRunsACompiledProgramOfTheListWithTheFrameAsHost) {
  WriteFile(Source(), "VOID MacMain() { PRINT GETCMDARG(1); }\r\nVOID Zweite() { }\r\n");
  WriteFile(File("MorvMac.txt"), morvscript::WriteScriptList({{"Kunden", "Makros/KUNDEN", "", "\"Kunden Liste\" 5"},
                                                               {"Fehlt", "Makros/KUNDEN", "Keine", ""}}));
  const auto answer = [](int row) {
    qvtwin::AnswerNextModal([row](QDialog& shown) {
      auto& dialog = dynamic_cast<morvui::CExecMacDlg&>(shown);
      qvtwin::FindControlAs<QListWidget>(&dialog, morvui::kIdScriptList)->setCurrentRow(row);
      qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
    });
  };
  const int code = Run({Source()}, [&](CMorvProgram& program) {
    morvui::CDVView* view = program.Sources().FindSource(Source());
    ASSERT_NE(view, nullptr);
    view->CompileAction()->trigger();
    ASSERT_TRUE(fs::exists(File("Makros/KUNDEN.DX")));

    QAction* run = program.Sources().RunScriptAction();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->shortcut(), QKeySequence("Ctrl+M"));
    EXPECT_EQ(program.Frame()->findChild<QMenu*>("MacroMenu")->actions().front(), run);
    answer(0);
    run->trigger();
    // Started without an error, the program leaves the list only by the frame's end
    // report (4155).
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return program.Sources().Scripts().Running().Count() == 0; },
                                        std::chrono::milliseconds(10000)));
    EXPECT_EQ(std::string(dvrun::GetCmdArg(1).View()), "Kunden Liste");
    EXPECT_EQ(std::string(dvrun::GetCmdArg(2).View()), "5");
    EXPECT_TRUE(surface_.errors.empty());

    answer(1);
    run->trigger();
    EXPECT_EQ(program.Sources().Scripts().Running().Count(), 0u);
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_EQ(surface_.errors[0], morvscript::kFunctionNotFound);
}

}  // namespace
}  // namespace morvprogtest
