/*
 * A main window for tests that hosts application windows in an MDI area and acts as the services
 * object of a CQVTApp. Menu actions carry command ids, and a triggered action goes through
 * ExecuteCommand to the app's window list, the test's own hook or the active window. The
 * constructor registers the frame with the app and as the owner of the window list and menu bar,
 * and the destructor withdraws it, so the app must outlive the frame.
 */
#include "testsupport/windows/test_host_frame.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <chrono>

#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/frame_clipboard.h"
#include "Qvt/frames/job_menus.h"
#include "Qvt/qvt_app.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/program/message_box.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// How long "Alle schließen" waits before it tries again while windows are still closing.
constexpr std::chrono::milliseconds kCloseAllRetry(20);

// Kind 0 means that the command belongs to no job menu.
bool IsJobCommand(int command) { return AppWindow::MenuKindOfCommand(command) != 0; }

}  // namespace

TestHostFrame::TestHostFrame(CQVTApp& app) : app_(app), area_(new QMdiArea) {
  setCentralWidget(area_);
  QMenu* file = AddMenu("&Datei");
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // \xDF escape.
  qvtwin::SetCommandId(file->addAction(qvtwin::ToQString("Schlie\xDF" "en")), kCmdClose);
  qvtwin::SetCommandId(file->addAction(qvtwin::ToQString("&Drucken...")), kCmdPrint);
  for (const JobMenu& menu : kJobMenus) AddMenu(menu.text)->setEnabled(false);
  windowMenu_ = AddMenu(kWindowMenuText);
  // The menu bar reports actions from all its menus, so entries that SetWindowMenu adds later need
  // no connection of their own.
  QObject::connect(menuBar(), &QMenuBar::triggered, this,
                   [this](QAction* action) { ExecuteCommand(qvtwin::CommandId(action)); });
  // SetWindowMenu dereferences windowMenu_, so that menu has to exist before the app gets this
  // frame as its services.
  app_.SetServices(this);
  SetWindowListOwner(&app_);
  SetMainMenuBar(menuBar(), {});
  app_.RebuildWindowMenu();
}

// The area is deleted by hand because the base class would destroy its child widgets only after
// this body had already cleared the owner.
TestHostFrame::~TestHostFrame() {
  // The windows leave the list while the owner still knows them.
  delete area_;
  SetMainMenuBar(nullptr, {});
  SetWindowListOwner(nullptr);
  app_.SetServices(nullptr);
}

QMenu* TestHostFrame::AddMenu(const char* text) { return menuBar()->addMenu(qvtwin::ToQString(text)); }

AppWindow* TestHostFrame::OpenApplication(WindowApp* app) {
  return OpenApplicationWindow(*area_, app, Id(), nullptr);
}

// Null when no subwindow is active or the active one is not an AppWindow.
AppWindow* TestHostFrame::ActiveAppWindow() const {
  return dynamic_cast<AppWindow*>(area_->activeSubWindow());
}

// Returns whether the command was handled. Window list commands and "close all" are decided before
// the hook and need no active window; job commands, close and print do, and give false without
// one.
bool TestHostFrame::ExecuteCommand(int command) {
  if (command >= kCmdFirstWindow && command <= kCmdLastWindow) return app_.OnWindowCommand(command);
  if (command == kCmdCloseAllWindows) {
    OnCloseAll();
    return true;
  }
  // The hook comes before the active window, so a test can take over job, close and print
  // commands; returning false passes them on.
  if (applicationCommands && applicationCommands(command)) return true;
  AppWindow* window = ActiveAppWindow();
  if (window == nullptr) return false;
  if (IsJobCommand(command)) return window->OnMenuCommand(AppWindow::MenuKindOfCommand(command), command);
  if (command == kCmdClose) {
    window->OnFileClose();
    return true;
  }
  if (command == kCmdPrint) {
    window->OnFilePrint();
    return true;
  }
  return false;
}

void TestHostFrame::OnCloseAll() {
  // While windows are still closing (a worker finishing its request) try again shortly.
  if (app_.CloseAllWindows() == kCloseObjectsRemain)
    QTimer::singleShot(kCloseAllRetry, this, [this] { ExecuteCommand(kCmdCloseAllWindows); });
}

// Searches the top menus one level deep; an action inside a nested submenu is not found.
QAction* TestHostFrame::FindCommand(int command) const {
  for (QAction* top : menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    for (QAction* action : top->menu()->actions())
      if (qvtwin::CommandId(action) == command) return action;
  }
  return nullptr;
}

// Refuses every logon without showing the form.
bool TestHostFrame::RunLogon(LogonForm& /*form*/) { return false; }

bool TestHostFrame::GetClipboardText(CString& text) { return ReadClipboardText(text); }

void TestHostFrame::SetClipboardText(const CString& text) { WriteClipboardText(text); }

void TestHostFrame::CopyFocusSelection() { CopyFocusedMaskSelection(); }

void TestHostFrame::PasteIntoFocus() { PasteIntoFocusedMask(); }

// Rebuilds the menu from `items`: an empty text makes a separator, and command 0 leaves the action
// without an id.
void TestHostFrame::SetWindowMenu(const std::vector<WindowMenuItem>& items) {
  ClearMenuLater(*windowMenu_);
  for (const WindowMenuItem& item : items) {
    QAction* action = item.text.empty() ? windowMenu_->addSeparator()
                                        : windowMenu_->addAction(qvtwin::ToQString(item.text));
    if (item.command != 0) qvtwin::SetCommandId(action, item.command);
    action->setEnabled(item.enabled);
  }
}

bool TestHostFrame::PumpWaitingMessages() { return qvtwin::PumpMessagesAndIdle(); }

void TestHostFrame::ShowWarning(const CString& text) { QVTMessageBox(text.c_str(), kMbIconExclamation, this); }

CString TestHostFrame::DefaultPrinterName() { return SystemPrinters().DefaultPrinter(); }
