// A message box asked for by a worker thread runs on the GUI thread and answers the
// worker.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Qvtappl/ui/window_message_box.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "../ui_test_support.h"

namespace {

TEST(WindowMessageBox, AWorkersBoxRunsOnTheGuiThread) {
  uitest::TestFrame frame;
  WindowMessageBoxes boxes;
  qvtwin::AnswerNextModal([](QDialog& dialog) { qvtwin::ClickControl(&dialog, 7); });
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = QVTMessageBox("Beenden?", 36); });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return answer.load() != 0; }, std::chrono::seconds(20)));
  worker.join();
  EXPECT_EQ(answer.load(), 7);
}

}  // namespace
