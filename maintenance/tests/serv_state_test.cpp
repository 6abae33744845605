// Tests of the library's process-wide state: the reload command, and the fatal exit that
// shows its text (in the error dialog when the host installed one), asks the host's main
// window to close and ends the process with 1.
#include "maintenance/serv_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Qvtappl/program/main_window.h"
#include "maintenance/qvtserv.h"

namespace {

TEST(ServState, ReloadCommandIsEmptyUntilSet) {
  EXPECT_STREQ(GetReload(), "");
  SetReload("QVTCp.EXE /RL:SPAWNED");
  EXPECT_STREQ(GetReload(), "QVTCp.EXE /RL:SPAWNED");
  SetReload("");
  EXPECT_STREQ(GetReload(), "");
}

// Reports on the standard error stream what the library asked of it.
class ClosingWindow final : public CallMeBack, public qvtserv::HostWindowClose {
 public:
  intptr_t Call(int, void*, void*) override { return 0; }
  void CloseForError() override { std::fprintf(stderr, "window asked to close\n"); }
  void CloseForUpdate() override { std::fprintf(stderr, "update asked the window to close\n"); }
};

TEST(ServStateDeathTest, ErrorExitClosesTheMainWindowAndEndsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ClosingWindow window;
  SetQVTMainWnd(&window);
  EXPECT_EXIT(ErrorExit("Tabelle zerstoert"), ::testing::ExitedWithCode(1),
              "Tabelle zerstoert(.|\n)*window asked to close");
  EXPECT_EXIT(ErrorExit(QVTError("Fehler 7")), ::testing::ExitedWithCode(1), "Fehler 7");
  SetQVTMainWnd(nullptr);
}

// Reports on the standard error stream what the error dialog was given.
class ReportingErrorDialog final : public qvtserv::ErrorDialogDisplay {
 public:
  void Show(const std::string& text, int errorClass, int errorCode) override {
    std::fprintf(stderr, "dialog 145: %s %d %d\n", text.c_str(), errorClass, errorCode);
  }
};

TEST(ServStateDeathTest, ErrorExitShowsTheErrorDialogBeforeTheWindowCloses) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ClosingWindow window;
  ReportingErrorDialog dialog;
  SetQVTMainWnd(&window);
  qvtserv::ErrorDialogDisplay* previous = qvtserv::SetErrorDialogDisplay(&dialog);
  EXPECT_EXIT(ErrorExit(QVTError("Fehler 7", 3, 17)), ::testing::ExitedWithCode(1),
              "dialog 145: Fehler 7 3 17(.|\n)*window asked to close");
  EXPECT_EXIT(ErrorExit("Tabelle zerstoert"), ::testing::ExitedWithCode(1), "dialog 145: Tabelle zerstoert 0 0");
  qvtserv::SetErrorDialogDisplay(previous);
  SetQVTMainWnd(nullptr);
}

}  // namespace
