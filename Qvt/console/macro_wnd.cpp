// The script window. Its close runs in three states:
//   running  --close-->  Terminate (the GUI thread serves the program's calls meanwhile);
//                        when the end (4155) has not come yet, the close waits for a
//                        short timer and tries again;
//   ended    --close-->  the application (if any) is closed, then the window.
// The end of the program also closes the window by itself (close when done).
#include "Qvt/console/macro_wnd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/task_waits.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"

namespace {

constexpr char kMainEntry[] = "MacMain";

// The GUI thread keeps serving while it waits for the run time (a program that ends
// may still ask the console for something).
void PumpWhileWaiting() {
  // Installed once, at the first call (a static's initialisation runs once under the
  // compiler's own guard).
  static const bool installed = [] {
    dvrun::SetHostWaitPump([] { qvtwin::PumpMessagesAndIdle(); });
    return true;
  }();
  (void)installed;
}

}  // namespace

ScriptApplication::~ScriptApplication() = default;

MacroWnd::MacroWnd() {
  SetCloseWhenDone(true);
  widget()->setFocusPolicy(Qt::StrongFocus);
}

MacroWnd::~MacroWnd() {
  // Ending the program serves the GUI thread's events; its end must not close or delete
  // this window a second time.
  destroying_ = true;
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (program_ != nullptr && IsRunning()) program_->Terminate();
  program_.reset();
}

void MacroWnd::Create(const QString& title) {
  setWindowTitle(title);
  // A title bar only: any of its buttons would bring the system menu back, and with it
  // the close box.
  setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void MacroWnd::InitView(ScriptApplication* application) {
  application_ = application;
  // The console draws in the client area, so its invalidations go there.
  SetWindow(ClientArea(), Id());
  CalcTextMetrics();
}

void MacroWnd::LoadProgram(const std::string& name, std::optional<std::span<const std::uint8_t>> image) {
  program_ = std::make_unique<dvrun::MacMacro>(SString(name.c_str()), image, this);
}

void MacroWnd::RunMain() {
  if (program_ == nullptr) return;
  PumpWhileWaiting();
  try {
    if (program_->FindFunction(kMainEntry) == 0) {
      // Nothing would run and nothing would ever report an end.
      throw QVTError((std::string("Symbol not found ") + kMainEntry).c_str());
    }
    SetRunning(true);
    program_->Run(kMainEntry, this);
  } catch (const QVTError& error) {
    // Nothing runs, so nothing will report an end: a window left "running" could never
    // be closed.
    SetRunning(false);
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop, this);
  }
}

std::intptr_t MacroWnd::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (destroying_) return 0;
  return QVTClientWnd::OnMessage(message, wparam, lparam);
}

bool MacroWnd::StopWorker() {
  if (!QVTClientWnd::StopWorker()) return false;
  if (application_ != nullptr) application_->Close();
  return true;
}

void MacroWnd::PaintContent(QPainter& painter, const QRect& update) { Paint(painter, update); }

void MacroWnd::closeEvent(QCloseEvent* event) {
  if (destroying_) {
    event->ignore();
    return;
  }
  if (IsRunning() && program_ != nullptr) {
    program_->Terminate();
    if (IsRunning()) {
      event->ignore();
      if (!close_retry_pending_) {
        close_retry_pending_ = true;
        QTimer::singleShot(kCloseRetryMs, this, [this] {
          close_retry_pending_ = false;
          close();
        });
      }
      return;
    }
  }
  if (application_ != nullptr) {
    application_->SetChanged(0);
    application_->CloseWindow();
    application_ = nullptr;
  }
  QVTClientWnd::closeEvent(event);
}

void MacroWnd::keyPressEvent(QKeyEvent* event) {
  const std::string typed = qvtwin::FromQString(event->text());
  if (typed.empty()) {
    QVTClientWnd::keyPressEvent(event);
    return;
  }
  for (char c : typed) AddInput(static_cast<unsigned char>(c), std::max(event->count(), 1));
  event->accept();
}

void MacroWnd::resizeEvent(QResizeEvent* event) {
  QVTClientWnd::resizeEvent(event);
  CalcTextMetrics();
}
