// The main frame's call-back service as threads meet it: tasks and codes marshalled to
// the GUI thread with their errors carried back, the end reports of script programs, the
// format bar's notifications and the project pane.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <stdexcept>
#include <thread>

#include "Morv/program/main_frame.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/host_codes.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace morvprog {
namespace {

// A GUI-thread task that throws what it is told to, else answers 5.
class Thrower : public GuiModalTask {
 public:
  enum Kind { kNone, kQvtError, kOther };
  explicit Thrower(Kind kind) : kind_(kind) {}
  int RunOnGuiThread() override {
    onGuiThread = qvtwin::IsGuiThread();
    if (kind_ == kQvtError) throw QVTError("x");
    if (kind_ == kOther) throw std::runtime_error("anders");
    return 5;
  }
  bool onGuiThread = false;

 private:
  Kind kind_;
};

class Script : public RunningScript {
 public:
  Script(const void* task, int& deleted) : task_(task), deleted_(deleted) {}
  ~Script() override { ++deleted_; }
  const void* Task() const override { return task_; }

 private:
  const void* task_;
  int& deleted_;
};

// Constructed before the frame: widgets need the application first.
struct GuiApplication {
  GuiApplication() { qvtwin::testing::EnsureGuiApplication(); }
};

class MainFrameTest : public ::testing::Test, private GuiApplication {
 protected:
  // Runs work on a worker thread while the GUI thread serves the frame.
  void OnWorker(const std::function<void()>& work) {
    bool done = false;
    std::thread worker([&] {
      work();
      qvtwin::PostToGuiThread([&done] { done = true; });
    });
    qvtwin::WaitOnGuiThread([&] { return done; });
    worker.join();
  }

  // Declared before the list: a script the test leaves in it counts its deletion here
  // when the fixture ends, after the test's own locals are gone.
  int deleted_[3] = {0, 0, 0};
  RunningScripts scripts_;
  CMorvMainFrame frame_{scripts_};
};

TEST_F(MainFrameTest, MarshalledWorkRunsOnTheGuiThreadAndItsErrorsComeBackNarrowed) {
  Thrower fine(Thrower::kNone);
  Thrower failing(Thrower::kQvtError);
  Thrower other(Thrower::kOther);
  int result = 0;
  std::string caught;
  int caughtInt = 0;
  OnWorker([&] {
    result = frame_.RunUncounted(fine);
    try {
      frame_.RunModal(failing);
    } catch (const QVTError& error) {
      caught = error.ErrorText().GetData();
    }
    try {
      frame_.RunUncounted(other);
    } catch (int value) {
      caughtInt = value;
    }
  });
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(fine.onGuiThread);
  EXPECT_EQ(caught, "x");
  EXPECT_EQ(caughtInt, 1);
  EXPECT_EQ(frame_.ModalCallBacks(), 0);
}

TEST_F(MainFrameTest, OnlyTheEndedScriptIsDeletedAndOnlyOnce) {
  int* deleted = deleted_;
  static const int tasks[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) scripts_.Add(std::make_unique<Script>(&tasks[i], deleted[i]));
  std::intptr_t first = -1;
  std::intptr_t second = -1;
  OnWorker([&] {
    first = frame_.Call(hostcode::kTaskEnded, const_cast<int*>(&tasks[1]), nullptr);
    second = frame_.Call(hostcode::kTaskEnded, const_cast<int*>(&tasks[1]), nullptr);
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(deleted[0] + deleted[2], 0);
  EXPECT_EQ(deleted[1], 1);
  EXPECT_EQ(scripts_.Count(), 2u);
}

TEST_F(MainFrameTest, OtherCodesAnswerTheirArgumentAndTheFrameItsWindow) {
  int value = 0;
  EXPECT_EQ(frame_.Call(9999, &value, nullptr), reinterpret_cast<std::intptr_t>(&value));
  EXPECT_EQ(frame_.Call(hostcode::kFrameWindow, nullptr, nullptr), static_cast<std::intptr_t>(frame_.Id()));
}

TEST_F(MainFrameTest, AFormatBarNotificationWithoutADocumentAnswersOne) {
  EXPECT_EQ(frame_.OnNotify(kFormatBarId, 7), 1);
  EXPECT_EQ(frame_.OnNotify(4711, 7), 0);
}

TEST_F(MainFrameTest, TheProjectPaneShowsTheTitleOrElseTheFileName) {
  frame_.UpdateProjectPane("", "VERSION.MPJ");
  EXPECT_EQ(frame_.PaneText(kPaneProject), "VERSION.MPJ");
  frame_.UpdateProjectPane("Lager", "VERSION.MPJ");
  EXPECT_EQ(frame_.PaneText(kPaneProject), "Lager");
  frame_.SetPaneText(morvui::kPaneMouse, "1,2");
  EXPECT_EQ(frame_.PaneText(morvui::kPaneMouse), "1,2");
}

}  // namespace
}  // namespace morvprog
