// Lock waits: dialog 610 while another process holds the record, closing by itself when
// it is freed (the holder's name shows in dialog 603's test); the wait without a main window; the hidden abort ending the program; and
// dialog 603 with and without "Abbruch".
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <iostream>

#include "Qvtappl/ui/lock_wait.h"
#include "Qvtdb/files/lock_owner.h"
#include "Qvtdb/records/lfile.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/idle.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "ui_test_support.h"

namespace {

constexpr std::int64_t kLockedRecord = 512;

// A record file of the test, opened by its own handle.
std::unique_ptr<LFile> OpenLockFile(const std::string& path, bool create) {
  if (create) {
    std::unique_ptr<LFile> creator(new LFile);
    creator->LCreate(path.c_str(), 64, nullptr, 0);
  }
  std::unique_ptr<LFile> file(new LFile);
  file->LOpen(path.c_str(), 64, 0, 0);
  return file;
}

std::string DialogText(int dialog_id, int control_id) {
  qvtwin::Dialog* dialog = qvtwin::FindDialog(dialog_id);
  auto* label = dialog == nullptr ? nullptr : qvtwin::FindControlAs<QLabel>(dialog, control_id);
  return label == nullptr ? std::string() : qvtwin::FromQString(label->text());
}

}  // namespace

// args: record file. Holds the record until a line arrives on standard input.
QVT_TEST_CHILD(lock_holder) {
  std::unique_ptr<LFile> file = OpenLockFile(args.at(0), false);
  LockOwner owner("Station 2");
  if (file->Handle().FLock(kLockedRecord, &owner) != 0) return 2;
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  file->Handle().FUnlock(kLockedRecord, &owner);
  return 0;
}

