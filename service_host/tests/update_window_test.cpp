// A whole program update driven through the Service window under offscreen Qt: the
// window's "Programm-Update..." opens dialog 139, a folder is copied with "Kopieren" and
// "OK" stages the update and closes the window; the copier the window leaves as its
// reload command then runs with its window, and starts the second phase, which shows its
// windows too and ends after the after-update program.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/ui/tests/screenshot_folder.h"
#include "maintenance/ui/update_dialog.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "service_host/service_window.h"
#include "service_host/tests/update_run.h"

namespace {

// The reload command's words after the copier's name, as the host hands them on.
std::vector<std::string> CopierArguments(const std::string& reload) {
  const std::size_t blank = reload.find(' ');
  if (blank == std::string::npos) return {};
  return {reload.substr(blank + 1)};
}

TEST(UpdateFromTheServiceWindow, StagesCopiesAndChecksAcrossTheWindows) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  testsupport::TempDir media;
  servtest::StoreCustomers(servtest::SampleCustomers());
  install.WriteText("BIN/qvt", "alte Fassung");
  for (const ziptest::ZipMember& file : servicetest::UpdateFiles(install, media))
    servtest::WriteFileIn(media.path(), file.name, file.bytes);
  // This process must not count as a station that holds the application list open.
  CloseQVTAppFile();

  SetReload("SPAWNED");
  {
    service::ServiceWindow window;
    window.Widget()->show();
    std::string instruction;
    qvtwin::AnswerNextModal([&](QDialog& shown) {
      auto& dialog = static_cast<qvtwin::Dialog&>(shown);
      auto* source = qvtwin::FindControlAs<QLineEdit>(&shown, qvtserv::kUpdateSourceField);
      source->clear();
      QTest::keyClicks(source, QString::fromStdString(media.path()));
      qvtwin::ClickControl(&shown, qvtserv::kUpdateCopyButton);
      instruction = dialog.ItemText(qvtserv::kUpdateInstructionField);
      ASSERT_TRUE(dialog.Item(qvtwin::kIdOk)->isEnabled()) << instruction;
      qvtwin::ClickControl(&shown, qvtwin::kIdOk);
    });
    ASSERT_TRUE(qvtwin::ClickControl(window.Widget(), service::kButtonUpdate));
    EXPECT_TRUE(window.UpdateStaged()) << instruction;
    EXPECT_TRUE(window.CloseRequested()) << "the staged update asks the window to close";
    EXPECT_FALSE(install.Exists("QVTCONF")) << "locked until the second phase";
  }
  const std::string reload = GetReload();
  SetReload("");
  ASSERT_EQ(reload, "QVTCp.EXE /RL:SPAWNED");
  qvtserv::LeaveWork();  // the host has ended: the copier takes the update's mark over
  ld_shutdown();

  // The host starts the copier of its own folder once its window has closed.
  std::vector<std::string> copier{servicetest::BuiltProgram("qvtcp")};
  for (const std::string& word : CopierArguments(reload)) copier.push_back(word);
  const servicetest::ProcessRun run =
      servicetest::RunInFolder(install.Folder(), copier, servicetest::Display::kOffscreen);
  servicetest::ExpectUpdated(install, run);
  EXPECT_EQ(run.output.find("Reorg Phase"), std::string::npos) << "the check showed in its window";
}

}  // namespace
