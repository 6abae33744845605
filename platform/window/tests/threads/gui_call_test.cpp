// Calls from worker threads into the GUI thread: results, errors that keep their class and
// values, calls that nest while a modal dialog runs, and posted messages.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/processes/serving_wait.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"
#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

// An error with values beside its text, to see that nothing is sliced on the way back.
struct CodedError : std::runtime_error {
  CodedError(const std::string& text, int error_class, int code)
      : std::runtime_error(text), error_class(error_class), code(code) {}
  int error_class;
  int code;
};

// Answers message 1 with wparam * 2 and its thread check, message 2 by throwing an error
// coded with wparam, message 3 by running a modal dialog and then throwing.
class Echo : public MessageTarget {
 public:
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t w, std::intptr_t) override {
    if (!IsGuiThread()) throw std::logic_error("handler off the GUI thread");
    if (message == 1) return static_cast<std::intptr_t>(w * 2);
    if (message == 2) throw CodedError("Fehler " + std::to_string(w), 7, static_cast<int>(w));
    if (message == 3) {
      Dialog dialog(600, nullptr);
      dialog.DoModal();
      throw CodedError("nach Dialog", 8, static_cast<int>(w));
    }
    posted += static_cast<int>(w);
    return 0;
  }
  int posted = 0;
};

class GuiCallTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  static void EnsureGuiApplication() { testing::EnsureGuiApplication(); }
};

template <typename F>
std::thread StartWorker(std::atomic<bool>& done, F body) {
  return std::thread([&done, body] {
    body();
    done = true;
  });
}

TEST_F(GuiCallTest, WorkerSendRunsOnGuiThreadAndRethrowsTheSameError) {
  Echo echo;
  std::atomic<bool> done{false};
  std::intptr_t answer = 0;
  int caught_class = 0, caught_code = 0;
  std::string caught_text;
  std::thread worker = StartWorker(done, [&] {
    answer = SendMessage(echo.Id(), 1, 21, 0);
    try {
      SendMessage(echo.Id(), 2, 5, 0);
    } catch (const CodedError& e) {
      caught_text = e.what();
      caught_class = e.error_class;
      caught_code = e.code;
    }
  });
  ASSERT_TRUE(WaitOnGuiThread([&] { return done.load(); }, std::chrono::seconds(20)));
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(caught_text, "Fehler 5");
  EXPECT_EQ(caught_class, 7);
  EXPECT_EQ(caught_code, 5);

  // On the GUI thread the send is a direct call; a gone window answers 0.
  EXPECT_EQ(SendMessage(echo.Id(), 1, 4, 0), 8);
  EXPECT_EQ(SendMessage(987654, 1, 4, 0), 0);
}

TEST_F(GuiCallTest, NestedSendsDuringAModalDialogKeepTheirErrorsApart) {
  Echo echo;
  std::atomic<bool> first_done{false}, second_done{false};
  bool first_blocked_meanwhile = false;
  int first_code = 0, second_code = 0;
  std::thread second;
  // Runs inside the first call's dialog: a second worker's call fails on its own while
  // the first caller still waits, then the dialog is closed.
  AnswerNextModal([&](QDialog& dialog) {
    second = StartWorker(second_done, [&] {
      try {
        SendMessage(echo.Id(), 2, 2, 0);
      } catch (const CodedError& e) {
        second_code = e.code;
      }
    });
    WaitOnGuiThread([&] { return second_done.load(); }, std::chrono::seconds(20));
    first_blocked_meanwhile = !first_done.load();
    dialog.done(1);
  });
  std::thread first = StartWorker(first_done, [&] {
    try {
      SendMessage(echo.Id(), 3, 1, 0);  // opens the dialog, throws code 1 after it
    } catch (const CodedError& e) {
      first_code = e.code;
    }
  });
  ASSERT_TRUE(WaitOnGuiThread([&] { return first_done.load(); }, std::chrono::seconds(20)));
  first.join();
  second.join();
  EXPECT_TRUE(first_blocked_meanwhile);
  EXPECT_EQ(second_code, 2);
  EXPECT_EQ(first_code, 1);
}

TEST_F(GuiCallTest, PostedMessagesArriveInOrderAndGoneWindowsDropThem) {
  auto echo = std::make_unique<Echo>();
  WindowId id = echo->Id();
  std::atomic<bool> done{false};
  std::thread worker = StartWorker(done, [id] {
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(PostMessage(id, 4, static_cast<std::uintptr_t>(i), 0));
  });
  worker.join();
  ASSERT_TRUE(WaitOnGuiThread([&] { return echo->posted == 55; }, std::chrono::seconds(20)));
  EXPECT_TRUE(IsWindow(id));
  EXPECT_TRUE(PostMessage(id, 4, 1, 0));
  echo.reset();
  EXPECT_FALSE(IsWindow(id));
  PumpMessagesAndIdle();  // the queued message finds no window and is dropped
}

}  // namespace
}  // namespace qvtwin

namespace qvtwin {
namespace {

// A wait of code without windows on the GUI thread keeps serving: a worker's call to the
// GUI thread is answered while the GUI thread waits for that worker's event.
TEST_F(GuiCallTest, ServingWaitOnTheGuiThreadServesCallsMeanwhile) {
  InstallGuiWaiter();
  Echo echo;
  platform::Event finished(platform::EventMode::kAutoReset);
  std::intptr_t answer = 0;
  std::thread worker([&] {
    answer = SendMessage(echo.Id(), 1, 50, 0);  // needs the GUI thread
    finished.Set();
  });
  EXPECT_EQ(platform::WaitServing(finished, std::chrono::seconds(20)),
            platform::WaitResult::kSignalled);
  worker.join();
  EXPECT_EQ(answer, 100);
  EXPECT_FALSE(finished.IsSet());  // the signal was taken
  EXPECT_EQ(platform::WaitServing(finished, std::chrono::milliseconds(30)),
            platform::WaitResult::kTimedOut);
  platform::SetServingWaiterForThisThread(nullptr);
}

}  // namespace
}  // namespace qvtwin
