// Two stations on one customer: station A, a runtime program in a process of its own,
// changes the customer and holds its record; station B, the program in this process,
// asks to change it too. B waits in the lock-wait window ("Datensatzsperre") on its GUI
// thread, first gives up with "Abbruch" and keeps its window, then waits again until A
// saves, and goes on with A's change. Neither program ends over the wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace stationtest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;

bool StationWaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// One station's customer window, driven as a person drives it.
class CustomerStation {
 public:
  explicit CustomerStation(CMainFrame& frame) : frame_(frame) {}
  ~CustomerStation() {
    if (verw_ != nullptr) {
      verw_->State().SetChanged(false);
      verw_->Closing().SetConfirmed(true);
    }
  }

  // Opens "Kunden" from the navigation pane; false when it does not come up.
  bool Open() {
    if (frame_.Navi() == nullptr) frame_.ExecuteCommand(mainframe::kCmdViewNavi);
    if (frame_.Navi() == nullptr) return false;
    auto& tree = frame_.Navi()->Tree();
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) frame_.runEntry(*tree.EntryToRun(tree.topLevelItem(i)));
    if (!StationWaitFor([&] {
          for (QMdiSubWindow* sub : frame_.Area().subWindowList())
            if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found->isVisible()) window_ = found;
          return window_ != nullptr;
        }))
      return false;
    verw_ = dynamic_cast<QVTVerw*>(window_->GetApp()->Running());
    auto* controls = dynamic_cast<WindowPageControls*>(window_->Controls());
    if (verw_ == nullptr || controls == nullptr) return false;
    number_ = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdnr"));
    name_ = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdname"));
    return number_ != nullptr && name_ != nullptr &&
           StationWaitFor([&] { return verw_->State().Mode() == verwmode::kKeyEntry; }) && Idle();
  }
  bool Idle() { return StationWaitFor([&] { return window_->GetPendingCount() == 0; }); }
  // Clicks the function-key button whose label holds label.
  bool Click(const char* label) {
    if (!Idle()) return false;
    for (int number = 1; number <= 10; ++number) {
      if (qvtwin::FromQString(window_->FKeys()->Button(number)->text()).find(label) == std::string::npos) continue;
      QTest::mouseClick(window_->FKeys()->Button(number), Qt::LeftButton);
      return true;
    }
    return false;
  }
  bool TypeNumber(const char* text) {
    if (!Idle() || !StationWaitFor([&] {
          frame_.activateWindow();
          frame_.Area().setActiveSubWindow(window_);
          number_->setFocus();
          return number_->hasFocus();
        }))
      return false;
    number_->selectAll();
    QTest::keyClicks(number_, text);
    if (!Idle()) return false;
    QTest::keyClick(number_, Qt::Key_Return);
    return true;
  }
  bool TypeName(const char* text) {
    if (!Idle()) return false;
    QApplication::processEvents();
    name_->setFocus();
    name_->selectAll();
    QTest::keyClicks(name_, text);
    return true;
  }
  std::string Name() const {
    std::string text = qvtwin::FromQString(name_->text());
    text.erase(0, text.find_first_not_of(' '));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  bool InMode(int mode, int recordState) {
    return StationWaitFor([&] { return verw_->State().Mode() == mode && verw_->Record().status == recordState; }) &&
           Idle();
  }
  AppWindow* Window() const { return window_; }

 private:
  CMainFrame& frame_;
  AppWindow* window_ = nullptr;
  QVTVerw* verw_ = nullptr;
  QVTFieldEdit* number_ = nullptr;
  QVTFieldEdit* name_ = nullptr;
};

// Runs the program on the installation folder, logs on as "demo" and hands the frame to
// use once it is up; closes the frame after it. Answers the program's exit code.
int RunStation(const std::string& folder, const std::function<void(CMainFrame&)>& use) {
  return programtest::RunAsDemo("/D:" + folder, [&](CMainFrame& frame) {
           use(frame);
           frame.close();
         }).exitCode;
}

// The lock-wait window of a mask's lock loop, when it is shown.
QDialog* LockWaitWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget);
        dialog != nullptr && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Datensatzsperre"))
      return dialog;
  return nullptr;
}

// Does step once in the lock-wait window as soon as it is up, and answers when the window
// has gone again; false when it never came or stayed.
bool WhileLockWindowIsUp(const std::function<void(QDialog&)>& step) {
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QDialog* wait = LockWaitWindow();
    if (done || wait == nullptr) return;
    done = true;
    step(*wait);
  });
  poll.start(20);
  return StationWaitFor([&] { return done && LockWaitWindow() == nullptr; });
}

