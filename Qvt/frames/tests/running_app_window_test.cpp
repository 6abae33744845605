// The demo's document application as a running application (QVTApp) in its window: the
// screen mask "BK.ms" of the demo installation with a program of hooks, its own jobs in
// the main menu's job pop-ups, a script job of the menu served by its worker, hook 58 on
// opening and 59 on closing; kept as screenshots/running_app_window.png, its "&Listen"
// pop-up as screenshots/running_app_jobs_menu.png.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPointer>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/frames/job_menus.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/ui/window_message_box.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace framestest {
namespace {

// LOG lives as long as the loaded program and gathers one entry per call, so the string HookLog
// returns shows both which functions ran and in what order.
constexpr char kMaskProgram[] =
    "STRING LOG;\r\n"
    "INT bk@AfterOpen() { LOG = LOG + \"58,\"; RETURN 0; }\r\n"
    "INT bk@BeforeClose() { LOG = LOG + \"59,\"; RETURN 0; }\r\n"
    "INT Zaehle() { LOG = LOG + \"Z,\"; RETURN 0; }\r\n"
    "STRING HookLog() { RETURN LOG; }\r\n";

// The compiler keeps its error count and error file in global state. The count is cleared before
// and after, and the file is closed before a failure throws, so a failed compilation leaves
// nothing behind for the next one.
std::vector<std::uint8_t> Compile(const std::string& source) {
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("BK.DV", source, &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("the mask program does not compile");
  return image;
}

// The demo's screen mask with the hook program added, written back in its place.
void AddHooksToDemoMask(const std::string& path) {
  // The mask is read completely before the same path is truncated for writing. The hooks name
  // functions of the program whose compiled image is stored along with them.
  QVTPrintDoc mask;
  mask.SetDesignerDocument(true);
  LoadDocumentFile(mask, path.c_str());
  mask.Hooks().AddHook(DurvoHook(58, "bk@AfterOpen"));
  mask.Hooks().AddHook(DurvoHook(59, "bk@BeforeClose"));
  mask.Compilation().SetImage(Compile(kMaskProgram));
  mask.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    // The inner block ends the store's life before the image's data and size are read for writing
    // out.
    persistent_QVTMemFile store(image);
    mask.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

// Compares the whole text, so an ampersand in a menu text would have to be given too. Returns null
// when no action matches.
QAction* FindAction(QMenu& menu, const char* text) {
  for (QAction* action : menu.actions())
    if (action->text() == qvtwin::ToQString(text)) return action;
  return nullptr;
}

// Sets process-wide state for the demo and puts it back, so that tests running later in the same
// process find what they had before.
class RunningDemo : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    std::memcpy(levels_, g_levelgroup, sizeof levels_);
    // The ten digits and their terminator need 11 bytes, within the 12 that are saved and
    // restored.
    std::strcpy(g_levelgroup, "9999999999");
    cache_ = GetTableCache();
    SetTableCache(0);
  }
  void TearDown() override {
    // The base class comes first: it closes the windows and releases the applications before the
    // mask cache and the database map are cleared.
    HostFixture::TearDown();
    ClearQVTMaskCache();
    SetTableCache(cache_);
    ClearDBMap();
    TableFiles::ReloadVolumes();
    std::memcpy(g_levelgroup, levels_, sizeof levels_);
  }
  char levels_[12];
  std::int32_t cache_ = 0;
};

TEST_F(RunningDemo, TheDemoApplicationRunsInItsWindowWithItsOwnJobs) {
  testsupport::TempDir folder;
  WindowMessageBoxes boxes;
  demo::WriteDemoInstallation(folder.path());
  AddHooksToDemoMask(folder.File("Formular/BK.ms"));
  {
    AppRecordLink link;
    CString name = "Z\xE4hler";
    // The jobs must be registered before the application loads its menu jobs further down. Those
    // registered with 2 are later found under "&Listen", the one with 8 under "&Druck". "Fehlt"
    // names a function the mask program does not have, which provokes the message box checked
    // later.
    link.Register(2, "BK", "Zaehle", 12, name, "", "Maskenfunktion", 0, 0);
    name = "Fehlt";
    link.Register(2, "BK", "Fehlt", 12, name, "", "Maskenfunktion, die es nicht gibt", 0, 0);
    name = "Belegliste";
    link.Register(8, "BK", "LISTE", 7, name, "", "Druckjob", 0, 0);
  }

  // The shell's opening up to the window.
  auto* running = new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  running->SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  running->MenuJobs().Load("BK");
  running->Uses().AddRef();  // to read the hook log after the window has gone
  auto* app = new ScriptedWindowApp(running);
  // This application is not made by NewApp, so it is entered by hand for TearDown to release.
  apps.push_back(app);
  ASSERT_EQ(app->GetPageCount(), 1);

  host->resize(760, 420);
  AppWindow* window = Open(app);
  window->move(10, 10);
  dvrun::MacMacro* program = running->ScreenMask().Document()->GetMac();
  ASSERT_NE(program, nullptr);
  // Looked up once and used for every later reading of the log. The first reading already holds
  // "58,", so the opening hook ran while the window was being opened.
  const SAddr log = program->FindFunction("HookLog");
  EXPECT_STREQ(program->ExecAtS(log).GetData(), "58,");
  EXPECT_EQ(app->Calls(), std::vector<std::string>{"controls all"});  // message 4161

  QMenu* lists = FindMainMenuItem(*host->menuBar(), "&Listen");
  QMenu* prints = FindMainMenuItem(*host->menuBar(), "&Druck");
  ASSERT_NE(lists, nullptr);
  ASSERT_NE(prints, nullptr);
  QAction* counter = FindAction(*lists, "Z\xE4hler");
  ASSERT_NE(counter, nullptr);
  EXPECT_NE(FindAction(*prints, "Belegliste"), nullptr);
  const QImage shot = qvtwin::testing::SaveScreenshot(*host, "running_app_window");
  EXPECT_TRUE(qvtwin::testing::HasContent(shot));
  // popup returns at once instead of waiting for a choice, so the test has to wait until the menu
  // is visible before it takes the picture.
  lists->popup(host->mapToGlobal(QPoint(50, 20)));
  qvtwin::WaitOnGuiThread([&] { return lists->isVisible(); }, std::chrono::seconds(5));
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*lists, "running_app_jobs_menu")));
  lists->hide();

  // The menu job posts 4111 to the window, which asks the worker to call the function.
  ASSERT_TRUE(host->ExecuteCommand(qvtwin::CommandId(counter)));
  // The command returns before the worker has done the job. The condition is evaluated from left
  // to right: a worker must exist before its queue is asked, and the program is executed here only
  // once that queue is empty.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] { return running->Links().Worker() != nullptr && running->Links().Worker()->QueuedCount() == 0 &&
                   std::string(program->ExecAtS(log).GetData()) == "58,Z,"; },
      std::chrono::seconds(20)));

  // A worker's message box is shown on the GUI thread while the worker waits for it.
  std::string shownText;
  bool shownOnGuiThread = false;
  // The answer has to be arranged before the command is given: the worker's box stays open until
  // its OK button is clicked, and the worker waits for it meanwhile. The handler also notes the
  // text and the thread for the checks below.
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    shownOnGuiThread = qvtwin::IsGuiThread();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) shownText = box->text().toStdString();
    qvtwin::ClickControl(&dialog, kIdOk);
  });
  QAction* missing = FindAction(*lists, "Fehlt");
  ASSERT_NE(missing, nullptr);
  ASSERT_TRUE(host->ExecuteCommand(qvtwin::CommandId(missing)));
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] { return !shownText.empty() && running->Links().Worker()->QueuedCount() == 0; }, std::chrono::seconds(20)));
  EXPECT_EQ(shownText, "Makrofunktion \"Fehlt\" nicht gefunden");
  EXPECT_TRUE(shownOnGuiThread);

  // The window is destroyed some time after close is called, so its end is watched through a
  // QPointer. The closing hook then has added "59," to the log.
  QPointer<AppWindow> watched(window);
  window->close();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return watched.isNull(); }, std::chrono::seconds(20)));
  // The program can still be executed without its window because of the extra reference taken
  // before opening. The count of 1 shows that this reference is the last one, so neither running
  // nor program may be used after the release.
  EXPECT_STREQ(program->ExecAtS(log).GetData(), "58,Z,59,");
  EXPECT_EQ(running->Uses().UseCount(), 1);
  running->Uses().Release();
}

}  // namespace
}  // namespace framestest
