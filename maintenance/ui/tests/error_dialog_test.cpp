// The error window shows its text at once, built from a text, a prefix and an error, or
// an error alone, and keeps the error's class and code; installed over a host's window it
// is where the library's error dialog shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Qvtappl/program/message_box.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/error_dialog.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "screenshot_folder.h"

namespace {

// Each error window is answered by a function armed with AnswerNextModal before the call that
// shows it, because that call comes back only once the window is closed. The armed function reads
// the fields while the window exists, copies them into locals and clicks OK; the checks on the
// copies follow. The second test adds a counting message-box handler, which tells whether an error
// went to a window over the host or to a message box, depending on whether an ErrorDialogOnWindow
// is alive.
TEST(ErrorWindow, ShowsTheTextAndKeepsTheErrorsClassAndCode) {
  qvtwin::testing::EnsureGuiApplication();
  const QVTError error("Datei nicht gefunden", 3, 17);
  struct Case {
    // A function, not a finished dialog: constructing an ErrorDlg shows it, so construction has to
    // wait until the loop has armed the answer.
    std::function<qvtserv::ErrorDlg()> show;
    std::string text;
    int errorClass;
    int code;
  };
  // A text alone carries class 0 and code 0. The prefix is joined as it stands, so "KD: " brings
  // its own separator.
  const std::vector<Case> cases = {
      {[] { return qvtserv::ErrorDlg("Abbruch der Aktualisierung"); }, "Abbruch der Aktualisierung", 0, 0},
      {[&] { return qvtserv::ErrorDlg("KD: ", error); }, "KD: Datei nicht gefunden", 3, 17},
      {[&] { return qvtserv::ErrorDlg(error); }, "Datei nicht gefunden", 3, 17},
  };
  bool first = true;
  for (const Case& c : cases) {
    std::string shown;
    qvtwin::AnswerNextModal([&shown, first](QDialog& dialog) {
      auto& window = static_cast<qvtwin::Dialog&>(dialog);
      EXPECT_EQ(window.TemplateId(), qvtserv::kErrorTemplate);
      EXPECT_EQ(window.windowTitle(), "Problem");
      shown = window.ItemText(qvtserv::kErrorTextField);
      // Saved for the first case alone, since all three would use the same picture name.
      if (first) servuitest::SaveScreenshot(window, "maintenance_dialog_145");
      qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
    });
    const qvtserv::ErrorDlg dialog = c.show();
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(dialog.Text(), c.text);
    EXPECT_EQ(dialog.ErrorClass(), c.errorClass);
    EXPECT_EQ(dialog.ErrorCode(), c.code);
    first = false;
  }
}

// Counts what reaches the message-box seam.
class BoxCount final : public MessageBoxHandler {
 public:
  BoxCount() { SetMessageBoxHandler(this); }
  // Unregisters before the object dies, so no later message box reaches a dead handler.
  ~BoxCount() override { SetMessageBoxHandler(nullptr); }
  int Show(const std::string& text, int, CallMeBack*) override {
    last = text;
    ++shown;
    return kIdOk;
  }
  std::string last;
  int shown = 0;
};

TEST(ErrorWindow, TheLibrarysErrorDialogShowsOverTheHostsWindowWhileInstalled) {
  qvtwin::testing::EnsureGuiApplication();
  BoxCount boxes;
  QWidget host;
  {
    // The inner block bounds the installation: its end returns error dialogs to the message box,
    // which the last three checks rely on.
    qvtserv::ErrorDialogOnWindow installed(&host);
    for (const auto& [errorClass, code] : std::vector<std::pair<int, int>>{{0, 0}, {3, 17}}) {
      std::string shown;
      // Starts as null, so a window that never appeared fails the parent check.
      QWidget* parent = nullptr;
      qvtwin::AnswerNextModal([&](QDialog& dialog) {
        auto& window = static_cast<qvtwin::Dialog&>(dialog);
        EXPECT_EQ(window.TemplateId(), qvtserv::kErrorTemplate);
        shown = window.ItemText(qvtserv::kErrorTextField);
        parent = dialog.parentWidget();
        qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
      });
      qvtserv::ShowErrorDialog("AFTERUPD.DX fehlerhaft", errorClass, code);
      EXPECT_EQ(shown, "AFTERUPD.DX fehlerhaft");
      EXPECT_EQ(parent, &host);
    }
  }
  EXPECT_EQ(boxes.shown, 0);
  qvtserv::ShowErrorDialog("ohne Fenster");  // without the window part: a message box
  EXPECT_EQ(boxes.shown, 1);
  EXPECT_EQ(boxes.last, "ohne Fenster");
}

}  // namespace
