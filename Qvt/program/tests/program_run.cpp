#include "Qvt/program/tests/program_run.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_windows.h"

namespace programtest {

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
  const char* argv[] = {"qvt", folderOption.c_str()};
  run.exitCode = QvtMain(2, const_cast<char**>(argv));
  return run;
}

}  // namespace programtest
