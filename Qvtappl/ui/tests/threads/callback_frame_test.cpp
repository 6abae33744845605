// The requests other threads make of the main frame run on the GUI thread, in the order
// they were made, and a frame that is gone by then ignores them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
