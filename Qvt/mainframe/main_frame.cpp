/*
 * Runs the program's main window, from its bars and child windows to the way it ends. Menu clicks,
 * tool-bar clicks and accelerator keys become command numbers that meet in ExecuteCommand; what
 * the frame does not handle itself goes to the window list or to the applicationCommands hook.
 * Calls from workers and scripts pass through RunHere to the GUI thread and reach the program by
 * jobs_, with the user's right checked where an entry is opened. Closing can take several tries:
 * closeEvent obtains the approval, TryClose is repeated by a timer while something is still open,
 * and closing_ lets the final close through.
 */
#include "Qvt/mainframe/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "Qvt/close_all.h"
#include "Qvt/dialogs/change_mandant_dialog.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/frames/frame_clipboard.h"
#include "Qvt/frames/job_menus.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/mainframe/accelerator_table.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/qvt_app.h"
#include "Qvt/window_list.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tools/tools_device.h"
#include "dvcommon/host_codes.h"
#include "platform/text/codepage.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// How soon a close that waits for windows or a modal call-back tries again.
constexpr std::chrono::milliseconds kCloseRetry(20);
// Pixels added to the width of 30 letters for the navigation pane's default width; the gap below
// is the height it leaves free at the bottom.
constexpr int kNaviExtraWidth = 64;
constexpr int kNaviBottomGap = 5;

// The literal is split because a hex escape swallows every hex digit after it, and the "c" of
// "chten" is one.
const char kConfirmExitText[] = "M\xF6" "chten Sie das QVT-Programm wirklich beenden ?";
const char kWinSizeValue[] = "QVTWinSize";
const char kCloseFirstText[] = "Bitte schliessen Sie erst alle alle offenen Abwicklungen";
constexpr int kCmdRecentFile = 57616;

// Show states as the profile keeps them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

}  // namespace

CMainFrame::CMainFrame(CQVTApp& app, NaviSource& naviSource)
    : app_(app), naviSource_(naviSource), area_(new QMdiArea), toolBar_(new QToolBar) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowTitle(QStringLiteral("Q.V.T.-System 51/2"));
  setGeometry(10, 10, 800, 600);
  setCentralWidget(area_);
  // A window larger than the frame can still be reached in every part.
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mainframe::BuildMainMenu(*menuBar());
  toolBar_->setObjectName(QStringLiteral("toolBar128"));
  mainframe::BuildMainToolBar(*toolBar_);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  BuildStatusBar();
  // The menu bar reports the actions of its menus as well, so this one connection also serves the
  // popups that FillMenu puts in later.
  QObject::connect(menuBar(), &QMenuBar::triggered, this,
                   [this](QAction* action) { ExecuteCommand(qvtwin::CommandId(action)); });
  QObject::connect(toolBar_, &QToolBar::actionTriggered, this,
                   [this](QAction* action) { ExecuteCommand(qvtwin::CommandId(action)); });
  // Entries are enabled or greyed when their menu is about to drop down, so the frame need not
  // follow each change of state.
  for (QAction* top : menuBar()->actions()) {
    if (top->menu() != nullptr)
      QObject::connect(top->menu(), &QMenu::aboutToShow, this, [this, menu = top->menu()] { UpdateCommandStates(menu); });
  }
  // Installed on the application, the filter sees the events of all its objects on this thread;
  // eventFilter picks out those of this window.
  qApp->installEventFilter(this);
  // From here on the application object may call the frame, so the menus, the tool bar and the
  // status panes have to exist already.
  app_.SetServices(this);
  SetWindowListOwner(&app_);
  // An application window fills "Einstellungen" with its own entries; the program's own
  // settings entries follow them, so the settings stay reachable from every window.
  SetMainMenuBar(menuBar(), [this](QMenu& menu) {
    // Without entries from FillMenu the menu stays as the window left it.
    if (settingsEntries_.empty()) return;
    const QList<QAction*> existing = menu.actions();
    if (existing.size() == 1 && existing.front()->isSeparator()) ClearMenuLater(menu);  // "no entries"
    for (const auto& [text, command] : settingsEntries_) qvtwin::SetCommandId(menu.addAction(text), command);
  });
  app_.RebuildWindowMenu();
  UpdateBars();
  SyncViewChecks();
  UpdateStatusPanes();
}

