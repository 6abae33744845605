// TestHostFrame: the frame the windows' own tests run in (the program runs in CMainFrame
// of Qvt/mainframe/, above the windows' libraries): a main window with the call-back
// service (CallBackFrame), an MDI area for the application windows and the menus they
// fill ("&Datei" with "Schließen" and "&Drucken...", the job pop-ups, "&Einstellungen"
// and "&Fenster"). It serves the
// application object as its ShellServices: the "&Fenster" menu, the message pump, the
// warnings, the clipboard and the default printer. Commands run by number
// (ExecuteCommand), as a menu item or a test triggers them.
//
// Threads: the GUI thread (the call-back service takes calls from any thread).
#pragma once

#include <QMainWindow>
#include <functional>

#include "Qvt/shell_services.h"
#include "Qvtappl/ui/callback_frame.h"

class AppWindow;
class CQVTApp;
class QMdiArea;
class QMenu;
class WindowApp;

inline constexpr int kCmdCloseAllWindows = 32780;  // "Alle &schließen"

class TestHostFrame : public QMainWindow, public CallBackFrame, public ShellServices {
 public:
  // Becomes the application object's services and its windows' list owner.
  explicit TestHostFrame(CQVTApp& app);
  ~TestHostFrame() override;

  QMdiArea& Area() const { return *area_; }
  // Opens the application in an application window with a worker of its own (named after
  // the title); the window deletes itself when it has closed.
  AppWindow* OpenApplication(WindowApp* app);
  AppWindow* ActiveAppWindow() const;

  // Runs a command: window commands and "Alle &schließen" go to the application object,
  // then anything applicationCommands takes, then job commands to the active application
  // window. False when nothing took it.
  bool ExecuteCommand(int command);
  // The application object's commands (jobs, edit commands, shortcut texts); unset: none.
  std::function<bool(int command)> applicationCommands;
  // The menu item of a command; null when the menus have none.
  QAction* FindCommand(int command) const;
  QMenu* WindowMenu() const { return windowMenu_; }

  QWidget* Widget() override { return this; }

  // ShellServices.
  bool RunLogon(LogonForm& form) override;
  void ApplyBars() override {}
  bool GetClipboardText(CString& text) override;
  void SetClipboardText(const CString& text) override;
  void CopyFocusSelection() override;
  void PasteIntoFocus() override;
  void SetWindowMenu(const std::vector<WindowMenuItem>& items) override;
  bool PumpWaitingMessages() override;
  void ShowWarning(const CString& text) override;
  CString DefaultPrinterName() override;

 private:
  QMenu* AddMenu(const char* text);
  void OnCloseAll();

  CQVTApp& app_;
  QMdiArea* area_;
  QMenu* windowMenu_ = nullptr;
};
