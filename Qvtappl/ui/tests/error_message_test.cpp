// The message window of numbered messages: modal until OK, or modeless and gone by itself
// after 3 seconds; and the main frame showing messages by kind.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "Qvtappl/ui/error_message.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "ui_test_support.h"

namespace {

class ErrorMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

TEST_F(ErrorMessageTest, ModelessMessageClosesAndFreesItselfAfterThreeSeconds) {
  // Not deleted here: the window frees itself, and the QPointer turns null when that happens,
  // which is how the test sees it.
  QPointer<ErrorMessage> message = new ErrorMessage("Satz gespeichert", nullptr);
  message->Create();
  ASSERT_TRUE(message->isVisible());
  EXPECT_EQ(qvtwin::FromQString(qvtwin::FindControlAs<QLabel>(message, 1000)->text()),
            "Satz gespeichert");
  qvtwin::ClickControl(message, qvtwin::kIdOk);  // OK only hides it
  EXPECT_FALSE(message.isNull());
  EXPECT_FALSE(message->isVisible());
  // The 20 seconds are only an upper limit; the wait ends once the window is gone.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return message.isNull(); }, std::chrono::seconds(20)));
}

TEST_F(ErrorMessageTest, FrameShowsKindZeroModallyAndOtherKindsSelfClosing) {
  uitest::TestFrame frame(/*keep_messages=*/false);
  bool modal_seen = false;
  // Set up before the message is shown, because the call for kind 0 does not return until its
  // dialog is answered.
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    auto* box = dynamic_cast<qvtwin::Dialog*>(&dialog);
    modal_seen = box != nullptr && box->TemplateId() == 604;
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  frame.ShowMessageNow(0, "Bitte warten");
  EXPECT_TRUE(modal_seen);
  // No answer is prepared for kind 3: the call returns with the window still open.
  frame.ShowMessageNow(3, "Gleich fertig");
  QPointer<qvtwin::Dialog> window = qvtwin::FindDialog(604);
  // Without this check a window that never appeared would pass the wait below at once, its
  // QPointer being null from the start.
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window.isNull(); }, std::chrono::seconds(20)));
}

}  // namespace