CMainFrame::~CMainFrame() {
  // The filter goes first, because deleting the windows still sends events, and these must not
  // reach a frame that is half torn down.
  qApp->removeEventFilter(this);
  while (waitCursors_ > 0) {
    --waitCursors_;
    QApplication::restoreOverrideCursor();
  }
  // The windows leave the list while the owner still knows them.
  delete area_;
  // The callback given to the menu bar's owner refers to this frame, so it is withdrawn before the
  // frame goes.
  SetMainMenuBar(nullptr, {});
  SetWindowListOwner(nullptr);
  app_.SetServices(nullptr);
}

AppWindow* CMainFrame::OpenApplication(WindowApp* app, AppWindow* window) {
  return OpenApplicationWindow(*area_, app, Id(), macroPacer_, window);
}

void CMainFrame::BuildStatusBar() {
  const QFontMetrics metrics(font());
  struct Pane {
    int id;
    const char* sizing;
  };
  // Each pane is as wide as its sample text plus 6 pixels. This is only a minimum: a longer client
  // name still widens its pane.
  for (const Pane& pane : {Pane{kPaneMandant, "1:MMMMMMMMMMMMMMMMMMMM"}, Pane{kPaneDate, "00.00.0000"},
                           Pane{kPaneCapsLock, "UF"}, Pane{kPaneNumLock, "NUM"}, Pane{kPaneScrollLock, "RF"}}) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("pane%1").arg(pane.id));
    label->setMinimumWidth(metrics.horizontalAdvance(QString::fromLatin1(pane.sizing)) + 6);
    label->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(label);
    panes_[pane.id] = label;
  }
}

// Needs BuildStatusBar to have run, since the labels are used without a test for null.
void CMainFrame::UpdateStatusPanes() {
  panes_[kPaneMandant]->setText(qvtwin::ToQString(app_.MandantId() + ":" + app_.MandantName()));
  panes_[kPaneDate]->setText(qvtwin::ToQString(ExportedTextOf(da)));
  // The window system tells the lock keys only through key events here: the panes show
  // their names, as a frame that cannot read them does.
  panes_[kPaneCapsLock]->setText(QStringLiteral("UF"));
  panes_[kPaneNumLock]->setText(QStringLiteral("NUM"));
  panes_[kPaneScrollLock]->setText(QStringLiteral("RF"));
}

// Pane 0 is the message line of the status bar; an unknown pane gives an empty text.
QString CMainFrame::StatusPaneText(int pane) const {
  if (pane == 0) return statusBar()->currentMessage();
  const auto found = panes_.find(pane);
  return found == panes_.end() ? QString() : found->second->text();
}

std::intptr_t CMainFrame::OnCallBack(int code, void* a) {
  // The argument is a pointer for some codes and a plain number for others; the error box hands
  // this same value back as its answer.
  const auto answer = reinterpret_cast<std::intptr_t>(a);
  switch (code) {
    case hostcode::kErrorBox:
      if (a != nullptr) QVTMessageBox(static_cast<const char*>(a), kMbIconStop);
      return answer;
    case hostcode::kFrameWindow:
      return static_cast<std::intptr_t>(Id());
    case hostcode::kTaskEnded:
      // Answers 1 only when a script task was really ended; a null task or a frame without jobs
      // gives 0.
      return jobs_ != nullptr && a != nullptr && jobs_->EndScriptTask(a) ? 1 : 0;
    default:
      return CallBackFrame::OnCallBack(code, a);
  }
}

std::intptr_t CMainFrame::RunScriptForm(int operation, FormRequest& request) {
  // The request is captured by reference, which works because RunHere comes back only with the
  // answer of the finished call.
  return RunHere([this, operation, &request]() -> std::intptr_t {
    return jobs_ != nullptr ? jobs_->FormCall(operation, request) : 0;
  });
}

void CMainFrame::OpenEntry(std::unique_ptr<ChainRequest> request) {
  RunHere([this, &request]() -> std::intptr_t {
    // The jobs are tested before the right, since UserMayUseEntry shows a message on refusal. The
    // request is freed on return whether or not it was opened.
    if (request != nullptr && jobs_ != nullptr && UserMayUseEntry(request->job)) jobs_->OpenAppForRecord(*request);
    return 1;
  });
}

