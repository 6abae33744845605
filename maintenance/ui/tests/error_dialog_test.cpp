// The error window shows its text at once, built from a text, a prefix and an error, or
// an error alone, and keeps the error's class and code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "maintenance/ui/error_dialog.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "screenshot_folder.h"

namespace {

TEST(ErrorWindow, ShowsTheTextAndKeepsTheErrorsClassAndCode) {
  qvtwin::testing::EnsureGuiApplication();
  const QVTError error("Datei nicht gefunden", 3, 17);
  struct Case {
    std::function<qvtserv::ErrorDlg()> show;
    std::string text;
    int errorClass;
    int code;
  };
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

}  // namespace
