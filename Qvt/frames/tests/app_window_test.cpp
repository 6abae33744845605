// The mask window in the test host frame under offscreen Qt: pages with their scroll bar,
// tabs by Alt+digit, the clipboard on a rubber-band selection, key commands, the job
// menus with their commands, message 4111 and the close protocol with the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>
#include <thread>
#include <chrono>

#include "Qvt/app/app_seams.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/frames/job_menus.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/page_controls_seam.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_data.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace framestest {
namespace {

using namespace std::chrono_literals;

// The centre of a field of the shown page in client-area pixels.
QPoint FieldCentre(AppWindow& window, int n) {
  WindowApp* app = window.GetApp();
  CPrintGroup* page = app->GetPage(app->GetCurrentPage());
  return window.DeviceRect(page->GetItemList()[static_cast<std::size_t>(n)]->Frame().GetBounds()).center();
}

AppRecord Job(const char* name, int subJob = 0, int key = 0) {
  AppRecord job;
  job.name = name;
  job.subJob = subJob;
  job.shortcutId = key;
  return job;
}

class Beeps {
 public:
  Beeps() { qvtwin::SetBeepHook([this] { ++count; }); }
  ~Beeps() { qvtwin::SetBeepHook(nullptr); }
  int count = 0;
};

using AppWindowTest = HostFixture;

TEST_F(AppWindowTest, OnePageHasNoScrollBarAndThreePagesTurnWithIt) {
  AppWindow* single = Open(NewApp("Eine", MaskOfPages(1)));
  EXPECT_EQ(single->PageScrollBar(), nullptr);

  AppWindow* window = Open(NewApp("Drei", MaskOfPages(3)));
  QScrollBar* bar = window->PageScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 3);
  EXPECT_EQ(bar->pageStep(), 1);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 1);

  Beeps beeps;
  window->OnKeyCommand(0x21, shellcmd::kPageUp);  // no page before the first: a beep
  EXPECT_EQ(beeps.count, 1);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 1);
  // The page turned to gives its first editable field's control the focus.
  CPrintData* turnedTo = window->GetApp()->GetPage(2)->GetItemList()[1]->IsCPrintData();
  ASSERT_NE(turnedTo, nullptr);
  RecordingControl turnedToControl;
  turnedTo->Link().SetBoundControl(&turnedToControl);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 2);
  EXPECT_EQ(bar->value(), 2);
  EXPECT_EQ(window->FocusControl(), &turnedToControl);
  EXPECT_EQ(turnedToControl.calls, (std::vector<std::string>{"TakeFocus"}));
  window->OnKeyCommand(0x22, shellcmd::kPageDown);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 3);
  window->NextPage();  // no page after the last: a beep
  EXPECT_EQ(beeps.count, 2);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 3);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 2);
  EXPECT_EQ(bar->value(), 2);
  window->GotoPageOf(9, nullptr);  // no such page and none after it: the one before it
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 3);

  // A worker asks for a page through the window's link; the window shows it on the GUI
  // thread while the worker waits.
  std::thread worker([&] { window->ShowPage(1); });
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->GetApp()->GetCurrentPage() == 1; }, 10s));
  worker.join();
  EXPECT_EQ(bar->value(), 1);

  // Going to the page of a field shows it and focuses that field, or else the page's
  // first editable one.
  turnedToControl.calls.clear();
  window->GotoPageOf(2, nullptr);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 2);
  EXPECT_EQ(window->FocusControl(), &turnedToControl);
  EXPECT_EQ(turnedToControl.calls, (std::vector<std::string>{"TakeFocus"}));
  RecordingControl field;
  window->GotoPageOf(1, &field);
  EXPECT_EQ(window->GetApp()->GetCurrentPage(), 1);
  EXPECT_EQ(window->FocusControl(), &field);
  EXPECT_EQ(field.calls, (std::vector<std::string>{"TakeFocus"}));
  window->SetFocusControl(nullptr);
  turnedTo->Link().SetBoundControl(nullptr);
}

