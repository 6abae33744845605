// The error dialog from a worker thread: it runs on the GUI thread, shows the text with
// the error's text, its details show the system error of the constructing thread, and
// the worker goes on only after OK.
#include <gtest/gtest.h>

#include <QLabel>
#include <atomic>
#include <thread>

#include "../ui_test_support.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/ui/error_dialog.h"
#include "platform/base/last_error.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "platform/window/user_language.h"

namespace {

std::string LabelText(const QWidget* root, int id) {
  auto* label = qvtwin::FindControlAs<QLabel>(root, id);
  return label == nullptr ? "<none>" : qvtwin::FromQString(label->text());
}

TEST(ErrorDialog, AWorkersDialogRunsOnTheGuiThreadAndBlocksItUntilOk) {
  uitest::TestFrame frame;
  std::atomic<bool> worker_done{false};
  bool blocked_while_shown = false;
  bool owned_by_main = false;
  std::string shown_text, details_code, details_text;
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    shown_text = LabelText(&dialog, 1002);
    owned_by_main = dialog.parentWidget() == frame.Widget();
    qvtwin::AnswerNextModal([&](QDialog& details) {
      details_code = LabelText(&details, 1004);
      details_text = LabelText(&details, 1006);
      qvtwin::ClickControl(&details, qvtwin::kIdOk);
    });
    qvtwin::ClickControl(&dialog, 1003);
    blocked_while_shown = !worker_done.load();
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  std::thread worker([&] {
    platform::SetLastError(2);  // as a missing file leaves it
    ErrorDlg shown("Kann Datei nicht lesen: ", QVTError("KUNDEN.DAT fehlt", 3, 44));
    worker_done = true;
  });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return worker_done.load(); },
                                      std::chrono::seconds(20)));
  worker.join();
  EXPECT_TRUE(blocked_while_shown);
  EXPECT_TRUE(owned_by_main);
  EXPECT_EQ(shown_text, "Kann Datei nicht lesen: KUNDEN.DAT fehlt");
  EXPECT_EQ(details_code, "2");
  // The text in the user's language (German unless the environment names another).
  EXPECT_EQ(details_text, qvtwin::UserErrorText(2));
  EXPECT_FALSE(details_text.empty());
}

TEST(ErrorDialog, WithoutAMainWindowTheTextGoesToAMessageBox) {
  ScriptedMessageBoxes boxes({kIdOk});
  std::thread worker([] { ErrorDlg shown(QVTError("Tabelle defekt")); });
  worker.join();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Tabelle defekt");
  EXPECT_EQ(boxes.shown()[0].style, kMbIconStop);
}

}  // namespace
