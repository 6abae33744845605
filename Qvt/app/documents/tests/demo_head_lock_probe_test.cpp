// The lock probe of the rule tests in the demo's installation (data in "Mandant0", forms
// in "Formular"), on local files and through a table server: a head locked by the main
// mask's lock loop is locked for the probe's process, and free again once let go.
#include <gtest/gtest.h>

#include <optional>

#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

class DemoHeadLockProbe : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  DemoHeadLockProbe() {
    doctest::StartTableMode(mode_, GetParam(), Folder());
    app_ = doctest::OpenInvoices();
  }
  std::optional<tabletest::TableModeSession> mode_;
  doctest::AppPtr app_;
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoHeadLockProbe,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoHeadLockProbe, SeesTheLoopLockOfTheHeadUntilItIsLetGo) {
  ASSERT_NE(app_, nullptr);
  doctest::StoreDirect(*app_, "0007", "3", {"A1"});
  QVTMask* head = app_->Files().MaskAt(1);
  EXPECT_FALSE(rulestest::LockedForOthers(Folder(), "0007"));
  for (int loopMode : {0, 1}) {
    SCOPED_TRACE(loopMode);
    head->Invalidate();
    *head->FieldLink("bknr") = "0007";
    ASSERT_EQ(head->Read(1, head->FieldLink("bknr"), 0), 0);
    ASSERT_EQ(head->LoopLock(loopMode), 0);
    EXPECT_TRUE(rulestest::LockedForOthers(Folder(), "0007"));
    ASSERT_EQ(head->UnLockCurrent(), 0);
    EXPECT_FALSE(rulestest::LockedForOthers(Folder(), "0007"));
  }
}

}  // namespace
