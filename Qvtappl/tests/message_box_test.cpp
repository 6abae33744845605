// The message-box seam and the main-window registry: scripted replies in order, the
// default answers of a box nobody shows, and a destroyed main window never handed out.
#include <gtest/gtest.h>

#include <memory>

#include "Qvtappl/program/main_window.h"
#include "testsupport/scripted_message_boxes.h"

namespace {

TEST(MessageBox, ScriptedRepliesAnswerInOrderAndRecordTheBoxes) {
  ScriptedMessageBoxes boxes({kIdYes, kIdNo});
  EXPECT_EQ(QVTMessageBox("Löschen?", 36), kIdYes);
  EXPECT_EQ(QVTMessageBox("Wirklich?", 52), kIdNo);
  // The two replies are used up, so style 16 gets kIdOk and style 68 below gets kIdNo; both boxes
  // are still recorded, which makes shown() hold four entries while unexpected() counts two.
  EXPECT_EQ(QVTMessageBox("Fehler", 16), kIdOk);  // beyond the script
  EXPECT_EQ(QVTMessageBox("Noch einmal?", 68), kIdNo);
  const auto shown = boxes.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].text, "Wirklich?");
  EXPECT_EQ(shown[1].style, 52);
  EXPECT_EQ(boxes.unexpected(), 2);
}

TEST(MessageBox, ScriptsNestAndPutThePreviousHandlerBack) {
  ScriptedMessageBoxes outer({kIdYes});
  {
    ScriptedMessageBoxes inner({kIdNo});
    // The inner script answers and records this box. When its scope ends the outer one takes over
    // again, with kIdYes still unused and the later box alone in its list.
    EXPECT_EQ(QVTMessageBox("innen", 36), kIdNo);
  }
  EXPECT_EQ(QVTMessageBox("außen", 36), kIdYes);
  EXPECT_EQ(outer.shown().size(), 1u);
}

TEST(MessageBox, WithoutHandlerABoxAnswersAsClosed) {
  // Capturing has to start before the first box, because a box without a handler writes its text
  // to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(QVTMessageBox("Frage", 36), kIdNo);
  EXPECT_EQ(QVTMessageBox("Hinweis", 48), kIdOk);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Frage"), std::string::npos);
}

class FakeMainWindow : public CallMeBack {
 public:
  intptr_t Call(int code, void*, void*) override { return code; }
};

TEST(MainWindow, ADestroyedWindowIsNeverHandedOut) {
  auto window = std::make_unique<FakeMainWindow>();
  SetQVTMainWnd(window.get());
  ASSERT_EQ(GetQVTMainWnd(), window.get());
  EXPECT_EQ(GetQVTMainWnd()->Call(2051, nullptr, nullptr), 2051);
  // The raw pointer given to SetQVTMainWnd dangles from here on, so the registry itself has to
  // notice the destruction and answer null.
  window.reset();  // destroyed without unregistering
  EXPECT_EQ(GetQVTMainWnd(), nullptr);
  SetQVTMainWnd(nullptr);
}

}  // namespace
