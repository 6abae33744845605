// The progress window of a record run under offscreen Qt: its cancel button, the Escape
// key and its close box each abort a started run, which then ends with 4115 and closes
// through 4128; the window's height follows "Trefferanzeige Report" and shows the key
// texts with it (screenshots of both).
#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Qvt/qvt_app.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/progress_window.h"
#include "Qvt/reports/tests/endless_loop.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace runtest {
namespace {

class Events {
 public:
  void Add(const std::string& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(e);
  }
  std::vector<std::string> Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  bool Has(const std::string& e) const {
    for (const std::string& x : Entries())
      if (x == e) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

class WindowRun : public QVTLoopControlWnd {
 public:
  explicit WindowRun(Events& events) : events_(events) {}
  void OnLoopAborted() override {
    events_.Add("4115");
    QVTLoopControlWnd::OnLoopAborted();
  }
  void OnLoopFinished() override {
    events_.Add("4119");
    QVTLoopControlWnd::OnLoopFinished();
  }
  void OnCloseRun() override {
    events_.Add("4128");
    QVTLoopControlWnd::OnCloseRun();
  }

 private:
  Events& events_;
};

class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    SetRunServices(&services);
  }
  void TearDown() override {
    // A loop ending may still ask the GUI thread for something: wait serving it.
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, std::chrono::seconds(30)));
    SetRunServices(nullptr);
  }
  WindowRunServices services;
  CQVTApp program;
  Events events;
};

TEST_F(ProgressWindowTest, ButtonEscapeAndCloseBoxEachAbortAStartedRun) {
  enum Way { kButton, kEscape, kCloseBox };
  for (Way way : {kButton, kEscape, kCloseBox}) {
    SCOPED_TRACE(way);
    Events local;
    auto* run = new WindowRun(local);
    auto* loop = new EndlessLoop;
    run->SetJobName("Kundenliste");
    run->SetLoop(loop);
    loop->SetRunObject(QVTLoopControlWnd::Share(run));
    ASSERT_EQ(run->CreateProgressWindow(nullptr), 1);
    QDialog* dialog = ProgressDialog(run->View());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kundenliste"));
    run->StartLoopThread();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return run->Started() && loop->reads > 2; }));
    switch (way) {
      case kButton:
        qvtwin::FindControlAs<QPushButton>(dialog, kControlCancel)->click();
        break;
      case kEscape: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
        break;
      }
      case kCloseBox:
        dialog->close();
        break;
    }
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return local.Has("4128"); }));
    EXPECT_EQ(local.Entries(), (std::vector<std::string>{"4115", "4128"}));
    // A loop ending may still ask the GUI thread for something: wait serving it.
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, std::chrono::seconds(30)));
  }
}

TEST_F(ProgressWindowTest, TheRunsWarningSoundIsTheWindowLayersBeep) {
  int beeps = 0;
  const auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
  RunBeep();
  std::thread([] { RunBeep(); }).join();  // a loop thread sounds it, too
  qvtwin::SetBeepHook(previous);
  EXPECT_EQ(beeps, 2);
}

TEST_F(ProgressWindowTest, HitTextsShowWithTheSettingAndTheWindowGrowsForThem) {
  int heights[2] = {0, 0};
  for (int hits : {0, 1}) {
    program.Settings().showHits = hits;
    auto* run = new WindowRun(events);
    run->SetProgram(&program);
    run->SetJobName("Artikelliste");
    ASSERT_EQ(run->CreateProgressWindow(nullptr), 1);
    QDialog* dialog = ProgressDialog(run->View());
    run->SetReadText("000123");
    run->SetFoundText("000120");
    auto* read = qvtwin::FindControlAs<QLineEdit>(dialog, kControlReadText);
    ASSERT_NE(read, nullptr);
    if (hits != 0) {
      ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return read->text() == QStringLiteral("000123"); }));
      EXPECT_EQ(qvtwin::FindControlAs<QLineEdit>(dialog, kControlFoundText)->text(), QStringLiteral("000120"));
    }
    heights[hits] = dialog->height();
    const QImage image = qvtwin::testing::SaveScreenshot(*dialog, hits != 0 ? "progress_hits" : "progress_compact");
    EXPECT_TRUE(qvtwin::testing::HasContent(image));
    // Without a loop the run closes at once.
    run->OnCloseRun();
  }
  EXPECT_LT(heights[0], heights[1]);
}

}  // namespace
}  // namespace runtest