void CMainFrame::BeginWaitCursor() {
  RunHere([this]() -> std::intptr_t {
    // Calls may nest, and only the first one sets the cursor. After two begins, the first end
    // leaves it waiting and the second restores it.
    if (waitCursors_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    return 1;
  });
}

void CMainFrame::EndWaitCursor() {
  RunHere([this]() -> std::intptr_t {
    // An end without a begin is ignored, so the count never drops below zero.
    if (waitCursors_ > 0 && --waitCursors_ == 0) QApplication::restoreOverrideCursor();
    return 1;
  });
}

void CMainFrame::InvalidateWindow(const WindowInvalidation& request) {
  RunHere([&request]() -> std::intptr_t {
    // A null window, or an object that is no widget, is answered with 0 and nothing is drawn.
    auto* window = dynamic_cast<QWidget*>(request.window);
    if (window == nullptr) return 0;
    if (auto* mask = dynamic_cast<QVTAppWindow*>(window)) {
      // A mask window draws its mask in its client area, below its tabs and with its
      // page origin: an update of the window around the area leaves the area's picture
      // as it was.
      mask->PaintLock().AddInvalidRect(request.rect != nullptr ? mask->DeviceRect(*request.rect) : QRect());
      mask->PaintLock().FlushInvalidRect();
      return 1;
    }
    if (request.rect == nullptr) {
      window->update();
      return 1;
    }
    // Thousandths of an inch with y up, as the masks are drawn, to the window's pixels.
    const CRect& r = *request.rect;
    const CSize topLeft = DevSize({r.left, r.top}, kMapHiEnglish);
    const CSize bottomRight = DevSize({r.right, r.bottom}, kMapHiEnglish);
    // Qt counts y downwards, so both corners change the sign of y; normalized() then orders them
    // whichever way round the rectangle was given.
    window->update(QRect(QPoint(topLeft.cx, -topLeft.cy), QPoint(bottomRight.cx, -bottomRight.cy)).normalized());
    return 1;
  });
}

// Null when there are no jobs, when the user may not use the entry, or when the job itself opens
// nothing.
DVReportServer* CMainFrame::OpenScriptReport(const AppRecord& entry) {
  DVReportServer* opened = nullptr;
  RunHere([this, &entry, &opened]() -> std::intptr_t {
    if (jobs_ != nullptr && UserMayUseEntry(entry)) opened = jobs_->OpenScriptReportDlg(entry);
    return 1;
  });
  return opened;
}

QVTVerw* CMainFrame::OpenMaintenance(const AppRecord& entry) { return OpenThroughJobs(entry, &FrameJobs::OpenVerwForRecord); }

QVTVerw* CMainFrame::OpenKeyEditor(const AppRecord& entry) { return OpenThroughJobs(entry, &FrameJobs::OpenKeyEditor); }

// The common path of maintenance and key editor: the member pointer picks the job, while the
// thread change and the check of the right stay the same. The local result is filled through a
// reference before RunHere returns.
QVTVerw* CMainFrame::OpenThroughJobs(const AppRecord& entry, QVTVerw* (FrameJobs::*open)(const AppRecord&)) {
  QVTVerw* opened = nullptr;
  RunHere([this, &entry, &opened, open]() -> std::intptr_t {
    if (jobs_ != nullptr && UserMayUseEntry(entry)) opened = (jobs_->*open)(entry);
    return 1;
  });
  return opened;
}

// The job works on this function's own copy, so changes it makes there do not reach the caller's
// object.
void CMainFrame::StartMaintenance(MaintenanceStart start) {
  RunHere([this, &start]() -> std::intptr_t {
    if (jobs_ != nullptr) jobs_->StartMaintenance(start);
    return 1;
  });
}

void CMainFrame::ShowMessage(int kind, const char* text) {
  // A message of kind 0 stops the macro before the message is shown; other kinds let it run on.
  if (kind == 0 && cancelMacro) cancelMacro();
  CallBackFrame::ShowMessage(kind, text);
}

void CMainFrame::SetStatusText(const std::string& text) { statusBar()->showMessage(qvtwin::ToQString(text)); }

bool CMainFrame::ExecuteCommand(int command) {
  // Every command of the menus, the tool bar and the accelerators runs under this one
  // catch: an error that stops a command is shown in the error dialog (and written to the
  // standard error stream as the program's log), and the program goes on.
  try {
    return RunCommand(command);
  } catch (const QVTError& error) {
    // The error text is in code page 1252 and is converted for the log; the dialog takes the error
    // as it is.
    std::fprintf(stderr, "Befehl %d: %s\n", command,
                 platform::ToUtf8(platform::CodePage::k1252, error.ErrorText().GetData()).c_str());
    ShowErrorDialog(error);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Befehl %d: %s\n", command, error.what());
    ShowErrorDialog(("Fehler im Befehl " + std::to_string(command) + ": " + error.what()).c_str());
  }
  // A command that failed still counts as handled, so the caller looks no further for it.
  return true;
}

// The order decides: the view commands, exit and close-all run without asking IsCommandEnabled,
// and all others must pass it first. False means that nobody took the number.
bool CMainFrame::RunCommand(int command) {
  UserSettings& settings = app_.Settings();
  // Any value other than 0 counts as on and becomes 0; 0 becomes 1. The check marks follow at
  // once, also when the command came by key.
  auto toggle = [this](int& setting) {
    setting = setting != 0 ? 0 : 1;
    SyncViewChecks();
  };
  switch (command) {
    // Stands for an action that carries no command.
    case 0:
      return false;
    case mainframe::kCmdViewPreview:
      toggle(settings.preview);
      return true;
    case mainframe::kCmdViewShowHits:
      toggle(settings.showHits);
      return true;
    case mainframe::kCmdViewToolBar:
      toggle(settings.toolBar);
      UpdateBars();
      return true;
    case mainframe::kCmdViewStatusBar:
      toggle(settings.statusBar);
      UpdateBars();
      return true;
    case mainframe::kCmdViewNavi:
      ToggleNavi();
      return true;
    case mainframe::kCmdActivateNavi:
      if (navi_ != nullptr) {
        area_->setActiveSubWindow(navi_);
      } else {
        OpenNavi();
      }
      return true;
    case mainframe::kCmdViewNaviRight:
      toggle(settings.naviFix);
      // Switching this on docks an open pane at once; switching it off leaves the pane where it is
      // until it is next placed.
      if (settings.naviFix != 0) DockNavi();
      return true;
    case mainframe::kCmdAppExit:
      close();
      return true;
    case kCmdCloseAll:
      // While windows are still closing, the command comes again once they have gone on.
      if (app_.CloseAllWindows() == kCloseObjectsRemain)
        QTimer::singleShot(50, this, [this] { ExecuteCommand(kCmdCloseAll); });
      return true;
    default:
      break;
  }
  if (!IsCommandEnabled(command)) {
    qvtwin::Beep();  // a key whose menu entry is greyed
    return true;
  }
  // The window needs no test for null: IsCommandEnabled lets these two commands through only when
  // an active window exists that can do them.
  if (command == kCmdClose || command == kCmdPrint) {
    AppWindow* window = ActiveAppWindow();
    if (command == kCmdClose)
      window->OnFileClose();
    else
      window->OnFilePrint();
    return true;
  }
  if (command >= kCmdFirstWindow && command <= kCmdLastWindow) return app_.OnWindowCommand(command);
  return applicationCommands && applicationCommands(command);
}

// Null when no child window is active or when the active one is not an application window.
AppWindow* CMainFrame::ActiveAppWindow() const { return dynamic_cast<AppWindow*>(area_->activeSubWindow()); }

bool CMainFrame::IsCommandEnabled(int command) const {
  switch (command) {
    case kCmdClose: {
      AppWindow* window = ActiveAppWindow();
      return window != nullptr && window->CanFileClose();
    }
    case kCmdPrint: {
      AppWindow* window = ActiveAppWindow();
      return window != nullptr && window->CanFilePrint();
    }
    case kCmdRecentFile:
      return false;
    case kCmdCloseAll:
      // As the window menu is built: greyed while no window is listed.
      return app_.Windows().Count() > 0;
    default:
      // Without the hook, every command not named above counts as enabled.
      return !commandEnabled || commandEnabled(command);
  }
}

// A null menu means the tool bar. Actions without a command and those that open a submenu keep
// their state.
void CMainFrame::UpdateCommandStates(QMenu* menu) {
  auto update = [this](QAction* action) {
    const int command = qvtwin::CommandId(action);
    if (command != 0 && action->menu() == nullptr) action->setEnabled(IsCommandEnabled(command));
  };
  if (menu != nullptr) {
    for (QAction* action : menu->actions()) update(action);
    return;
  }
  for (QAction* action : toolBar_->actions()) update(action);
}

bool CMainFrame::OnAcceleratorKey(const QKeyEvent& key) {
  const int command = mainframe::AcceleratorCommand(key, QGuiApplication::platformName());
  if (command == 0) return false;
  // The result is dropped on purpose of the key: once the table knows a combination, the focused
  // control does not get it, even if the command is greyed and only beeps.
  ExecuteCommand(command);
  return true;
}

// The type is tested before the cast because other objects, such as the native window, get key
// events too. Comparing the top-level window leaves keys typed in separate dialogs alone.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Accelerators come before the focused control, as in every frame of the system.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (OnAcceleratorKey(*key)) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::SyncViewChecks() {
  const UserSettings& settings = app_.Settings();
  const std::pair<int, int> checks[] = {
      {mainframe::kCmdViewPreview, settings.preview},   {mainframe::kCmdViewToolBar, settings.toolBar},
      {mainframe::kCmdViewStatusBar, settings.statusBar}, {mainframe::kCmdViewShowHits, settings.showHits},
      {mainframe::kCmdViewNavi, navi_ != nullptr ? 1 : 0}, {mainframe::kCmdViewNaviRight, settings.naviFix},
  };
  for (const auto& [command, on] : checks) {
    // setChecked does not emit triggered, so setting the marks cannot start the commands again.
    if (QAction* action = mainframe::FindMenuCommand(*menuBar(), command)) action->setChecked(on != 0);
  }
}

