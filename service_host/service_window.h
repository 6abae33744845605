// The Service program's main window: one button for each maintenance function of the
// library, run in the installation whose main folder is the current folder. Each button
// asks for its parameters in the library's dialog and calls the export on this (the GUI)
// thread; the library's progress windows disable this window meanwhile, and its messages
// and questions show as message boxes. A request of the library to close (a program
// update leaving the copier to start, or a fatal error) closes the window. Qt header;
// GUI thread only.
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>

#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/window_message_box.h"
#include "maintenance/ui/error_dialog.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/progress_window.h"

namespace service {

// The buttons' control ids.
enum ServiceButton : int {
  kButtonRivoIn = 3001,
  kButtonRivoOut,
  kButtonFileReorg,
  kButtonIndexReorg,
  kButtonImport,
  kButtonStatistics,
  kButtonUpdate,
  kButtonLock,
  kButtonUnlock,
  kButtonQuit,
};

class ServiceWindow final : public CallBackFrame, public qvtserv::HostWindowClose {
 public:
  // Registers itself as the host's main window, the progress sink, the message boxes and
  // the owner of the library's error dialog.
  ServiceWindow();
  ~ServiceWindow() override;
  ServiceWindow(const ServiceWindow&) = delete;
  ServiceWindow& operator=(const ServiceWindow&) = delete;

  QWidget* Widget() override { return widget_.get(); }
  // True once the library asked the window to close.
  bool CloseRequested() const { return close_requested_; }
  // True when a program update was staged: the copier is to start once the window closed.
  bool UpdateStaged() const { return update_staged_; }

  // Any thread: the library's requests to close close the window on the GUI thread.
  void CloseForError() override { CloseOnGuiThread(); }
  void CloseForUpdate() override { CloseOnGuiThread(); }

 private:
  void CloseOnGuiThread();
  void Run(int button);
  void RunRivoIn();
  void RunRivoOut();
  void RunFileReorg();
  void RunIndexReorg();
  void RunImport();
  void RunUpdate();

  std::unique_ptr<QWidget> widget_;
  qvtserv::ErrorDialogOnWindow errors_;
  WindowMessageBoxes boxes_;
  qvtserv::ProgressWindow progress_;
  std::atomic<bool> close_requested_{false};
  bool update_staged_ = false;
};

}  // namespace service
