// The stop signals taken by sigwait on a detached thread, which lives to the end of the
// process; each one is posted to the GUI thread, since only that thread may touch windows.
#include "platform/window/stop_signals.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/processes/stop_deadline.h"
#include "platform/processes/stop_signal.h"
#include "platform/window/gui_thread.h"

namespace qvtwin {

namespace {

std::atomic<int> stopSignals{0};

// A GUI thread held up elsewhere (a load, a call that waits) takes no posted stop; the
// program then ends all the same, by the signal.
constexpr std::chrono::seconds kStopGrace{5};

}  // namespace

void CloseEveryWindow() {
  for (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr;) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    QWidget* next = QApplication::activeModalWidget();
    if (next == modal) break;
    modal = next;
  }
  // Each window on its own: QApplication::closeAllWindows stops at the first window that
  // ignores its close, and a tool window that hides itself instead (the debugger's)
  // would keep the frames open.
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) windows.append(window);
  for (const QPointer<QWidget>& window : windows)
    if (!window.isNull() && window->isVisible()) window->close();
}

void CloseOnStopSignals() {
  // Lives to the end of the process, as the thread that uses it does.
  static auto* const deadline = new platform::StopDeadline(SIGTERM, kStopGrace);
  std::thread([] {
    for (;;) {
      platform::WaitForStopSignal();
      const int count = ++stopSignals;
      deadline->Requested();
      PostToGuiThread([count] {
        deadline->Taken();
        // Every event loop ends first, so that no box the closes open (a question about a
        // changed document) can wait for an answer; a box opened later returns at once.
        QCoreApplication::exit(0);
        if (count == 1) CloseEveryWindow();
      });
    }
  }).detach();
}

int StopSignalsReceived() { return stopSignals.load(); }

}  // namespace qvtwin
