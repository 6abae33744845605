// The player driven as the program meets it: macro files on disk played into windows under
// offscreen Qt, one idle step at a time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/makro/makro_player.h"
#include "Qvt/makro/makro_windows.h"
#include "platform/window/testing/gui_app.h"

namespace {

// Records the key events a widget gets as "+Key" / "-Key"; may act on one of them.
class KeyRecorder final : public QLineEdit {
 public:
  std::vector<std::string> events;
  std::function<void(QKeyEvent*)> onEvent;

 protected:
  // Hooks event instead of the press and release handlers, so a key is noted before QLineEdit
  // treats it, even Tab, which Qt may use to move the focus. onEvent therefore acts in the middle
  // of a stroke.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(e);
      events.push_back((e->type() == QEvent::KeyPress ? "+" : "-") + Name(key->key()));
      if (onEvent) onEvent(key);
    }
    return QLineEdit::event(e);
  }

 private:
  static std::string Name(int key) {
    switch (key) {
      case Qt::Key_Alt: return "Alt";
      case Qt::Key_Control: return "Ctrl";
      case Qt::Key_Shift: return "Shift";
      case Qt::Key_F4: return "F4";
      // Other keys appear as their Qt number: pressing A is noted as "+65".
      default: return std::to_string(key);
    }
  }
};

class MakroPlayerTest : public ::testing::Test {
 protected:
  MakroPlayerTest() {
    // The window takes ownership of edit_ and deletes it, so the fixture must not.
    window_.setCentralWidget(edit_);
    auto* file = window_.menuBar()->addMenu(QStringLiteral("&Datei"));
    // The menu step says only "Speichern": the ampersand and the shortcut behind the tab must not
    // count when the texts are compared.
    save_ = file->addAction(QStringLiteral("&Speichern\tStrg+S"));
    file->addMenu(QStringLiteral("&Export"))->addAction(QStringLiteral("Text"));
    QObject::connect(save_, &QAction::triggered, [this] { ++saves_; });
    window_.resize(500, 300);
    window_.show();
    window_.activateWindow();
    // The player sends keys to the focus widget, and a widget has the focus only in the active
    // window.
    QApplication::setActiveWindow(&window_);
    edit_->setFocus();
    player_.SetMainWindow(&window_);
    player_.SetMacroFolders(Folder(), {});
    player_.showError = [this](const std::string& text) { errors_.push_back(text); };
  }

  std::string Folder() const { return dir_.path().toStdString() + "/"; }

  std::string Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the macro's bytes as given; the stream is closed before the path is
    // returned to be opened.
    std::ofstream(Folder() + name, std::ios::binary) << text;
    return Folder() + name;
  }

  std::string Play(const std::string& text, int singleStep = 0) {
    return player_.Open(Write("TEST.MAC", text), singleStep);
  }

  void IdleUntilDone() {
    // The bound ends the loop after 100 ticks if a macro never finishes, so that the test fails
    // instead of hanging.
    for (int i = 0; i < 100 && player_.IsRunning(); ++i) player_.OnIdle(0);
  }

  // Members are built in this order: the application must exist before any widget, and player_,
  // declared after the window, is destroyed before it.
  QApplication* app_ = qvtwin::testing::EnsureGuiApplication();
  QTemporaryDir dir_;
  QMainWindow window_;
  KeyRecorder* edit_ = new KeyRecorder;
  QAction* save_ = nullptr;
  int saves_ = 0;
  QVTMakro player_;
  std::vector<std::string> errors_;
};

TEST_F(MakroPlayerTest, KeyStrokesPlayTogetherAndModifiersWrapTheKey) {
  ASSERT_EQ(Play("TASTE:a,b\nT:\"C\"\n"), "");
  EXPECT_TRUE(player_.IsRunning());
  player_.OnIdle(0);  // one idle step plays all three strokes
  EXPECT_EQ(edit_->text(), QStringLiteral("abC"));
  EXPECT_FALSE(player_.IsRunning());
  EXPECT_FALSE(player_.IsPaused());

  edit_->events.clear();
  ASSERT_EQ(Play("TASTE:Alt-F4\n"), "");
  player_.OnIdle(0);
  // Modifiers wrap the key: they go down before it and come up after it.
  EXPECT_EQ(edit_->events, (std::vector<std::string>{"+Alt", "+F4", "-F4", "-Alt"}));
}

TEST_F(MakroPlayerTest, CancelDuringAStrokeReleasesItsModifiers) {
  edit_->onEvent = [this](QKeyEvent* key) {
    if (key->type() == QEvent::KeyPress && key->key() == Qt::Key_F4) player_.Cancel();
  };
  ASSERT_EQ(Play("TASTE:Shift-Strg-F4,x\n"), "");
  player_.OnIdle(0);
  // Cancel arrives during the press of F4, so its release is missing, but Ctrl and Shift still
  // come up in reverse order; otherwise they would stay held in the field. The x behind the stroke
  // is dropped.
  EXPECT_EQ(edit_->events, (std::vector<std::string>{"+Shift", "+Ctrl", "+F4", "-Ctrl", "-Shift"}));
  EXPECT_EQ(player_.QueuedSteps(), 0u);
}

