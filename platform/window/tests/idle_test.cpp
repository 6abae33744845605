// Idle handlers inside modal loops, and command states applied at idle.
#include <gtest/gtest.h>

#include <QAction>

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