void CMainFrame::UpdateBars() {
  toolBar_->setVisible(app_.Settings().toolBar != 0);
  statusBar()->setVisible(app_.Settings().statusBar != 0);
}

QRect CMainFrame::DockArea() const { return area_->geometry(); }

QRect CMainFrame::DefaultNaviRect() const {
  const QFontMetrics metrics(font());
  const QRect client = area_->rect();
  const int width = kNaviExtraWidth + metrics.horizontalAdvance(QString(30, QLatin1Char('a')));
  // In an area 800 wide and 500 high, with letters 6 pixels wide, this gives 64 + 180 = 244 by
  // 495. The width never exceeds the area's, and the height stays at least 1.
  return QRect(client.left(), client.top(), std::min(width, client.width()),
               std::max(1, client.height() - kNaviBottomGap));
}

void CMainFrame::OpenNavi() {
  const platform::Profile profile(kProfileKey);
  const QRect rect = CNaviCtrl::SavedRect(profile, DefaultNaviRect(), area_->rect());
  navi_ = new CNaviCtrl(*area_, naviSource_, profile, rect);
  // The hook is looked up when an entry is chosen, so it may also be set after the pane was
  // opened.
  navi_->onEntryChosen = [this](const AppRecord& entry) {
    if (runEntry) runEntry(entry);
  };
  // However the pane is closed, the pointer is cleared here, so later commands do not touch a
  // closed pane and the next one opens a new pane.
  navi_->onClosing = [this] {
    navi_ = nullptr;
    app_.Settings().viewNavi = 0;
    SyncViewChecks();
  };
  app_.Settings().viewNavi = 1;
  DockNavi();
  SyncViewChecks();
}

