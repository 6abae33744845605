// qvt_box_echo: loaded into a program under test (LD_PRELOAD, see box_echo.h), it writes
// the text of every message box the program shows to the standard error stream, so that a
// test of the real program reads what a person sees on the screen. Test code only.
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <cstdio>

namespace {

class BoxEcho final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        std::fprintf(stderr, "Meldung: %s\n", box->text().toUtf8().constData());
        std::fflush(stderr);
      }
    }
    return false;
  }
};

void InstallBoxEcho() { QCoreApplication::instance()->installEventFilter(new BoxEcho); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallBoxEcho)
