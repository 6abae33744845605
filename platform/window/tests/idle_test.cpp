// Idle handlers inside modal loops, and command states applied at idle.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/idle.h"
#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

class IdleTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureGuiApplication(); }
};

TEST_F(IdleTest, IdleHandlersRunInsideAModalDialog) {
  // The dialog has no button and no test answer: only an idle step can end it.
  std::vector<int> counts;
  ScopedIdleHandler closer([&](int count) {
    counts.push_back(count);
    if (QDialog* dialog = ActiveModalDialog()) dialog->done(kIdOk);
    return count < 2;  // asks for two more steps
  });
  Dialog dialog(600, nullptr);
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  ASSERT_GE(counts.size(), 3u);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[2], 2);
}

// A macro step opens a modal dialog from idle work; the next steps and the command
// updates must run inside it, or the dialog would wait for a key that never comes.
TEST_F(IdleTest, IdleWorkGoesOnInsideADialogThatIdleWorkOpened) {
  int updates_in_dialog = 0;
  ScopedIdleHandler updates([&](int count) {
    if (count == 0 && ActiveModalDialog() != nullptr) ++updates_in_dialog;
    return false;
  });
  int step = 0;
  bool closed_by_step = false;
  ScopedIdleHandler macro([&](int) {
    if (step == 0) {
      ++step;
      Dialog dialog(600, nullptr);
      // A guard, not a wait: without nested idle work nothing else would end the dialog.
      QTimer::singleShot(10000, &dialog, [&] { dialog.done(kIdCancel); });
      closed_by_step = dialog.DoModal() == kIdOk;
    } else if (step == 1 && ActiveModalDialog() != nullptr) {
      ++step;
      ActiveModalDialog()->done(kIdOk);  // the next step presses the dialog's key
    }
    return false;
  });
  // The same handler called again at its own level does nothing.
  int plain_calls = 0;
  ScopedIdleHandler recursive([&](int count) {
    if (count == 0 && plain_calls == 0) {
      ++plain_calls;
      RunIdleHandlers();
    }
    return false;
  });
  ASSERT_TRUE(WaitOnGuiThread([&] { return step == 2 && ActiveModalDialog() == nullptr; },
                              std::chrono::seconds(20)));
  EXPECT_TRUE(closed_by_step);
  EXPECT_GE(updates_in_dialog, 1);
  EXPECT_GE(plain_calls, 1);
}

TEST_F(IdleTest, APumpingWaitInsideIdleWorkRunsIdleWork) {
  bool waited = false;
  int inner_steps = 0;
  bool in_wait = false;
  ScopedIdleHandler waiter([&](int) {
    if (waited) return false;
    waited = true;
    in_wait = true;
    for (int i = 0; i < 3; ++i) PumpMessagesAndIdle();  // as a lock wait pumps
    in_wait = false;
    return false;
  });
  ScopedIdleHandler inner([&](int count) {
    if (in_wait && count == 0) ++inner_steps;
    return false;
  });
  ASSERT_TRUE(WaitOnGuiThread([&] { return waited && !in_wait; }, std::chrono::seconds(20)));
  EXPECT_EQ(inner_steps, 3);
}

TEST_F(IdleTest, CommandMapEnablesChecksAndRoutesByNumber) {
  CommandMap commands;
  QAction open("Öffnen"), preview("Druckvorschau"), orphan("ohne Handler");
  preview.setCheckable(true);
  commands.AddAction(&open, 32771);
  commands.AddAction(&preview, 32775);
  commands.AddAction(&orphan, 32999);
  int opened = 0;
  bool preview_on = true, may_open = false;
  commands.OnCommand(32771, [&] { ++opened; });
  commands.OnUpdate(32771, [&](CommandState& state) { state.enabled = may_open; });
  commands.OnCommand(32775, [&] { preview_on = !preview_on; });
  commands.OnUpdate(32775, [&](CommandState& state) { state.checked = preview_on; });

  PumpMessagesAndIdle();
  EXPECT_FALSE(open.isEnabled());
  EXPECT_TRUE(preview.isChecked());
  EXPECT_FALSE(orphan.isEnabled());  // no handler: disabled
  EXPECT_FALSE(commands.Execute(32771));  // disabled commands do not run
  EXPECT_EQ(opened, 0);

  may_open = true;
  preview.trigger();
  PumpMessagesAndIdle();
  EXPECT_TRUE(open.isEnabled());
  EXPECT_FALSE(preview.isChecked());
  open.trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(CommandId(commands.Action(32775)), 32775);
}

}  // namespace
}  // namespace qvtwin