TEST_F(MakroPlayerTest, MenuStepsTriggerCommandsAndASubmenuPathCancels) {
  ASSERT_EQ(Play("MENUE:Datei,Speichern\n"), "");
  player_.OnIdle(0);
  // Gives a trigger that goes through the event loop its turn before the count is checked.
  QApplication::processEvents();
  EXPECT_EQ(saves_, 1);

  // "Export" opens a submenu and is no command, and "Fehlt" does not exist. Either way the whole
  // macro is cancelled, so the message step behind it must not stay queued.
  for (const char* path : {"MENUE:Datei,Export\nK:nie\n", "MENUE:Datei,Fehlt\nK:nie\n"}) {
    ASSERT_EQ(Play(path), "");
    player_.OnIdle(0);
    EXPECT_EQ(player_.QueuedSteps(), 0u) << path;
    EXPECT_FALSE(player_.IsRunning()) << path;
  }
  EXPECT_EQ(saves_, 1);
}

TEST_F(MakroPlayerTest, InputStepWaitsForTheUserAndEscEnds) {
  // Only the release is sent: it is enough to end the wait, and without a press the field gets no
  // text of its own.
  auto release = [this](int key) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(edit_, &event);
  };
  for (int key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace}) {
    edit_->clear();
    ASSERT_EQ(Play("E:\nTASTE:x\n"), "");
    player_.OnIdle(0);
    EXPECT_TRUE(player_.IsPaused());
    // A tick during the wait must not play the x that is already queued.
    player_.OnIdle(0);
    EXPECT_EQ(edit_->text(), QString());
    release(Qt::Key_A);  // other keys go on waiting
    EXPECT_TRUE(player_.IsPaused());
    release(key);
    EXPECT_TRUE(player_.IsRunning());
    player_.OnIdle(0);
    EXPECT_EQ(edit_->text(), QStringLiteral("x")) << key;
  }

  edit_->clear();
  ASSERT_EQ(Play("E:\nTASTE:x\n"), "");
  player_.OnIdle(0);
  // Unlike the keys above, Esc drops the queued x and leaves the player neither running nor
  // paused.
  release(Qt::Key_Escape);
  EXPECT_FALSE(player_.IsRunning());
  EXPECT_FALSE(player_.IsPaused());
  EXPECT_EQ(edit_->text(), QString());
}

TEST_F(MakroPlayerTest, ExportedPauseAndResumeReachThePlayer) {
  // Opening a library that is already loaded hands back the same copy, so the two functions act on
  // the process's one player, here player_.
  void* library = dlopen(QVT_MAKRO_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto pause = reinterpret_cast<void (*)()>(dlsym(library, "PauseMakro"));
  auto resume = reinterpret_cast<void (*)()>(dlsym(library, "ResumeMakro"));
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(resume, nullptr);

  ASSERT_EQ(Play("TASTE:a\nTASTE:b\n"), "");
  pause();  // as a worker does when a request arrives
  EXPECT_TRUE(player_.IsPaused());
  player_.OnIdle(0);
  EXPECT_EQ(edit_->text(), QString());
  resume();  // the worker's queue ran empty
  EXPECT_TRUE(player_.IsRunning());
  // Both lines wait until the resume and then play in a single tick, as neighbouring strokes do.
  player_.OnIdle(0);
  EXPECT_EQ(edit_->text(), QStringLiteral("ab"));
  dlclose(library);
}

TEST_F(MakroPlayerTest, MessagesShowInTheBar) {
  player_.CreateMsgDlg(&window_);
  ASSERT_EQ(Play("K:Bitte Kunden w\xE4hlen\nE:\nK:\n"), "");
  // The first tick shows the text; the second reaches the input step, which pauses the macro and
  // keeps the bar up for the checks.
  player_.OnIdle(0);
  player_.OnIdle(0);
  ASSERT_NE(player_.MessageBar(), nullptr);
  EXPECT_TRUE(player_.MessageBar()->isVisible());
  EXPECT_EQ(player_.MessageBar()->Text(), "Bitte Kunden w\xE4hlen");
  qvtwin::testing::SaveScreenshot(*player_.MessageBar(), "makro_message_bar");
  // Ends the input wait without a user's key; the empty message step that follows hides the bar.
  player_.Go();
  player_.OnIdle(0);
  EXPECT_FALSE(player_.MessageBar()->isVisible());
}

TEST_F(MakroPlayerTest, ChainedMacrosAreConfinedAndBounded) {
  Write("ZWEI.MAC", "TASTE:z\n");
  // The blank before ZWEI is ignored in the lookup. The steps behind the chain call do not play,
  // so "nie" never reaches the field.
  ASSERT_EQ(Play("TASTE:a\nAUSF\xDCHREN: ZWEI\nTASTE:\"nie\"\n"), "");
  IdleUntilDone();
  EXPECT_EQ(edit_->text(), QStringLiteral("az"));
  EXPECT_TRUE(errors_.empty());

  // A macro that starts itself would run forever; the chain limit ends it with exactly one error.
  Write("SELBST.MAC", "AUSFUEHREN:SELBST\n");
  ASSERT_EQ(player_.Open(Folder() + "SELBST", 0), "");
  IdleUntilDone();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("mehr als 16"), std::string::npos) << errors_[0];

  // A parent folder, a subfolder and a drive are each refused by the form of the name, although
  // ZWEI.MAC exists in the general folder.
  for (const char* name : {"..\\ZWEI", "sub/ZWEI", "C:ZWEI"}) {
    errors_.clear();
    ASSERT_EQ(Play(std::string("AUSFUEHREN:") + name + "\n"), "");
    IdleUntilDone();
    ASSERT_EQ(errors_.size(), 1u) << name;
    EXPECT_NE(errors_[0].find("nicht zul\xE4ssig"), std::string::npos) << errors_[0];
  }
  EXPECT_EQ(player_.Open(Folder() + "FEHLT", 0), "Kann das Makro \"" + Folder() + "FEHLT.MAC\" nicht \xF6" "ffnen");
  // The good first line is not queued when a later line fails.
  EXPECT_EQ(Play("TASTE:a\nWAS:\n"), "Fehlerhafte Zeile in Makro : WAS: (Zeile 2)");
  EXPECT_EQ(player_.QueuedSteps(), 0u);
}

