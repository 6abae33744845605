// A person works with the application window of the demo's customers in the runtime
// program, run in-process under offscreen Qt through QvtMain: the window shows the
// application's function tabs, the menu greys what has nothing to act on, the person keys
// a customer's number and the window shows the customer; "&Drucken..." prints the
// customer's sheet to its PDF file, "Seitenansicht" shows it in "Druckvorschau", which
// closes again; the window goes with "Schließen", and the program ends on SIGTERM with the
// script debugger open. (The key editor, which opens from a document's lines, is the lines'
// test's.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "debugger/entry_points.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/pdf_text.h"

namespace appwindowtest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// The command's menu entry as the person sees it when the menu opens.
bool MenuEntryEnabled(CMainFrame& frame, int command) {
  QAction* action = mainframe::FindMenuCommand(*frame.menuBar(), command);
  if (action == nullptr) return false;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr && top->menu()->actions().contains(action)) emit top->menu()->aboutToShow();
  return action->isEnabled();
}

// The application windows of the area: the key editor's or the others.
AppWindow* FindAppWindow(CMainFrame& frame, bool keyEditor) {
  for (QMdiSubWindow* sub : frame.Area().subWindowList()) {
    auto* window = dynamic_cast<AppWindow*>(sub);
    if (window != nullptr && window->isVisible() && window->GetApp() != nullptr &&
        window->GetApp()->IsKeyEditor() == keyEditor)
      return window;
  }
  return nullptr;
}

using programtest::Shown;
using testsupport::HavePdfToText;
using testsupport::PdfText;

constexpr int kCmdPrintSetup = 57606;  // "Drucker&einrichtung..."

// Runs a command from its menu entry, as a person's click does.
void ClickMenuEntry(CMainFrame& frame, int command) {
  QAction* action = mainframe::FindMenuCommand(*frame.menuBar(), command);
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(MenuEntryEnabled(frame, command));
  action->trigger();
}

// "Drucker&einrichtung..." chooses a PDF file instead of a printer (the test machine has
// none), outside the user's folder as the dialog's own default is; "&Drucken..." prints
// the customer shown into it; "Seitenansicht" shows the sheet
// in "Druckvorschau", which closes again.
void PrintTheCustomer(CMainFrame& frame, AppWindow& window, const std::filesystem::path& userFolder) {
  namespace fs = std::filesystem;
  const fs::path pdf = userFolder.parent_path() / "KUNDENBLATT.PDF";
  fs::remove(pdf);
  bool chosen = false;
  const auto answer = programtest::AnswerWhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Druckereinrichtung"));
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers != nullptr && file != nullptr) {
      printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
      file->setText(QString::fromStdString(pdf.string()));
      chosen = true;
    }
    dialog->accept();
  });
  ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(frame, kCmdPrintSetup));
  ASSERT_TRUE(chosen) << "the set-up dialog offers no PDF file";
  frame.Area().setActiveSubWindow(&window);
  ASSERT_TRUE(WaitFor([&] { return frame.ActiveAppWindow() == &window; }));
  ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(frame, kCmdPrint));
  std::string text;
  std::string box;  // a message the print shows instead
  ASSERT_TRUE(WaitFor([&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      for (QLabel* label : dialog->findChildren<QLabel*>()) box += label->text().toStdString();
      dialog->accept();
    }
    text = fs::exists(pdf) ? PdfText(pdf) : std::string();
    return !box.empty() || text.find("Ulm") != std::string::npos;
  })) << "the sheet's file holds: " << text;
  EXPECT_EQ(box, "") << "the print showed a message";
  EXPECT_NE(text.find("Kundenblatt"), std::string::npos) << text;
  EXPECT_NE(text.find("4711"), std::string::npos) << text;
  EXPECT_NE(text.find("Meier"), std::string::npos) << text;
  EXPECT_EQ(programtest::FindSubWindow<QVTPrintView>(frame), nullptr) << "no preview was asked for";

  // The person goes back into the customers' window, which the dialog had left.
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(&window);
    window.setFocus();
    return window.GetPendingCount() == 0 && MenuEntryEnabled(frame, kCmdPrintPreview);
  }));
  ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(frame, kCmdPrintPreview));
  QPointer<QVTPrintView> view;
  ASSERT_TRUE(WaitFor([&] {
    view = programtest::FindSubWindow<QVTPrintView>(frame);
    return !view.isNull() && view->isVisible() && view->CurrentPage() == 1;
  }));
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Kundenblatt"));
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_customer_preview"));
  view->close();
  ASSERT_TRUE(WaitFor([&] { return view.isNull() || !view->isVisible(); }));
  ASSERT_TRUE(WaitFor([&] { return window.GetPendingCount() == 0; }));
}

// A customer of the demo's table, as an earlier session left it.
void WriteCustomer(const char* number, const char* name, const char* town) {
  QVTMask customers(0, nullptr);
  customers.Open("KD", "", false);
  customers.Invalidate();
  *customers.FieldLink("kdnr") = number;
  *customers.FieldLink("kdname") = name;
  *customers.FieldLink("kdort") = town;
  customers.Write();
}