TEST_F(AppWindowTest, AltDigitSelectsOnlyATabThatCarriesTheDigit) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  app->tabJobs = {Job("Kunden", 1), Job("Adressen", 2)};
  AppWindow* window = Open(app);
  EXPECT_EQ(window->JobTabs().Kind(), 1);
  EXPECT_EQ(window->Tabs()->count(), 2);

  EXPECT_FALSE(window->OnMenuChar(3));  // left to the frame
  QKeyEvent alt3(QEvent::KeyPress, Qt::Key_3, Qt::AltModifier);
  QApplication::sendEvent(window, &alt3);
  EXPECT_TRUE(app->Calls().empty());

  QKeyEvent alt2(QEvent::KeyPress, Qt::Key_2, Qt::AltModifier);
  QApplication::sendEvent(window, &alt2);
  EXPECT_TRUE(alt2.isAccepted());
  EXPECT_EQ(window->Tabs()->GetCurTabNumber(), 2);
  EXPECT_EQ(window->JobTabs().Current(), 2);
  EXPECT_EQ(app->Calls(), (std::vector<std::string>{"tab 3 2"}));
  window->Tabs()->setCurrentIndex(0);  // a click on the first tab
  EXPECT_EQ(app->Calls().back(), "tab 1 0");
}

TEST_F(AppWindowTest, CopyWithoutSelectionAsksTheFocusControl) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  RecordingControl focus;
  window->SetFocusControl(&focus);
  QGuiApplication::clipboard()->setText("vorher");
  window->Selection().Copy();
  EXPECT_EQ(focus.calls, (std::vector<std::string>{"Copy"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher");
  window->SetFocusControl(nullptr);
}

TEST_F(AppWindowTest, ARubberBandSelectsFieldsForCopyAndATwoLinePasteFillsTwo) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  std::vector<RecordingControl*> fields = AttachControls(*window);
  ASSERT_EQ(fields.size(), 3u);
  fields[0]->text = "Meier";
  fields[1]->text = "Hamburg";
  fields[2]->text = "040";

  // From left of the label down past the third field: the label is not editable.
  const QPoint start(2, FieldCentre(*window, 1).y() - 30);
  Drag(*window, start, FieldCentre(*window, 3) + QPoint(0, 2));
  ASSERT_EQ(window->Selection().Items().size(), 3u);
  EXPECT_TRUE(window->Selection().CanPaste());

  window->Selection().Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Meier\r\nHamburg\r\n040");

  QGuiApplication::clipboard()->setText("Schulze\r\nBremen");
  window->Selection().Paste();
  EXPECT_EQ(fields[0]->text, "Schulze");
  EXPECT_EQ(fields[1]->text, "Bremen");
  EXPECT_EQ(fields[2]->text, "040");
  EXPECT_EQ(static_cast<ScriptedWindowApp*>(window->GetApp())->changes, 2);

  // A click on a field clears the selection and starts no band.
  QTest::mouseClick(window->ClientArea(), Qt::LeftButton, Qt::NoModifier, FieldCentre(*window, 2));
  EXPECT_TRUE(window->Selection().Items().empty());
  EXPECT_EQ(fields[0]->calls.back(), "Select");
}

TEST_F(AppWindowTest, KeyCommandsGoToTheFocusControlAndTheWorker) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(2));
  std::atomic<int> served = 0;
  app->onRequest = [&](int, int, std::intptr_t) { ++served; };
  AppWindow* window = Open(app);
  RecordingControl focus;
  window->SetFocusControl(&focus);

  EXPECT_EQ(qvtwin::SendMessage(window->Id(), kMsgKeyCommand, 0, 0), 1);  // vk 0: focus
  EXPECT_EQ(focus.calls, (std::vector<std::string>{"TakeFocus"}));
  window->OnKeyCommand(0x71, 136);
  EXPECT_EQ(focus.calls.back(), "Store");
  window->OnKeyCommand(0x75, shellcmd::kEscape);
  EXPECT_EQ(focus.calls.size(), 2u);  // 117 goes to the worker only
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return served == 2; }, 10s));
  const auto requests = app->ServedRequests();
  EXPECT_EQ(requests[0].request, verwreq::kCommand);
  EXPECT_EQ(requests[0].parameter, 0x71);
  EXPECT_EQ(requests[1].parameter, 0x75);

  // A typed number the field refuses: the reason is shown, the field takes the focus
  // again, and nothing goes to the worker, Escape but excepted.
  focus.refusal = "Das Feld nimmt nur ganze Zahlen auf.";
  focus.calls.clear();
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(window->OnKeyCommand(0x0D, 113), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Das Feld nimmt nur ganze Zahlen auf.");
  EXPECT_EQ(focus.calls, (std::vector<std::string>{"TakeFocus"}));
  window->OnKeyCommand(0x1B, 17);
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return served == 3; }, 10s));
  EXPECT_EQ(app->ServedRequests()[2].parameter, 0x1B);
  window->SetFocusControl(nullptr);
}