// Answers the single-step dialog once it shows, after noting what it shows.
void AnswerSingleStep(QVTMakro& player, const char* button, std::vector<std::string>& shown,
                      const char* screenshot = nullptr) {
  // Must be called before OnIdle, which blocks in the dialog's own event loop; the zero timer
  // fires inside that loop. The list is captured by reference and has to live until then.
  QTimer::singleShot(0, [&player, button, &shown, screenshot] {
    CSSTDlg* dialog = player.SingleStepDialog();
    ASSERT_NE(dialog, nullptr);
    shown.push_back(dialog->KindField()->text().toStdString() + " " +
                    dialog->TextField()->text().toStdString());
    if (screenshot != nullptr) qvtwin::testing::SaveScreenshot(*dialog, screenshot);
    // The click ends the modal loop, which lets the waiting OnIdle go on with the chosen answer.
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
      if (candidate->text() == QString::fromLatin1(button)) candidate->click();
    }
  });
}

TEST_F(MakroPlayerTest, SingleStepShowsEachStepAndGoOrStopEndIt) {
  std::vector<std::string> shown;
  ASSERT_EQ(Play("TASTE:Strg-F1,a\nKOMMENTAR:Hallo\nTASTE:b\n", 1), "");
  AnswerSingleStep(player_, "&Step", shown, "makro_single_step");
  player_.OnIdle(0);
  // The next tick opens no dialog for the empty step, so this timer stays pending until the tick
  // after it shows "a".
  AnswerSingleStep(player_, "&Step", shown);
  player_.OnIdle(0);  // the empty step behind the first stroke
  player_.OnIdle(0);
  // "&Go" plays the message and ends the asking, so b plays without a dialog and without an entry
  // in shown.
  AnswerSingleStep(player_, "&Go", shown);
  player_.OnIdle(0);
  IdleUntilDone();
  // Strg-F1 is shown but types nothing, which leaves "ab" in the field.
  EXPECT_EQ(shown, (std::vector<std::string>{"TASTE Strg-F1", "TASTE a", "NACHRICHT Hallo"}));
  EXPECT_EQ(edit_->text(), QStringLiteral("ab"));
  EXPECT_EQ(player_.SingleStepDialog(), nullptr);

  shown.clear();
  edit_->clear();
  ASSERT_EQ(Play("K:x\n", 1), "");
  AnswerSingleStep(player_, "&Step", shown);
  player_.OnIdle(0);
  player_.OnIdle(0);
  EXPECT_EQ(player_.SingleStepDialog(), nullptr);  // the macro has ended

  shown.clear();
  // Stop drops the step being shown as well as those behind it, so not even "a" is typed.
  ASSERT_EQ(Play("TASTE:a\nTASTE:b\n", 1), "");
  AnswerSingleStep(player_, "Sto&p", shown);
  player_.OnIdle(0);
  EXPECT_EQ(shown, (std::vector<std::string>{"TASTE a"}));
  EXPECT_EQ(edit_->text(), QString());
  EXPECT_FALSE(player_.IsRunning());  // the host's "Makros" command is available again
  EXPECT_FALSE(player_.IsPaused());
}

}  // namespace
