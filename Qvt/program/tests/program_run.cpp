#include "Qvt/program/tests/program_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/app/typed_controls.h"

namespace programtest {

namespace {

int demoUsers = 0;    // demo installations alive: their user ends the program when asked
int testAnswers = 0;  // answers a test holds: the demo's user leaves the question to them

// Acts on the end question as soon as it shows: the act is queued before the question's
// own loop runs, and that loop takes queued calls before any timer.
class EndQuestionWatch final : public QObject {
 public:
  explicit EndQuestionWatch(std::function<void(QMessageBox&)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~EndQuestionWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  std::function<bool()> mayAct = [] { return true; };
  std::shared_ptr<bool> acted = std::make_shared<bool>(false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !mayAct()) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || !IsEndQuestion(*box)) return false;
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

// The demo user's answer, one for the application, made when Qt starts (tests make the
// application after their installation).
void WatchForTheDemoUser() {
  static QPointer<EndQuestionWatch> watch;
  if (!watch.isNull()) return;
  watch = new EndQuestionWatch(PressButton("Ja"));
  watch->setParent(QCoreApplication::instance());
  watch->mayAct = [] { return demoUsers > 0 && testAnswers == 0; };
}

}  // namespace

bool IsEndQuestion(const QMessageBox& box) {
  return box.text() == QString::fromUtf8("Möchten Sie das QVT-Programm wirklich beenden ?");
}

DemoUserEnds::DemoUserEnds() {
  ++demoUsers;
  // Called at once when Qt runs already, and for an application made later.
  static const bool watching = (qAddPreRoutine(WatchForTheDemoUser), true);
  (void)watching;
}

DemoUserEnds::~DemoUserEnds() { --demoUsers; }

ProgramRun RunAsDemo(const std::string& folderOption, const std::function<void(CMainFrame&)>& use,
                     const std::function<void(CLogon&)>& seeLogon) {
  return RunAsDemo(std::vector<std::string>{folderOption}, use, seeLogon);
}

ProgramRun RunAsDemo(const std::vector<std::string>& options, const std::function<void(CMainFrame&)>& use,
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
  const DemoUserEnds endsWhenAsked;  // also where the installation is another process's
  std::vector<char*> argv{const_cast<char*>("qvt")};
  for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
  run.exitCode = QvtMain(static_cast<int>(argv.size()), argv.data());
  return run;
}

std::unique_ptr<EndQuestionAnswer> OnEndQuestion(std::function<void(QMessageBox&)> act) {
  return std::make_unique<HeldAnswer>(std::move(act));
}

std::unique_ptr<EndQuestionAnswer> AnswerEndQuestion(const char* button) { return OnEndQuestion(PressButton(button)); }

}  // namespace programtest
