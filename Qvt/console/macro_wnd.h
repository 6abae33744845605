// MacroWnd: the runtime program's script window. A client window that carries a script
// console (DURVOView), owns the loaded program (MacMacro) and runs its entry "MacMain"
// with the console as the program's call-back. Characters typed into the window go to the
// console's input queue; the window has no close box and closes itself when the program
// has ended. Closing it while the program runs ends the program first: the window stays
// until the end has been reported (4155), trying again on a short timer.
//
// The script window attaches no key table: Enter, Tab, Esc and the function keys reach
// the script as characters, which is what a console reads.
//
// Threads: GUI thread; the program's calls arrive through the console (see durvo_view.h).
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "Qvt/console/export.h"
#include "Qvt/frames/client_wnd.h"
#include "script_console/durvo_view.h"

namespace dvrun {
class MacMacro;
}

// What the script window asks of the application that started it.
class QVT_CONSOLE_API ScriptApplication {
 public:
  virtual ~ScriptApplication();
  // The application's changed flag (cleared before its window is closed).
  virtual void SetChanged(int changed) = 0;
  // Closes the application's window (WM_CLOSE).
  virtual void CloseWindow() = 0;
  // Closes the application.
  virtual void Close() = 0;
};

class QVT_CONSOLE_API MacroWnd : public QVTClientWnd, public DURVOView {
 public:
  // How long a close waits before it tries again while the program ends.
  static constexpr int kCloseRetryMs = 50;

  MacroWnd();
  // Ends a program that still runs, then deletes it.
  ~MacroWnd() override;

  // The title, and no system menu: no close box.
  void Create(const QString& title);
  // Binds the application (may be null) and measures the console.
  void InitView(ScriptApplication* application);
  // Loads the program with the console as its call-back; QVTError/QVTMacError pass on.
  void LoadProgram(const std::string& name, std::optional<std::span<const std::uint8_t>> image);
  dvrun::MacMacro* Program() const { return program_.get(); }

  // Starts "MacMain"; an error is shown in a message box (the window stays).
  void RunMain();

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

 protected:
  bool StopWorker() override;
  void PaintContent(QPainter& painter, const QRect& update) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ScriptApplication* application_ = nullptr;
  std::unique_ptr<dvrun::MacMacro> program_;
  bool close_retry_pending_ = false;
  bool destroying_ = false;
};