// args: record file, "ctrl" or "alt". Waits for a record this process holds under
// another owner, and gives up with Ctrl+G (the character 7) or Alt+G (the mnemonic of the
// invisible button 1008, pressed through Qt's shortcut handling as a real key is).
QVT_TEST_CHILD(lock_wait_abort) {
  const bool alt = args.at(1) == "alt";
  std::unique_ptr<LFile> holder_file = OpenLockFile(args.at(0), true);
  LockOwner holder("Halter");
  if (holder_file->Handle().FLock(kLockedRecord, &holder) != 0) return 2;
  std::unique_ptr<LFile> file = OpenLockFile(args.at(0), false);
  LockOwner owner("Wartender");
  uitest::TestFrame frame;
  qvtwin::AnswerNextModal([](QDialog& dialog) {
    auto* label = qvtwin::FindControlAs<QLabel>(&dialog, 1002);
    std::printf("%s\n", label == nullptr ? "?" : qvtwin::FromQString(label->text()).c_str());
    std::fflush(stdout);
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  qvtwin::ScopedIdleHandler press_abort([alt](int) {
    qvtwin::Dialog* dialog = qvtwin::FindDialog(610);
    if (dialog == nullptr) return false;
    if (alt) {
      dialog->activateWindow();
      QTest::keyClick(dialog, Qt::Key_G, Qt::AltModifier);
    } else {
      QKeyEvent ctrl_g(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier, "\x07");
      QApplication::sendEvent(dialog, &ctrl_g);
    }
    return false;
  });
  LockWait(file.get(), kLockedRecord, &owner);
  return 0;  // not reached: the abort ends the process
}

namespace {

class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
  testsupport::TempDir dir_;
};

TEST_F(LockWaitTest, DialogNamesTheFileAndClosesWhenTheOtherProcessFreesTheRecord) {
  const std::string path = dir_.File("SPERRE.DAT");
  std::unique_ptr<LFile> file = OpenLockFile(path, true);
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto holder = platform::ChildProcess::Start(testsupport::ChildArgv("lock_holder", {path}),
                                              options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "locked");

  uitest::TestFrame frame;
  std::string shown_name;
  bool main_disabled = false;
  // Once the dialog names the file, the other process lets the record go. (Who holds a
  // record is known only for holders in this process, so the holder text stays empty.)
  qvtwin::ScopedIdleHandler release([&](int) {
    if (shown_name.empty() && !DialogText(610, 1007).empty()) {
      shown_name = DialogText(610, 1007);
      main_disabled = !frame.Widget()->isEnabled();
      EXPECT_TRUE(holder->WriteInput("frei\n"));
    }
    return false;
  });
  LockOwner owner("Station 1");
  EXPECT_EQ(LockWait(file.get(), kLockedRecord, &owner), 0);
  EXPECT_EQ(qvtwin::FindDialog(610), nullptr);
  EXPECT_TRUE(frame.Widget()->isEnabled());
  EXPECT_EQ(shown_name, path);
  EXPECT_TRUE(main_disabled);
  ASSERT_EQ(holder->Wait(platform::Milliseconds(20000)), platform::WaitResult::kSignalled);
  // The wait answered 0 because the lock is ours now.
  LockOwner other("Dritter");
  std::unique_ptr<LFile> second = OpenLockFile(path, false);
  EXPECT_EQ(second->Handle().FLock(kLockedRecord, &other), 1);
}

// A lock wait without a main window must not report the lock as held when it is not.
TEST_F(LockWaitTest, WithoutAMainWindowTheWaitEndsOnlyWithTheLockHeld) {
  const std::string path = dir_.File("OHNE.DAT");
  std::unique_ptr<LFile> holder_file = OpenLockFile(path, true);
  std::unique_ptr<LFile> file = OpenLockFile(path, false);
  LockOwner holder("Halter"), owner("Wartender");
  ASSERT_EQ(holder_file->Handle().FLock(kLockedRecord, &holder), 0);
  // The other station lets the record go once this one waits for it: the GUI thread's
  // first idle pass between the refused attempts.
  bool released = false;
  qvtwin::ScopedIdleHandler release([&](int) {
    if (!released) {
      released = true;
      holder_file->Handle().FUnlock(kLockedRecord, &holder);
    }
    return false;
  });
  EXPECT_EQ(LockWait(file.get(), kLockedRecord, &owner), 0);
  EXPECT_EQ(holder_file->Handle().FLock(kLockedRecord, &holder), 1);
}

TEST_F(LockWaitTest, HiddenAbortEndsTheProgramWithItsMessage) {
  for (const char* key : {"ctrl", "alt"}) {
    SCOPED_TRACE(key);
    platform::ProcessOptions options;
    options.pipe_output = true;
    auto child = platform::ChildProcess::Start(
        testsupport::ChildArgv("lock_wait_abort", {dir_.File(std::string("ABBRUCH-") + key + ".DAT"), key}),
        options);
    ASSERT_TRUE(child.has_value());
    std::string shown;
    ASSERT_TRUE(child->ReadOutputLine(&shown));
    EXPECT_EQ(shown, "Lockwait aborted!");
    ASSERT_EQ(child->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
    EXPECT_EQ(child->ExitCode(), 1);
  }
}

// Answers from a list, then 0 for ever.
class ScriptedLock : public LockTarget {
 public:
  explicit ScriptedLock(std::vector<int> results) : results_(std::move(results)) {}
  int TryLock() override {
    ++tries;
    if (results_.empty()) return 0;
    int result = results_.front();
    results_.erase(results_.begin());
    return result;
  }
  std::string Holder() override { return "Kasse 3"; }
  std::string Name() const override { return "KU"; }
  int tries = 0;

 private:
  std::vector<int> results_;
};

TEST_F(LockWaitTest, LoopLockDialogRetriesAndGivesUpOnlyWhenAllowed) {
  uitest::TestFrame frame;
  {
    // Not allowed to give up: "Abbruch" is disabled and Escape does nothing.
    CLoopLock loop;
    loop.SetLockInfo("Kunde 4711", 0, std::make_unique<ScriptedLock>(std::vector<int>{1, 1, 1}));
    bool abort_enabled = true;
    std::string message, holder;
    qvtwin::ScopedIdleHandler look([&](int) {
      if (qvtwin::Dialog* dialog = qvtwin::FindDialog(603)) {
        abort_enabled = dialog->Item(1000)->isEnabled();
        message = DialogText(603, 1001);
        if (!DialogText(603, 1012).empty()) holder = DialogText(603, 1012);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
        qvtwin::ClickControl(dialog, 1000);  // disabled: no effect
      }
      return false;
    });
    EXPECT_EQ(frame.RunModal(loop), 0);
    EXPECT_FALSE(abort_enabled);
    EXPECT_EQ(message, "Kunde 4711");
    EXPECT_EQ(holder, "durch Kasse 3");
    EXPECT_EQ(qvtwin::FindDialog(603), nullptr);
  }
  {
    // Allowed: "Abbruch" gives up with the last result. The dialog belongs to the window
    // the loop was given.
    uitest::TestFrame application_window(false);
    SetQVTMainWnd(&frame);
    CLoopLock loop(&application_window);
    QWidget* owner = nullptr;
    loop.SetLockInfo("Kunde 4712", 1, std::make_unique<ScriptedLock>(std::vector<int>(1000, 1)));
    qvtwin::ScopedIdleHandler give_up([&](int) {
      if (qvtwin::Dialog* dialog = qvtwin::FindDialog(603);
          dialog != nullptr && !DialogText(603, 1012).empty()) {
        owner = dialog->parentWidget();
        qvtwin::ClickControl(dialog, 1000);
      }
      return false;
    });
    EXPECT_EQ(frame.RunModal(loop), 1);
    EXPECT_EQ(owner, application_window.Widget());
    EXPECT_NE(owner, frame.Widget());
  }
}

}  // namespace
