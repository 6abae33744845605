// The demo's document application in its window, as a person sees it: the screen mask
// "BK.ms" of the demo installation, shown for a scripted application, with its tabs and
// a rubber-band selection, kept as screenshots/app_window.png.
#include <gtest/gtest.h>

#include <QMdiArea>

#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_data.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace framestest {
namespace {

using DemoScreenshot = HostFixture;

TEST_F(DemoScreenshot, TheDemoMaskWithTabsAndASelection) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  ScriptedWindowApp* app = NewApp("Belege", ScriptedWindowApp::LoadMask(folder.File("Formular/BK.ms")));
  ASSERT_EQ(app->GetPageCount(), 1);
  const std::pair<const char*, const char*> values[] = {
      {"zzbknr", "10042"}, {"zzbkname", "Meier & S\xF6hne"}, {"zzbksumme", "1250,00"}};
  for (const auto& [symbol, value] : values) app->GetMask()->FindSymbol(symbol)->IsCPrintData()->GetValue().Assign(value);
  app->tabJobs = {{.subJob = 1, .name = "Belege"}, {.subJob = 2, .name = "Positionen"}};
  app->extraTabs = {{.subJob = 4, .name = "Notizen"}};

  host->resize(760, 420);
  AppWindow* window = Open(app);
  window->move(10, 10);
  EXPECT_EQ(window->Tabs()->count(), 3);
  EXPECT_EQ(window->JobTabs().Kind(), 3);

  CPrintGroup* page = app->GetPage(1);
  const QRect number = window->DeviceRect(app->GetMask()->FindSymbol("zzbknr")->Frame().GetBounds());
  const QRect name = window->DeviceRect(app->GetMask()->FindSymbol("zzbkname")->Frame().GetBounds());
  ASSERT_NE(page, nullptr);
  const QImage before = window->ClientArea()->grab().toImage();
  Drag(*window, number.topLeft() - QPoint(4, 4), name.bottomRight() + QPoint(2, 2));
  EXPECT_EQ(window->Selection().Items().size(), 2u);  // the editable fields, not their labels
  const QImage after = window->ClientArea()->grab().toImage();
  EXPECT_NE(before.pixel(number.center()), after.pixel(number.center()));

  const QImage shot = qvtwin::testing::SaveScreenshot(*host, "app_window");
  EXPECT_TRUE(qvtwin::testing::HasContent(shot));
}

}  // namespace
}  // namespace framestest
