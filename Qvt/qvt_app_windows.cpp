// The application object's open-window list, its "&Fenster" menu and closing everything.
#include "Qvt/close_all.h"
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"

// A plain ShellServices drops the menu and the warning and reports no message as handled.
void ShellServices::SetWindowMenu(const std::vector<WindowMenuItem>& /*items*/) {}
bool ShellServices::PumpWaitingMessages() { return false; }
void ShellServices::ShowWarning(const CString& /*text*/) {}

void CQVTApp::AddWindow(ShellWindow* window) {
  windows_.Add(window);
  RebuildWindowMenu();
}

void CQVTApp::RemoveWindow(ShellWindow* window) {
  windows_.Remove(window);
  RebuildWindowMenu();
}

// Sends the complete item list each time, so the list must be changed first. Without services only
// the list is kept.
void CQVTApp::RebuildWindowMenu() {
  if (services_ != nullptr) services_->SetWindowMenu(windows_.MenuItems());
}

bool CQVTApp::OnWindowCommand(int command) { return windows_.OnWindowCommand(command); }

// The leading :: picks the free function; without it this method would call itself without end.
int CQVTApp::CloseAllWindows() { return ::CloseAllWindows(); }

// Both callbacks test services_ at each call: without services the pump answers false and a
// warning is dropped.
bool CQVTApp::CloseAllApplications() {
  return ::CloseAllApplications([this] { return PumpWaitingMessages(); },
                                [this](const char* text) {
                                  if (services_ != nullptr) services_->ShowWarning(text);
                                });
}

bool CQVTApp::PumpWaitingMessages() {
  return services_ != nullptr && services_->PumpWaitingMessages();
}