QString WindowTexts(QDialog& dialog) {
  QString texts;
  for (QLabel* label : dialog.findChildren<QLabel*>()) texts += label->text() + QLatin1Char('\n');
  return texts;
}

// Station A. args: installation folder. Enters customer 305 "Meier", changes it and says
// "changing" while it holds the record; at the input line "save" names it "Schulz",
// saves and says "saved"; ends at the end of its input.
QVT_TEST_CHILD(customer_station) {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  bool done = false;
  const int code = RunStation(args.at(0), [&](CMainFrame& frame) {
    CustomerStation station(frame);
    if (!station.Open() || !station.TypeNumber("305") || !station.InMode(verwmode::kKeyEntry, 1) ||
        !station.Click("ERFA.") || !station.InMode(verwmode::kDataEntry, 1) || !station.TypeName("Meier") ||
        !station.Click("SPEIC") || !station.InMode(verwmode::kKeyEntry, 2) || !station.Click("ND.") ||
        !station.InMode(verwmode::kDataEntry, 2))
      return;
    std::cout << "changing" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "save") return;
    if (!station.TypeName("Schulz") || !station.Click("SPEIC") || !station.InMode(verwmode::kKeyEntry, 2)) return;
    std::cout << "saved" << std::endl;
    while (std::getline(std::cin, line)) {
    }
    done = true;
  });
  return done ? code : 2;
}

class ProgramTwoStations : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
  }
  void TearDown() override {
    if (!stationA_) return;
    stationA_->CloseInput();
    EXPECT_EQ(stationA_->Wait(platform::Milliseconds(30000)), platform::WaitResult::kSignalled);
    EXPECT_EQ(stationA_->ExitCode(), 0);
  }
  // Starts station A and waits until it holds customer 305.
  void StartStationA() {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    stationA_ = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv("customer_station", {installation_.Folder()})), options);
    ASSERT_TRUE(stationA_.has_value());
    std::string line;
    ASSERT_TRUE(stationA_->ReadOutputLine(&line));
    ASSERT_EQ(line, "changing");
  }
  programtest::DemoInstallation installation_;
  std::optional<platform::ChildProcess> stationA_;
};

TEST_F(ProgramTwoStations, BWaitsInTheLockWindowGivesUpOnceThenGoesOnWithAsChange) {
  ASSERT_NO_FATAL_FAILURE(StartStationA());
  bool used = false;
  const int code = RunStation(installation_.Folder(), [&](CMainFrame& frame) {
    used = true;
    CustomerStation station(frame);
    ASSERT_TRUE(station.Open());
    ASSERT_TRUE(station.TypeNumber("305"));
    ASSERT_TRUE(station.InMode(verwmode::kKeyEntry, 2));
    EXPECT_EQ(station.Name(), "Meier");

    // A holds the record: B waits in the window on its GUI thread, then gives up. The
    // window runs an event loop of its own, so the steps in it come from a timer.
    QString texts;
    bool cancelEnabled = false;
    ASSERT_TRUE(station.Click("ND."));
    ASSERT_TRUE(WhileLockWindowIsUp([&](QDialog& wait) {
      texts = WindowTexts(wait);
      QPushButton* cancel = wait.findChild<QPushButton*>();
      cancelEnabled = cancel != nullptr && cancel->isEnabled();
      if (cancel != nullptr) cancel->click();
    }));
    EXPECT_TRUE(texts.contains(QStringLiteral("ist gesperrt"))) << qvtwin::FromQString(texts);
    EXPECT_TRUE(cancelEnabled);
    ASSERT_TRUE(station.InMode(verwmode::kKeyEntry, 2));
    EXPECT_TRUE(frame.Area().subWindowList().contains(station.Window()));

    // Again, and this time A saves while B waits: B goes on with A's change.
    ASSERT_TRUE(station.Click("ND."));
    ASSERT_TRUE(WhileLockWindowIsUp([&](QDialog&) { ASSERT_TRUE(stationA_->WriteInput("save\n")); }));
    std::string line;
    ASSERT_TRUE(stationA_->ReadOutputLine(&line));
    EXPECT_EQ(line, "saved");
    ASSERT_TRUE(station.InMode(verwmode::kDataEntry, 2));
    QApplication::processEvents();
    EXPECT_EQ(station.Name(), "Schulz");
  });
  EXPECT_TRUE(used);
  EXPECT_EQ(code, 0);
}

}  // namespace stationtest