// Key mode as the key tables would keep it: takes F2 in key mode, counts page keys.
class KeyModeProbe : public KeyModeHandler {
 public:
  bool IsKeyMode() const override { return keyMode; }
  void LeaveKeyMode() override { keyMode = false; }
  bool OnKeyModeCommand(QVTAppWindow&, int command) override { return command == 113; }
  void BuildFunctionKeys(QVTAppWindow&, int page) override { pages.push_back(page); }
  bool keyMode = true;
  std::vector<int> pages;
};

TEST_F(AppWindowTest, InKeyModeTheKeyTablesSeeCommandsFirst) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(2));
  AppWindow* window = Open(app);
  KeyModeProbe keys;
  window->SetKeyMode(&keys);
  EXPECT_EQ(window->OnKeyCommand(0x71, 113), 1);
  EXPECT_TRUE(app->ServedRequests().empty());
  window->OnKeyCommand(0x22, shellcmd::kPageDown);
  EXPECT_EQ(keys.pages, (std::vector<int>{2}));
  window->GotoPageOf(1, nullptr);
  EXPECT_FALSE(keys.keyMode);
  EXPECT_EQ(app->GetCurrentPage(), 1);
  window->SetKeyMode(nullptr);
}

TEST_F(AppWindowTest, ActivationFillsTheJobMenusAndTheirCommandsRunTheJobs) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  app->JobList(2) = {Job("Kundenliste"), Job("Umsatzliste")};
  app->JobList(8) = {Job("Beleg drucken", kSubJobPrintRecord), Job("Etikett", kSubJobPrintRecordWith)};
  AppWindow* window = Open(app);
  QMenuBar& bar = *host->menuBar();
  QMenu* lists = FindMainMenuItem(bar, "&Listen");
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->actions().size(), 2);
  EXPECT_EQ(qvtwin::CommandId(lists->actions()[1]), 501);
  EXPECT_EQ(app->JobList(2)[1].commandId, 501);
  QMenu* extras = FindMainMenuItem(bar, "E&xtras");
  ASSERT_EQ(extras->actions().size(), 1);
  EXPECT_TRUE(extras->actions()[0]->isSeparator());
  EXPECT_FALSE(extras->actions()[0]->isEnabled());

  host->FindCommand(501)->trigger();
  EXPECT_TRUE(host->ExecuteCommand(900));
  EXPECT_TRUE(host->ExecuteCommand(901));
  EXPECT_FALSE(host->ExecuteCommand(502));  // outside the list: nothing
  EXPECT_FALSE(window->OnMenuCommand(2, 499));
  app->JobList(2)[0].shortcutId = 7;
  EXPECT_TRUE(window->OnMenuCommand(kMenuKindShortcut, 7));
  EXPECT_EQ(app->Calls(), (std::vector<std::string>{"job Umsatzliste", "print record", "print record Etikett",
                                                    "job Kundenliste"}));

  // Another window takes the menus over; with none active they are empty and disabled.
  ScriptedWindowApp* other = NewApp("Lieferanten", MaskOfPages(1));
  Open(other);
  EXPECT_TRUE(FindMainMenuItem(bar, "&Listen")->actions()[0]->isSeparator());
  host->Area().setActiveSubWindow(nullptr);
  EXPECT_TRUE(lists->actions().isEmpty());
  EXPECT_FALSE(lists->isEnabled());
}

