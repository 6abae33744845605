// Finding the program's windows and keeping screenshots of them, for the tests that drive
// the whole program under offscreen Qt.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <vector>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Qvt/windows/app/field_edit.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/mainframe/main_frame.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"
#include "platform/window/testing/gui_app.h"

namespace programtest {

// The first visible top-level window of type T; null when none is shown.
template <typename T>
T* FindTopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<T*>(widget); found != nullptr && widget->isVisible()) return found;
  return nullptr;
}

// The first visible window of type T, top level or inside the frame (a list shown as a
// window of the frame's MDI area is no top-level widget); null when none is shown.
template <typename T>
T* FindShown() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = dynamic_cast<T*>(widget); found != nullptr && widget->isVisible()) return found;
  return nullptr;
}

// Acts once on the first window of type T when it is shown, looked for by a
// timer that keeps running inside any modal loop. A test must not wait for a dialog in a
// loop of its own: when the dialog comes later and runs its modal loop inside that wait,
// the wait cannot return and nobody answers the dialog. Keep the answer alive until the
// dialog was answered; it stops looking when destroyed.
template <typename T>
std::unique_ptr<QTimer> AnswerWhenShown(std::function<void(T*)> answer) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(10);
  QTimer* self = timer.get();
  QObject::connect(self, &QTimer::timeout, [self, answer = std::move(answer)] {
    T* window = FindShown<T>();
    if (window == nullptr) return;
    self->stop();
    answer(window);
  });
  timer->start();
  return timer;
}

// The button of the function-key bar that shows the label; 0 when none does.
inline int ButtonOf(FKeyBar& bar, const char* label) {
  for (int number = 1; number <= 10; ++number)
    if (qvtwin::FromQString(bar.Button(number)->text()).find(label) != std::string::npos) return number;
  return 0;
}

// The entry text of the frame's menu top (texts with their "&"); null when none.
inline QAction* MenuEntry(CMainFrame& frame, const QString& top, const QString& text) {
  for (QAction* popup : frame.menuBar()->actions()) {
    if (popup->text() != top || popup->menu() == nullptr) continue;
    for (QAction* entry : popup->menu()->actions())
      if (entry->text() == text) return entry;
  }
  return nullptr;
}

// Whether the frame's "Fenster" menu lists a window of that title.
inline bool InWindowMenu(CMainFrame& frame, const QString& title) {
  for (QAction* popup : frame.menuBar()->actions())
    if (popup->text() == QStringLiteral("&Fenster") && popup->menu() != nullptr)
      for (QAction* entry : popup->menu()->actions())
        if (!title.isEmpty() && entry->text().endsWith(title)) return true;
  return false;
}

// What a mask field shows, without the blanks around it.
inline std::string Shown(QVTFieldEdit& edit) {
  std::string text = qvtwin::FromQString(edit.text());
  text.erase(0, text.find_first_not_of(' '));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The first window of type T in the frame's MDI area; null when none is there.
template <typename T>
T* FindSubWindow(CMainFrame& frame) {
  for (QMdiSubWindow* window : frame.Area().subWindowList())
    if (auto* found = dynamic_cast<T*>(window)) return found;
  return nullptr;
}

// The program changes the current folder; screenshots still go to the build folder's
// "screenshots", the folder current when a test first called NoteBuildFolder.
inline std::filesystem::path& BuildFolder() {
  static std::filesystem::path folder;
  return folder;
}
inline void NoteBuildFolder() {
  if (BuildFolder().empty()) BuildFolder() = std::filesystem::current_path();
}
// What a test does before it starts the program: the offscreen application, the GUI
// thread's queue, and the folder its screenshots go to.
inline void PrepareProgramTest() {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  NoteBuildFolder();
}
// Saves the widget's image as name; true when it shows something.
inline bool Screenshot(QWidget& widget, const std::string& name) {
  const std::filesystem::path current = std::filesystem::current_path();
  std::filesystem::current_path(BuildFolder());
  const bool content = qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(widget, name));
  std::filesystem::current_path(current);
  return content;
}

// While it lives, closes every error dialog "Problem" the program shows (with OK) and
// keeps the texts it showed.
class ProblemDialogs {
 public:
  ProblemDialogs() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != QStringLiteral("Problem")) continue;
        QString text;
        for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text();
        texts.push_back(text.toStdString());
        dialog->accept();
      }
    });
    poll_.start(20);
  }
  std::vector<std::string> texts;

 private:
  QTimer poll_;
};

}  // namespace programtest