void CMainFrame::ToggleNavi() {
  if (navi_ != nullptr) {
    // onClosing may have set navi_ to null during this call, so the pointer is not used after it.
    navi_->close();
    app_.Settings().viewNavi = 0;
    SyncViewChecks();
    return;
  }
  OpenNavi();
}

void CMainFrame::DockNavi() {
  if (navi_ != nullptr) navi_->DockRight(area_->rect(), app_.Settings().naviFix != 0);
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  DockNavi();
  // The bar is placed in screen coordinates, so it has to be moved along with the frame.
  PlaceMessageBar();
}

void CMainFrame::SetMessageBar(QWidget* bar) {
  messageBar_ = bar;
  PlaceMessageBar();
}

void CMainFrame::PlaceMessageBar() {
  // The pointer turns null by itself when the bar is deleted elsewhere, so its owner need not tell
  // the frame.
  if (messageBar_.isNull()) return;
  QWidget& bar = *messageBar_;
  bar.resize(std::min(bar.width(), std::max(1, area_->width())), bar.height());
  // The bar sits at the bottom left of the area: with an area 500 high and a bar of 40 it starts
  // at 460. A bar higher than the area starts at its top.
  bar.move(area_->mapToGlobal(QPoint(0, std::max(0, area_->height() - bar.height()))));
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The area takes its new size with the layout, after this event.
  QTimer::singleShot(0, this, [this] {
    DockNavi();
    PlaceMessageBar();
  });
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    savedTitle_ = windowTitle();
    setWindowTitle(QStringLiteral("QVT-") + qvtwin::ToQString(app_.MandantName()));
  } else {
    // Maximizing before the first minimizing also comes here with nothing saved; the present title
    // is then taken and set again unchanged.
    if (savedTitle_.isEmpty()) savedTitle_ = windowTitle();
    setWindowTitle(savedTitle_);
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A repeated try has already closed the windows and saved the state, so this close only needs
  // accepting.
  if (closing_) {
    event->accept();
    return;
  }
  if (!closeApproved_) {
    const bool declined = app_.Settings().confirmExit != 0 &&
                          QVTMessageBox(kConfirmExitText, kMbYesNo | kMbIconInformation, this) != kIdYes;
    // An end without the question while it was up (the desktop session ends) closed its
    // box and approved the close, but cannot close the frame from inside this close.
    if (declined && !closeApproved_) {
      event->ignore();
      return;
    }
    // Reached once per approval: later tries find closeApproved_ set and skip both the question
    // and this call.
    if (cancelMacro) cancelMacro();
    closeApproved_ = true;
  }
  if (!TryClose()) {
    // The frame stays open for now. Unless a window refused, TryClose has already arranged the
    // next try.
    event->ignore();
    return;
  }
  event->accept();
  if (onClosed) onClosed();
}