TEST_F(AppWindowTest, FileCommandsAndMenuJobsReachTheApplication) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  AppWindow* window = Open(app);
  app->printState = 7;
  EXPECT_FALSE(window->CanFilePrint());
  EXPECT_FALSE(window->CanPrint());
  app->printState = 6;
  EXPECT_TRUE(window->CanFilePrint());
  host->ExecuteCommand(kCmdPrint);
  const AppRecord job = Job("Mahnlauf");
  // Menu jobs a worker queues run on the window's thread.
  std::thread([&] { window->PostMenuJob(kAppJobRun, job); }).join();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return app->Calls().size() == 2; }, 10s));
  EXPECT_EQ(app->Calls(), (std::vector<std::string>{"print 0", "run Mahnlauf"}));
  window->PostMenuJob(kAppJobScript, job);
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return app->Calls().size() == 3; }, 10s));
  EXPECT_EQ(app->Calls().back(), "function 12 Mahnlauf");
}

TEST_F(AppWindowTest, CloseAsksTheApplicationAndClosesItAfterTheWorker) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  QPointer<AppWindow> window = Open(app);
  app->canClose = 0;
  EXPECT_FALSE(window->CanFileClose());
  host->ExecuteCommand(kCmdClose);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(app->CloseAnswer(), 0);
  EXPECT_FALSE(app->IsClosed());
  EXPECT_TRUE(shell.Windows().Contains(window.data()));

  app->canClose = 1;
  window->close();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window.isNull(); }, 10s));
  EXPECT_TRUE(app->IsClosed());
  EXPECT_EQ(shell.Windows().Count(), 0);
}

// The program's end tears the frame down with its windows open: each window ends its
// worker, and an application that goes with its window (as the program's do) leaves the
// object registry; one its owner keeps only forgets the window; one its owner let go
// first lives on in the window's own use until the window is gone.
TEST_F(AppWindowTest, AWindowDestroyedWithoutItsCloseLetsItsApplicationGoAfterTheWorker) {
  const int living = ObjectRegistry::Instance().Count();
  constexpr int kEach = 2;  // each window's application and the running one under it
  auto* goes = new ScriptedWindowApp("Beleg", MaskOfPages(1));
  goes->releaseOnClose = true;
  std::atomic<bool> serving = false;
  std::atomic<bool> served = false;
  goes->onRequest = [&](int, int, std::intptr_t) {
    serving = true;
    std::this_thread::sleep_for(50ms);  // still serving when the window goes
    served = true;
  };
  ScriptedWindowApp* kept = NewApp("Kunden", MaskOfPages(1));
  auto* letGo = new ScriptedWindowApp("Artikel", MaskOfPages(1));
  AppWindow* goesWindow = Open(goes);
  AppWindow* keptWindow = Open(kept);
  AppWindow* letGoWindow = Open(letGo);
  letGo->Release();
  ASSERT_EQ(ObjectRegistry::Instance().Count(), living + 3 * kEach);

  goes->PostRequest(kRequestRunAlways, 7, 0, 0);
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return serving.load(); }, 10s));
  delete goesWindow;
  EXPECT_TRUE(served);
  EXPECT_EQ(ObjectRegistry::Instance().Count(), living + 2 * kEach);

  delete keptWindow;
  EXPECT_FALSE(kept->IsClosed());
  EXPECT_EQ(kept->Calls().back(), "window gone");
  delete letGoWindow;
  EXPECT_EQ(ObjectRegistry::Instance().Count(), living + 1 * kEach);
  EXPECT_EQ(shell.Windows().Count(), 0);
}

// The program's end deletes a window its worker still serves. While the window waits for
// its worker it serves the calls the worker queued; when the worker has ended by then, a
// close it asked for closes the application there, and the window's teardown must not
// reach it again. The worker queues a call that holds the GUI thread until the worker has
// ended, and the close behind it.
TEST_F(AppWindowTest, AWindowDestroyedWithoutItsCloseOutlivesACloseItsEndedWorkerQueued) {
  const int living = ObjectRegistry::Instance().Count();
  auto* goes = new ScriptedWindowApp("Beleg", MaskOfPages(1));
  goes->releaseOnClose = true;
  AppWindow* window = Open(goes);
  ASSERT_TRUE(window->HasWorker());
  std::promise<void> queued;
  std::promise<void> teardownServes;
  std::future<void> served = teardownServes.get_future();
  goes->onRequest = [&](int, int, std::intptr_t) {
    qvtwin::PostToGuiThread([&] {
      teardownServes.set_value();
      while (window->HasWorker()) std::this_thread::yield();
    });
    window->PostClose();
    queued.set_value();
    // Held until the teardown serves the queue: the worker then ends on its stop.
    served.wait();
  };
  goes->PostRequest(kRequestRunAlways, 7, 0, 0);
  // Blocking without serving the queue: nothing the worker queued runs before the delete.
  queued.get_future().wait();
  delete window;
  EXPECT_EQ(ObjectRegistry::Instance().Count(), living);
  EXPECT_EQ(shell.Windows().Count(), 0);
}

