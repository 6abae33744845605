// The requests other threads make of the main frame run on the GUI thread, in the order
// they were made, and a frame that is gone by then ignores them; a task another thread
// hands over runs there while that thread waits, and its answer or error comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"
#include "../ui_test_support.h"

namespace {

using namespace std::chrono_literals;

// A frame that notes each request with the thread it ran on.
class RequestFrame : public uitest::TestFrame {
 public:
  explicit RequestFrame(std::vector<std::string>& log) : log_(log) {}

 protected:
  void ShowMessage(int kind, const char* text) override {
    Note("message " + std::to_string(kind) + " " + text);
  }
  void OnCloseRequest() override { Note("close"); }
  void OnChangeMandant() override { Note("mandant"); }

 private:
  void Note(const std::string& what) { log_.push_back(what + (qvtwin::IsGuiThread() ? "" : " off the GUI thread")); }
  std::vector<std::string>& log_;
};

// Waits until the GUI thread has served everything queued before this call.
void ServeQueued() {
  bool served = false;
  ASSERT_TRUE(qvtwin::PostToGuiThread([&] { served = true; }));
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return served; }, 10s));
}

TEST(CallBackFrame, RequestsOfOtherThreadsRunOnTheGuiThreadInTheirOrder) {
  std::vector<std::string> log;
  RequestFrame frame(log);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    frame.PostChangeMandant();
    frame.ShowMessageNow(-1, "Satz 3");  // waits for the GUI thread, which served the change first
    frame.PostCloseRequest();
    done = true;
  });
  // The GUI thread serves the worker while it waits for it.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, 10s));
  worker.join();
  ServeQueued();
  EXPECT_EQ(log, (std::vector<std::string>{"mandant", "message -1 Satz 3", "close"}));
}

TEST(CallBackFrame, AFrameGoneBeforeItsRequestIsServedIgnoresIt) {
  std::vector<std::string> log;
  auto frame = std::make_unique<RequestFrame>(log);
  frame->PostCloseRequest();
  frame->PostChangeMandant();
  frame.reset();
  ServeQueued();
  EXPECT_TRUE(log.empty());
}

// Notes the thread it ran on and the frame's modal runs meanwhile; throws when told to.
class ProbeTask final : public GuiModalTask {
 public:
  ProbeTask(const CallBackFrame& frame, int answer, bool fail = false) : frame_(frame), answer_(answer), fail_(fail) {}
  int RunOnGuiThread() override {
    onGuiThread = qvtwin::IsGuiThread();
    modalRuns = frame_.ModalCallBacks();
    if (fail_) throw QVTError("Fehler im Hauptfenster");
    return answer_;
  }
  bool onGuiThread = false;
  int modalRuns = -1;

 private:
  const CallBackFrame& frame_;
  int answer_;
  bool fail_;
};

TEST(CallBackFrame, AWorkersTaskRunsOnTheGuiThreadAndItsAnswerOrErrorComesBack) {
  std::vector<std::string> log;
  RequestFrame frame(log);
  ProbeTask modal(frame, 17), plain(frame, 4), failing(frame, 0, true);
  int modalAnswer = 0, plainAnswer = 0;
  std::string error;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    modalAnswer = frame.RunModal(modal);
    plainAnswer = frame.RunUncounted(plain);
    try {
      frame.RunModal(failing);
    } catch (const QVTError& raised) {
      error = raised.ErrorText().GetData();
    }
    done = true;
  });
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, 10s));
  worker.join();
  EXPECT_EQ(modalAnswer, 17);
  EXPECT_EQ(plainAnswer, 4);
  EXPECT_TRUE(modal.onGuiThread);
  EXPECT_TRUE(plain.onGuiThread);
  // A close of the program waits for a modal run, not for a plain one.
  EXPECT_EQ(modal.modalRuns, 1);
  EXPECT_EQ(plain.modalRuns, 0);
  EXPECT_EQ(error, "Fehler im Hauptfenster");
  EXPECT_EQ(frame.ModalCallBacks(), 0) << "the count falls again after an error";
  // On the GUI thread the task runs directly.
  ProbeTask here(frame, 5);
  EXPECT_EQ(frame.RunModal(here), 5);
  EXPECT_EQ(here.modalRuns, 1);
}

}  // namespace