void UseTheCustomerWindow(CMainFrame& frame, const std::filesystem::path& userFolder) {
  programtest::ProblemDialogs problems;
  WriteCustomer("4711", "Meier", "Ulm");
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  QTreeWidgetItem* customers = nullptr;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) customers = tree.topLevelItem(i);
  ASSERT_NE(customers, nullptr);

  // Nothing open: nothing to print, close or preview, no macro to cancel.
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdPrint));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdClose));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdPrintPreview));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdCancelMacro));

  frame.runEntry(*tree.EntryToRun(customers));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = FindAppWindow(frame, false)) != nullptr; }));
  QPointer<AppWindow> customerWindow(window);
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0; }));

  // The function tabs are the application's jobs: the maintenance and the customer list.
  QVTTabWnd* tabs = window->Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("&0-Verwaltung"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("&5-Kundenliste"));
  EXPECT_EQ(window->JobTabs().Kind(), 1);

  // The maintenance in key entry may print, preview and close.
  frame.Area().setActiveSubWindow(window);
  EXPECT_TRUE(MenuEntryEnabled(frame, kCmdPrint));
  EXPECT_TRUE(MenuEntryEnabled(frame, kCmdClose));

  // The person keys the customer's number: the window shows the customer.
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdnr"));
  ASSERT_NE(number, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(window);
    number->setFocus();
    return number->hasFocus();
  }));
  QTest::keyClicks(number, "4711");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 2 && window->GetPendingCount() == 0; }));
  QApplication::processEvents();
  auto* name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdname"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(Shown(*name), "Meier");
  ASSERT_NO_FATAL_FAILURE(PrintTheCustomer(frame, *window, userFolder));

  // The tab of the customer list restarts the maintenance with its function: the
  // customer shown goes, key entry starts again; the first tab goes back to the
  // maintenance's own kind.
  ASSERT_TRUE(WaitFor([&] { return tabs->isEnabled() && window->GetPendingCount() == 0; }));
  tabs->setCurrentIndex(1);
  ASSERT_TRUE(WaitFor([&] {
    QApplication::processEvents();
    return verw->Record().status == 0 && window->GetPendingCount() == 0 && Shown(*name).empty();
  }));
  EXPECT_EQ(window->JobTabs().Current(), 5);
  // The customer list is the customers' function 5: the maintenance reads its parameter
  // record without a word to the user.
  EXPECT_TRUE(problems.texts.empty()) << problems.texts.front();
  EXPECT_EQ(verw->Parameters().DocumentFunctionName(5), "Kundenliste");
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_function_tab"));
  tabs->setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return verw->Mode() == 1 && window->GetPendingCount() == 0; }));
  EXPECT_EQ(window->JobTabs().Current(), 0);

  // "Schließen" closes the customers.
  frame.Area().setActiveSubWindow(window);
  ASSERT_TRUE(WaitFor([&] { return frame.ActiveAppWindow() == window; }));
  frame.ExecuteCommand(kCmdClose);
  ASSERT_TRUE(WaitFor([&] { return customerWindow.isNull(); }));
}

class ProgramAppWindow : public programtest::DemoProgramTest {};

TEST_F(ProgramAppWindow, TabsGreyingPrintPreviewCloseAndSigtermWithTheDebuggerOpen) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
  bool terminated = false;
  const auto start = std::chrono::steady_clock::now();
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    UseTheCustomerWindow(frame, std::filesystem::path(installation_.Folder()) / "Mandant0");
    // The debugger's window is open when the session ends the program.
    StartDebug(0);
    EXPECT_NE(GetDebug(), nullptr);
    terminated = true;
    ::raise(SIGTERM);
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
  EXPECT_TRUE(terminated);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
  EXPECT_EQ(GetDebug(), nullptr);
}

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The customers without their record sheet (the entry of sub-job 33 taken out of the
// application list): "&Drucken..." and "Seitenansicht" say so in a box instead of doing
// nothing.
void PrintWithoutRecordForm(CMainFrame& frame) {
  {
    QVTMask entries(0, nullptr);
    entries.Open("AA", "", false);
    entries.Invalidate();
    int result = entries.Read(1, static_cast<const void*>(nullptr), 0, true);
    while (result == 0 && !(Trimmed(entries.FieldLink("aaapp")->GetData()) == "KD" &&
                            Trimmed(entries.FieldLink("aasubjob")->GetData()) == "33"))
      result = entries.ReadNext();
    ASSERT_EQ(result, 0) << "the record sheet's entry";
    ASSERT_EQ(entries.Delete(), 0);
  }
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) frame.runEntry(*tree.EntryToRun(tree.topLevelItem(i)));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = FindAppWindow(frame, false)) != nullptr; }));
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0; }));
  for (const int command : {kCmdPrint, kCmdPrintPreview}) {
    SCOPED_TRACE(command);
    // The person goes back into the window, which the box had left.
    ASSERT_TRUE(WaitFor([&] {
      frame.activateWindow();
      frame.Area().setActiveSubWindow(window);
      window->setFocus();
      return window->GetPendingCount() == 0 && MenuEntryEnabled(frame, command);
    }));
    QString text;
    const auto answer = programtest::AnswerWhenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      box->accept();
    });
    ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(frame, command));
    ASSERT_TRUE(WaitFor([&] { return !text.isEmpty() && window->GetPendingCount() == 0; }));
    EXPECT_EQ(text, QString::fromUtf8("Kein Formular für diese Funktion vorhanden"));
    EXPECT_EQ(programtest::FindSubWindow<QVTPrintView>(frame), nullptr);
  }
}

TEST_F(ProgramAppWindow, APrintWithoutARecordFormSaysSo) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    PrintWithoutRecordForm(frame);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
}

}  // namespace appwindowtest
