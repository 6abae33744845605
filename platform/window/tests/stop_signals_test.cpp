// What the first stop signal does, on the GUI thread: the open boxes go, innermost first,
// one whose buttons all accept (it refuses a close) too, and then every window closes.
#include "platform/window/stop_signals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

TEST(StopSignals, TheFirstStopClosesNestedBoxesAndThenEveryWindow) {
  testing::EnsureGuiApplication();
  QWidget frame;
  frame.show();
  // A tool window that hides itself instead of closing (as the debugger's does) keeps
  // no other window open, whichever order the windows have.
  std::vector<std::unique_ptr<QWidget>> others(6);
  for (auto& other : others) {
    other = std::make_unique<QWidget>();
    other->show();
  }
  class HidingTool : public QWidget {
   protected:
    void closeEvent(QCloseEvent* event) override {
      event->ignore();
      hide();
    }
  } tool;
  tool.show();
  std::vector<std::string> ended;
  bool stuck = false;
  // Should a box stay, the test ends it and fails instead of waiting for ever.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stuck = true;
    while (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
  });
  guard.start(20000);
  QTimer::singleShot(0, [&] {
    // The question opens from the first box's loop; the stop comes while both show.
    QTimer::singleShot(0, [] { CloseEveryWindow(); });
    QMessageBox question(QMessageBox::Warning, "Frage", "Gesperrt", QMessageBox::Ok | QMessageBox::Retry, &frame);
    question.exec();
    ended.push_back("Frage");
  });
  QMessageBox error(QMessageBox::Critical, "Fehler", "Die Datei ist besch\u00e4digt", QMessageBox::Ok, &frame);
  error.exec();
  ended.push_back("Fehler");
  EXPECT_FALSE(stuck);
  EXPECT_EQ(ended, (std::vector<std::string>{"Frage", "Fehler"}));
  EXPECT_FALSE(frame.isVisible());
  EXPECT_FALSE(tool.isVisible());
  for (const auto& other : others) EXPECT_FALSE(other->isVisible());
}

}  // namespace
}  // namespace qvtwin
