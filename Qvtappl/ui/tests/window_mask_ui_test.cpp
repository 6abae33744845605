// The window program's services of masks install themselves for their lifetime and make
// the lock loop's wait dialog.
#include <gtest/gtest.h>

#include "Qvtappl/ui/lock_wait.h"
#include "Qvtappl/ui/window_mask_ui.h"
#include "Qvtdb/tables/qvtfile.h"

TEST(WindowMaskUi, InstallsItselfAndMakesTheLockLoopDialog) {
  MaskUi* before = GetMaskUi();
  {
    WindowMaskUi ui;
    EXPECT_EQ(GetMaskUi(), &ui);
    QVTFile table;
    std::unique_ptr<GuiModalTask> dialog = ui.CreateLockDialog(nullptr, " Kunden :  K1  ist gesperrt ! ", 1, &table);
    EXPECT_NE(dynamic_cast<CLoopLock*>(dialog.get()), nullptr);
  }
  EXPECT_EQ(GetMaskUi(), before);
}
