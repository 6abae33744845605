// A screen mask converted by the batch loop opens in the runtime program's application
// window (offscreen): its page with the fields of the descriptor, holding values.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "Morv/core/convert/batch_convert.h"
#include "Morv/core/convert/tests/samples.h"
#include "Morv/core/forms/morv_app_source.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_data.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/draw/recording_dc.h"
#include "testsupport/child_process.h"

namespace framestest {
namespace {

using ConvertedMaskWindow = HostFixture;

TEST_F(ConvertedMaskWindow, TheConvertedMaskOpensWithItsFields) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  // An output stream does not create folders, so this must come before the descriptor is written.
  std::filesystem::create_directories(folder.File("Convert"));
  const std::string descriptor = folder.File("Convert/BK00.DBD");
  std::ofstream(descriptor, std::ios::binary) << gfltest::SampleMask();
  {
    morvtest::RecordingUi ui;
    CMorvApp designer(ui);
    MorvApplicationSource applications;
    qvtdraw::RecordingDc measure;
    const std::atomic<bool> cancel{false};
    // BK00.DBD is saved as BK.ms in the folder Formular. Asserted, since the rest of the test
    // loads that file.
    ASSERT_EQ(ConvertFiles(designer, measure, {descriptor}, ConvertKind::kMasks, cancel).saved,
              std::vector<CString>{"BK.ms"});
  }
  ScriptedWindowApp* app = NewApp("Belege", ScriptedWindowApp::LoadMask(folder.File("Formular/BK.ms")));
  ASSERT_EQ(app->GetPageCount(), 1);
  // The value is set before the window opens, so the field already holds text when the page is
  // first shown.
  app->GetMask()->FindSymbol("zzbkname")->IsCPrintData()->GetValue().Assign("Meier");
  AppWindow* window = Open(app);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(app->GetCurrentPage(), 1);
  // The frame's bounds are in the mask's own units; DeviceRect turns them into window coordinates,
  // which can be compared with the client area.
  const QRect name = window->DeviceRect(app->GetMask()->FindSymbol("zzbkname")->Frame().GetBounds());
  EXPECT_FALSE(name.isEmpty());
  // An overlap is enough: the field may reach past the edge of the client area but must not lie
  // wholly outside it.
  EXPECT_TRUE(window->ClientArea()->rect().intersects(name));
}

}  // namespace
}  // namespace framestest
