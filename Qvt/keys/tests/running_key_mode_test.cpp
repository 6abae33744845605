// Key mode on the window of a running application: the demo's document application
// opened as the program opens it, its key taken from the main mask's key description,
// the key's field drawn highlighted, and Tab and Shift+Tab pressed on the window stepping
// through the keys (a beep at either end of its single key).
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <chrono>
#include <cstring>

#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/window_keys.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/program/program_globals.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "testsupport/child_process.h"

namespace {

class RunningKeyModeTest : public framestest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    std::memcpy(levels_, g_levelgroup, sizeof levels_);
    std::strcpy(g_levelgroup, "9999999999");
    demo::WriteDemoInstallation(folder_.path());
    LoadKeyTable();
    InstallWindowKeys();
    filter_ = std::make_unique<ApplicationKeyFilter>();
  }
  void TearDown() override {
    filter_.reset();
    HostFixture::TearDown();
    SetWindowKeysFactory({});
    std::memcpy(g_levelgroup, levels_, sizeof levels_);
  }
  // The demo's document application in a window, opened as the program opens it.
  AppWindow* OpenDemo() {
    auto* running = new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
    running->Create(9, false);
    running->SetMode(QVTBaseApp::kModeDocument);
    if (!running->OpenApp("BK", false)) {
      running->CloseAll();
      running->Uses().Release();
      return nullptr;
    }
    running->Pages().Build();
    auto* app = new WindowApp(running);
    app->releaseOnClose = true;
    return Open(app);
  }
  // The device rectangle of the shown page's data item of the field.
  static QRect FieldRect(AppWindow& window, const char* field) {
    CPrintGroup* page = window.GetApp()->GetPage(window.GetApp()->GetCurrentPage());
    for (const auto& item : page->GetItemList())
      if (const auto* data = dynamic_cast<const CPrintData*>(item.get()); data != nullptr && data->Binding().GetReference() == field)
        return window.DeviceRect(item->Frame().GetBounds());
    return {};
  }
  // Whether the key-field tint shows at the field's right end (behind its short text).
  static bool Tinted(AppWindow& window, const char* field) {
    const QRect rect = FieldRect(window, field);
    const QImage image = window.ClientArea()->grab().toImage();
    const QColor pixel = image.pixelColor(rect.right() - 3, rect.center().y());
    return pixel.blue() > pixel.red() + 8;
  }

  testsupport::TempDir folder_;
  char levels_[sizeof g_levelgroup] = {};
  std::unique_ptr<ApplicationKeyFilter> filter_;
};

TEST_F(RunningKeyModeTest, TheDemosKeyFieldIsHighlightedAndTabStepsThroughTheKeys) {
  AppWindow* window = OpenDemo();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetApp()->Running(), nullptr);
  ASSERT_NE(window->KeyMode(), nullptr);
  ASSERT_FALSE(FieldRect(*window, "bknr").isEmpty());
  EXPECT_FALSE(Tinted(*window, "bknr"));

  window->StartKeyMode(1);
  ASSERT_TRUE(window->KeyMode()->IsKeyMode());
  EXPECT_TRUE(window->IsFieldHighlighted("bknr"));
  EXPECT_FALSE(window->IsFieldHighlighted("bkname"));
  EXPECT_TRUE(Tinted(*window, "bknr"));
  EXPECT_FALSE(Tinted(*window, "bkname"));

  int beeps = 0;
  auto previous = qvtwin::SetBeepHook([&] { ++beeps; });
  window->ClientArea()->setFocus();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return QApplication::focusWidget() == window->ClientArea(); },
                                      std::chrono::milliseconds(5000)));
  QTest::keyClick(window->ClientArea(), Qt::Key_Tab);      // no key after the only one
  QTest::keyClick(window->ClientArea(), Qt::Key_Backtab);  // none before it either
  qvtwin::SetBeepHook(previous);
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(window->KeyMode()->IsKeyMode());
  EXPECT_TRUE(window->IsFieldHighlighted("bknr"));
}

}  // namespace
