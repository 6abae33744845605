// The stop signals taken by sigwait on a detached thread, which lives to the end of the
// process; each one is posted to the GUI thread, since only that thread may touch windows.
#include "platform/window/stop_signals.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <thread>

#include "platform/processes/stop_signal.h"
#include "platform/window/gui_thread.h"

namespace qvtwin {

namespace {

std::atomic<int> stopSignals{0};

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
  std::thread([] {
    for (;;) {
      platform::WaitForStopSignal();
      const int count = ++stopSignals;
      PostToGuiThread([count] {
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
