// Application windows with their own keys, as a user drives them: the demo's document
// mask opens with the function keys of a record maintenance on its bar, PgDn and PgUp
// pressed in a window of three pages turn them, and a click on "SPEIC" reaches the
// application's worker as the command of F2.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>

#include "Qvt/app/app_seams.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/window_keys.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/keys.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace {

class WindowKeysTest : public framestest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadKeyTable();
    InstallWindowKeys();
    filter_ = std::make_unique<ApplicationKeyFilter>();
  }
  void TearDown() override {
    filter_.reset();
    HostFixture::TearDown();
    SetWindowKeysFactory({});
  }
  static std::string ButtonText(AppWindow& window, int number) {
    return qvtwin::FromQString(window.FKeys()->Button(number)->text());
  }
  static void FocusArea(AppWindow& window) {
    window.ClientArea()->setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return QApplication::focusWidget() == window.ClientArea(); },
                                        std::chrono::milliseconds(5000)));
  }

  std::unique_ptr<ApplicationKeyFilter> filter_;
};

TEST_F(WindowKeysTest, TheDemoMaskShowsTheKeysOfARecordMaintenance) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  ScriptedWindowApp* app = NewApp("Belege", ScriptedWindowApp::LoadMask(folder.File("Formular/BK.ms")));
  AppWindow* window = Open(app);
  ASSERT_NE(window->KeyRouting().Keys(), nullptr);
  ASSERT_NE(window->KeyMode(), nullptr);
  EXPECT_EQ(ButtonText(*window, 2), "F2-SPEIC   ");
  EXPECT_EQ(ButtonText(*window, 8), "F8-RECHN   ");
  EXPECT_EQ(ButtonText(*window, 9), "F9-DRUCK   ");
  EXPECT_FALSE(window->FKeys()->Button(1)->isEnabled());

  FocusArea(*window);
  window->FKeys()->Button(2)->click();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !app->ServedRequests().empty(); }, std::chrono::milliseconds(5000)));
  EXPECT_EQ(app->ServedRequests()[0].request, verwreq::kCommand);
  EXPECT_EQ(app->ServedRequests()[0].parameter, qvtwin::kVkF1 + 1);

  // A record maintenance that may not write has no "SPEIC".
  ScriptedWindowApp* viewer = NewApp("Nur lesen", framestest::MaskOfPages(1));
  viewer->editMode = false;
  AppWindow* second = Open(viewer);
  EXPECT_FALSE(second->FKeys()->Button(2)->isEnabled());
  EXPECT_EQ(ButtonText(*second, 8), "F8-RECHN   ");
}

TEST_F(WindowKeysTest, PageKeysTurnThePages) {
  ScriptedWindowApp* app = NewApp("Seiten", framestest::MaskOfPages(3));
  AppWindow* window = Open(app);
  EXPECT_EQ(app->GetCurrentPage(), 1);
  FocusArea(*window);
  QTest::keyClick(window->ClientArea(), Qt::Key_PageDown);
  EXPECT_EQ(app->GetCurrentPage(), 2);
  QTest::keyClick(window->ClientArea(), Qt::Key_PageDown);
  QTest::keyClick(window->ClientArea(), Qt::Key_PageDown);  // no fourth page
  EXPECT_EQ(app->GetCurrentPage(), 3);
  QTest::keyClick(window->ClientArea(), Qt::Key_PageUp);
  EXPECT_EQ(app->GetCurrentPage(), 2);
  EXPECT_EQ(ButtonText(*window, 9), "F9-DRUCK   ");  // the keys are built again for the page
}

}  // namespace