// True only when nothing is open any more and the state is saved. Each reason to wait keeps the
// approval and schedules another try.
bool CMainFrame::TryClose() {
  // A worker's dialog open on this thread must end before the windows can go.
  if (ModalCallBacks() > 0) {
    ScheduleCloseRequest();
    return false;
  }
  // A script still running would be torn down with the area, its window deleted while
  // its program ends.
  if (closeScripts && !closeScripts()) {
    ScheduleCloseRequest();
    return false;
  }
  switch (app_.CloseAllWindows()) {
    case kCloseRefused:
      // A refusal withdraws the approval, so the pending end is dropped and the next close asks
      // the user again.
      closeApproved_ = false;
      return false;
    case kCloseObjectsRemain:
      ScheduleCloseRequest();
      return false;
    default:
      // Saved here, while the frame and the pane still stand and can tell their state and
      // position.
      SaveWindowState();
      if (navi_ != nullptr) navi_->SavePosition();
      closing_ = true;
      return true;
  }
}

// Keeps at most one timer waiting, however many closes arrive. The flag is cleared before the new
// try, because that try may have to schedule the next one.
void CMainFrame::ScheduleCloseRequest() {
  if (closeScheduled_) return;
  closeScheduled_ = true;
  QTimer::singleShot(kCloseRetry, this, [this] {
    closeScheduled_ = false;
    OnCloseRequest();
  });
}

void CMainFrame::ChangeMandant() {
  switch (app_.CloseAllWindows()) {
    case kCloseObjectsRemain:
      // Waiting has its own flag, apart from the one for closing, so that repeated calls start
      // only one timer.
      if (!mandantScheduled_) {
        mandantScheduled_ = true;
        QTimer::singleShot(kCloseRetry, this, [this] {
          mandantScheduled_ = false;
          ChangeMandant();
        });
      }
      return;
    case kCloseRefused:
      QVTMessageBox(kCloseFirstText, kMbIconExclamation, this);
      return;
    // Reached only when no window is left open. The panes are refreshed after the dialog however
    // it ended.
    default: {
      CChangeMandantDlg dialog(app_, this);
      dialog.exec();
      UpdateStatusPanes();
    }
  }
}

