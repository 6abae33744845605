// morv: the designer. Started in the installation's folder, it opens the files named on
// its command line in the MDI frame; SIGTERM or SIGINT closes it like the frame's close,
// and a second one ends it whatever box is open.
#include <QApplication>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Morv/program/morv_program.h"
#include "platform/processes/stop_signal.h"
#include "platform/window/gui_thread.h"
#include "platform/window/program_start.h"

namespace {

constexpr char kHelpUtf8[] =
    "Aufruf: morv [DATEI...]\n"
    "Der Designer: Formulare, Infolisten, Bildschirmmasken, Anwendungen, Buchungs-,\n"
    "Ausgabe- und \xC3\x84nderungsvorschriften. Im Ordner der Installation starten; die\n"
    "genannten Dateien werden ge\xC3\xB6" "ffnet.\n";

// The stop signals received so far.
std::atomic<int> stopSignals{0};

}  // namespace

int main(int argc, char** argv) {
  if (morvprog::ParseMorvCommandLine(std::vector<std::string>(argv, argv + argc)).help) {
    std::fputs(kHelpUtf8, stdout);
    return 0;
  }
  // Before any thread starts, so that the stop signals reach only the waiting thread.
  platform::BlockStopSignals();
  QApplication qt(argc, argv);
  qvtwin::StartWindowProgram({"M", 0x2f7f3f});
  qvtwin::InitGuiThread();
  std::thread([] {
    for (;;) {
      platform::WaitForStopSignal();
      const int count = ++stopSignals;
      qvtwin::PostToGuiThread([count] {
        if (count == 1) {
          // As the frame's own close: an open box goes, documents with changes ask, and
          // the program ends when its last window has closed.
          QApplication::closeAllWindows();
        } else {
          // Asked again: every event loop ends, the boxes' own ones too.
          QCoreApplication::exit(0);
        }
      });
    }
  }).detach();
  std::vector<std::string> args(argv, argv + argc);
  morvprog::QtSurface surface;
  return morvprog::RunDesigner(args, surface, [](morvprog::CMorvProgram&) {
    // A stop that came while the start showed a box ends the program here.
    if (stopSignals.load() > 0) return 0;
    return QApplication::exec();
  });
}
