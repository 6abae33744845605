#include "Qvt/program/tests/program_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_windows.h"

namespace programtest {

namespace {

int testAnswers = 0;  // answers a test holds: RunAsDemo's user leaves the question to them

// Acts on the end question as soon as it shows: the act is queued before the question's
// own loop runs, and that loop takes queued calls before any timer.
class EndQuestionWatch final : public QObject {
 public:
  explicit EndQuestionWatch(std::function<void(QMessageBox&)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~EndQuestionWatch() override { qApp->removeEventFilter(this); }
  std::function<bool()> mayAct = [] { return true; };
  std::shared_ptr<bool> acted = std::make_shared<bool>(false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !mayAct()) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || box->text() != QString::fromUtf8("Möchten Sie das QVT-Programm wirklich beenden ?"))
      return false;
    QMetaObject::invokeMethod(
        box, [box, act = act_, acted = acted] {
          *acted = true;
          act(*box);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void(QMessageBox&)> act_;
};

std::function<void(QMessageBox&)> PressButton(const char* label) {
  return [label = QString::fromUtf8(label)](QMessageBox& box) {
    for (QAbstractButton* button : box.buttons())
      if (button->text() == label) button->click();
  };
}

class HeldAnswer final : public EndQuestionAnswer {
 public:
  explicit HeldAnswer(std::function<void(QMessageBox&)> act) : watch_(std::move(act)) { ++testAnswers; }
  ~HeldAnswer() override { --testAnswers; }
  bool Asked() const override { return *watch_.acted; }

 private:
  EndQuestionWatch watch_;
};

}  // namespace

ProgramRun RunAsDemo(const std::string& folderOption, const std::function<void(CMainFrame&)>& use,
                     const std::function<void(CLogon&)>& seeLogon) {
  ProgramRun run;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!run.loggedOn) {
      CLogon* logon = FindTopLevel<CLogon>();
      if (logon == nullptr) return;
      run.loggedOn = true;
      if (seeLogon) seeLogon(*logon);
      logon->UserEdit().setText(QStringLiteral("demo"));
      logon->PasswordEdit().setText(QStringLiteral("demo"));
      logon->OkButton().click();
      return;
    }
    CMainFrame* frame = FindTopLevel<CMainFrame>();
    if (frame == nullptr || !frame->windowTitle().contains(QStringLiteral("Demo Benutzer"))) return;
    driver.stop();
    run.used = true;
    use(*frame);
  });
  driver.start(20);
  // The user means to end the program when closing it.
  EndQuestionWatch yes(PressButton("Ja"));
  yes.mayAct = [] { return testAnswers == 0; };
  const char* argv[] = {"qvt", folderOption.c_str()};
  run.exitCode = QvtMain(2, const_cast<char**>(argv));
  return run;
}

std::unique_ptr<EndQuestionAnswer> OnEndQuestion(std::function<void(QMessageBox&)> act) {
  return std::make_unique<HeldAnswer>(std::move(act));
}

std::unique_ptr<EndQuestionAnswer> AnswerEndQuestion(const char* button) { return OnEndQuestion(PressButton(button)); }

void EndProgram(CMainFrame& frame) {
  const auto yes = AnswerEndQuestion("Ja");
  frame.close();
}

}  // namespace programtest