// The page controls the program installs: made only when the application asks (4161),
// told every page the window shows, and gone before the application closes.
class RecordedControls final : public PageControls {
 public:
  RecordedControls(WindowApp& app, std::vector<std::string>& log) : app_(app), log_(log) {}
  ~RecordedControls() override { log_.push_back(app_.IsClosed() ? "gone after close" : "gone"); }
  void ShowPage(int page) override { log_.push_back("page " + std::to_string(page)); }

 private:
  WindowApp& app_;
  std::vector<std::string>& log_;
};

TEST_F(AppWindowTest, PageControlsAreMadeOnRequestFollowThePagesAndGoBeforeTheApplication) {
  std::vector<std::string> log;
  const PageControlsFactory previous = SetPageControlsFactory([&log](QVTAppWindow& window) {
    return std::make_unique<RecordedControls>(*window.GetApp(), log);
  });
  ScriptedWindowApp* app = NewApp("Drei", MaskOfPages(3));
  QPointer<AppWindow> window = Open(app);
  EXPECT_EQ(window->Controls(), nullptr);  // a scripted application asks for none

  window->CreateControls(true);
  ASSERT_NE(window->Controls(), nullptr);
  window->NextPage();
  window->NextPage();
  window->NextPage();  // none after the last: nothing shown
  window->GotoPageOf(1, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"page 1", "page 2", "page 3", "page 1"}));

  window->close();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window.isNull(); }, 10s));
  SetPageControlsFactory(previous);
  EXPECT_EQ(log.back(), "gone");
  EXPECT_TRUE(app->IsClosed());
}

// The program's end deletes a window whose worker is still inside a request, which reaches
// the window's page controls through its link until it returns: they go only after the
// worker has ended. The worker holds its request until the teardown serves a call it
// queued, so the delete begins while the request runs.
class ControlsAfterTheWorker final : public PageControls {
 public:
  ControlsAfterTheWorker(const std::atomic<bool>& requestEnded, bool& wentAfterIt)
      : requestEnded_(requestEnded), wentAfterIt_(wentAfterIt) {}
  ~ControlsAfterTheWorker() override { wentAfterIt_ = requestEnded_.load(); }
  void ShowPage(int /*page*/) override {}

 private:
  const std::atomic<bool>& requestEnded_;
  bool& wentAfterIt_;
};

TEST_F(AppWindowTest, AWindowDestroyedWithoutItsCloseKeepsItsControlsUntilItsWorkerEnded) {
  std::atomic<bool> requestEnded = false;
  bool wentAfterIt = false;
  const PageControlsFactory previous = SetPageControlsFactory([&](QVTAppWindow&) {
    return std::make_unique<ControlsAfterTheWorker>(requestEnded, wentAfterIt);
  });
  auto* goes = new ScriptedWindowApp("Beleg", MaskOfPages(1));
  goes->releaseOnClose = true;
  AppWindow* window = Open(goes);
  window->CreateControls(true);
  ASSERT_NE(window->Controls(), nullptr);
  std::promise<void> queued;
  std::promise<void> teardownServes;
  std::future<void> served = teardownServes.get_future();
  goes->onRequest = [&](int, int, std::intptr_t) {
    qvtwin::PostToGuiThread([&] { teardownServes.set_value(); });
    queued.set_value();
    served.wait();
    requestEnded = true;
  };
  goes->PostRequest(kRequestRunAlways, 7, 0, 0);
  queued.get_future().wait();  // without serving the queue: the request is still running
  delete window;
  SetPageControlsFactory(previous);
  EXPECT_TRUE(requestEnded);
  EXPECT_TRUE(wentAfterIt) << "the controls went while the worker's request still ran";
}

}  // namespace
}  // namespace framestest
