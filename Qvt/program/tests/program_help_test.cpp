// F1 in the runtime program, run in-process under offscreen Qt through QvtMain on the demo
// installation: the help opens the help page of the application the person works in, at
// the topic of the application's mode. In the invoices ("bk"): the key entry opens
// "HID_BASEABRUF", a new invoice's head the topic of the focused field (the demo's fields
// have none, so the program's contents), the invoice's lines, keyed in their own window,
// "HID_POSABRUF", and the key entry after the invoice was dropped "HID_BASEABRUF" again.
// Fault guarded: the mask window never told its application's mode, so F1 never reached
// the two topics of the modes. On a computer without a web browser "Hilfethemen" says
// why no help comes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

// A named namespace: the program tests build as one unit with other files' helpers.
namespace programhelp {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// Takes the help pages the program hands to the desktop, which would start a browser:
// QDesktopServices gives a scheme's addresses to a slot of a handler object, and the
// text browser's setSource is such a slot. The page itself is not loaded.
class HelpRequests final : public QTextBrowser {
 public:
  HelpRequests() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "setSource"); }
  ~HelpRequests() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  HelpRequests(const HelpRequests&) = delete;
  HelpRequests& operator=(const HelpRequests&) = delete;

  // F1 typed where the focus is; answers the help page's file name and topic
  // ("bk.htm#HID_POSABRUF"), empty when no help was asked for.
  std::string PressF1() {
    const std::size_t before = asked_.size();
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return "no focus";
    QTest::keyClick(focus, Qt::Key_F1);
    if (asked_.size() == before) return {};
    const QUrl& url = asked_.back();
    return url.fileName().toStdString() + "#" + url.fragment().toStdString();
  }

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType /*type*/) override { asked_.push_back(name); }

 private:
  std::vector<QUrl> asked_;
};

void AskForHelpInEachMode(CMainFrame& frame) {
  HelpRequests help;
  programtest::Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
  QVTVerw* verw = invoice.verw;
  AppWindow* window = invoice.window;
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  auto* customer = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(customer, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(window);
    number->setFocus();
    return number->hasFocus();
  }));

  // Key entry (mode 1).
  EXPECT_EQ(window->AppMode(), verwmode::kKeyEntry);
  EXPECT_EQ(window->GetHelpId(), 16385);
  EXPECT_EQ(help.PressF1(), "bk.htm#HID_BASEABRUF");

  // A new invoice's head (mode 4): the focused field's topic, none in the demo.
  QTest::keyClick(number, Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
  customer->setFocus();
  ASSERT_TRUE(WaitFor([&] { return customer->hasFocus(); }));
  EXPECT_EQ(window->GetHelpId(), 0);
  EXPECT_EQ(help.PressF1(), "QVT.htm#HID_CONTENTS");

  // The lines (mode 9), keyed in the line window, which has the focus.
  QTest::keyClicks(customer, "Meier");
  const int lineKey = programtest::ButtonOf(*window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitFor([&] {
    invoice.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return verw->State().Mode() == verwmode::kLines && invoice.lines != nullptr && invoice.lines->isVisible() &&
           invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
  ASSERT_TRUE(WaitFor([&] {
    invoice.lines->InPlaceEditor()->setFocus();
    return invoice.lines->InPlaceEditor()->hasFocus();
  }));
  EXPECT_EQ(window->GetHelpId(), 16388);
  EXPECT_EQ(help.PressF1(), "bk.htm#HID_POSABRUF");

  // Escape leaves the lines, Escape in the head drops the invoice ("Ja"): key entry again.
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  const auto drop = programtest::AnswerWhenShown<QMessageBox>(
      [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  QTest::keyClick(customer, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(window);
    number->setFocus();
    return number->hasFocus();
  }));
  EXPECT_EQ(help.PressF1(), "bk.htm#HID_BASEABRUF");
}

class ProgramHelp : public programtest::DemoProgramTest {};

TEST_F(ProgramHelp, F1OpensTheTopicOfTheApplicationsMode) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    AskForHelpInEachMode(frame);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
}

// The computer as one without a web browser: a search path with nothing in it and no
// browser named in the environment, while it lives.
class NoWebBrowser {
 public:
  NoWebBrowser() {
    for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("PATH", nowhere_.path().c_str(), 1);
  }
  ~NoWebBrowser() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  NoWebBrowser(const NoWebBrowser&) = delete;
  NoWebBrowser& operator=(const NoWebBrowser&) = delete;

 private:
  testsupport::TempDir nowhere_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// "Hilfethemen" on a computer without a web browser tells the person why no help comes,
// instead of only writing to standard error.
TEST_F(ProgramHelp, WithoutAWebBrowserTheHelpSaysWhyItDoesNotCome) {
  std::string shown;
  programtest::ProgramRun run;
  {
    const NoWebBrowser none;
    run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&shown](CMainFrame& frame) {
      const auto answer = programtest::AnswerWhenShown<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->text().toStdString();
        box->accept();
      });
      QAction* topics = programtest::MenuEntry(frame, QStringLiteral("&?"), QStringLiteral("&Hilfethemen"));
      EXPECT_NE(topics, nullptr);
      if (topics != nullptr) topics->trigger();
      EXPECT_TRUE(WaitFor([&shown] { return !shown.empty(); })) << "no message";
      frame.close();
    });
  }
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
  EXPECT_NE(shown.find("kann nicht angezeigt werden: auf diesem Computer ist kein Webbrowser eingerichtet"),
            std::string::npos)
      << shown;
}

}  // namespace programhelp