// Replaces the popup of the top entry with this text; if there is none, nothing happens. The
// entries also receive their command numbers, which the caller finds in its list.
void CMainFrame::FillMenu(const char* topText, AppRecordList& entries, int base) {
  const QString title = qvtwin::ToQString(topText);
  for (QAction* top : menuBar()->actions()) {
    if (top->text() != title) continue;
    const int oldItems = top->menu() != nullptr ? static_cast<int>(top->menu()->actions().size()) : 0;
    auto* popup = new QMenu(title, menuBar());
    int position = 0;
    const bool settings = std::strcmp(topText, kSettingsMenuText) == 0;
    if (settings) settingsEntries_.clear();
    for (AppRecord& entry : entries) {
      // Numbering goes on after the items of the replaced popup: with 3 old items the new entries
      // get base + 3, base + 4 and so on.
      entry.commandId = base + oldItems + position++;
      qvtwin::SetCommandId(popup->addAction(qvtwin::ToQString(entry.name)), entry.commandId);
      // Kept for the menu callback set in the constructor, which adds these entries again behind
      // those of a window.
      if (settings) settingsEntries_.emplace_back(qvtwin::ToQString(entry.name), entry.commandId);
    }
    popup->setEnabled(!entries.empty());
    // The new popup goes in before the old entry and the old one is removed afterwards, which
    // keeps its place in the bar. The old menu is deleted later, in case it is still in use during
    // this call.
    menuBar()->insertMenu(top, popup);
    menuBar()->removeAction(top);
    if (QMenu* old = top->menu()) old->deleteLater();
    return;
  }
}

void CMainFrame::OnCloseRequest() {
  // The approval may have been withdrawn while the timer ran; then this try lapses.
  if (!closeApproved_ || closing_) return;
  // TryClose has set closing_, so the close that follows is accepted at once.
  if (TryClose()) close();
}

void CMainFrame::SaveWindowState() {
  // Minimized is tested first, because Qt can report a minimized window as maximized as well.
  const int state = isMinimized() ? kShowMinimized : isMaximized() ? kShowMaximized : kShowNormal;
  char text[16];
  std::snprintf(text, sizeof text, "%i", state);
  // A profile that cannot be written only loses the size of the next start.
  (void)platform::Profile(kProfileKey).WriteString(kSectionTemporary, kWinSizeValue, text);
}

// Without the hook the logon counts as failed.
bool CMainFrame::RunLogon(LogonForm& form) { return runLogon && runLogon(form); }

void CMainFrame::CloseWithoutQuestion() {
  // Giving the approval beforehand makes closeEvent skip the question. If a close is already
  // approved, the macro is not cancelled a second time.
  if (!closeApproved_) {
    if (cancelMacro) cancelMacro();
    closeApproved_ = true;
  }
  close();
}

void CMainFrame::ApplyBars() {
  UpdateBars();
  SyncViewChecks();
}

bool CMainFrame::GetClipboardText(CString& text) { return ReadClipboardText(text); }

void CMainFrame::SetClipboardText(const CString& text) { WriteClipboardText(text); }

void CMainFrame::CopyFocusSelection() { CopyFocusedMaskSelection(); }

void CMainFrame::PasteIntoFocus() { PasteIntoFocusedMask(); }

// Builds the whole menu anew from the list. An item with an empty text becomes a separator, and
// one with command 0 gets no command number.
void CMainFrame::SetWindowMenu(const std::vector<WindowMenuItem>& items) {
  QMenu* menu = FindMainMenuItem(*menuBar(), kWindowMenuText);
  if (menu == nullptr) return;
  ClearMenuLater(*menu);
  for (const WindowMenuItem& item : items) {  // "Alle schließen" first, then the windows
    QAction* action = item.text.empty() ? menu->addSeparator() : menu->addAction(qvtwin::ToQString(item.text));
    if (item.command != 0) qvtwin::SetCommandId(action, item.command);
    action->setEnabled(item.enabled);
  }
}

bool CMainFrame::PumpWaitingMessages() { return qvtwin::PumpMessagesAndIdle(); }

void CMainFrame::ShowWarning(const CString& text) { QVTMessageBox(text.c_str(), kMbIconExclamation, this); }

CString CMainFrame::DefaultPrinterName() { return SystemPrinters().DefaultPrinter(); }
