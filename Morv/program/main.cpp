// morv: the designer. Started in the installation's folder, it opens the files named on
// its command line in the MDI frame; SIGTERM or SIGINT closes it like the frame's close,
// and a second one ends it whatever box is open (platform/window/stop_signals.h).
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "Morv/program/morv_program.h"
#include "Morv/program/remote_bus.h"
#include "Qvtappl/ui/window_message_box.h"
#include "platform/processes/stop_signal.h"
#include "platform/window/bus/session_bus.h"
#include "platform/window/first_shown.h"
#include "platform/window/font_config_preload.h"
#include "platform/window/gui_thread.h"
#include "platform/window/program_start.h"
#include "platform/window/stop_signals.h"

namespace {

constexpr char kHelpUtf8[] =
    "Aufruf: morv [DATEI...]\n"
    "Der Designer: Formulare, Infolisten, Bildschirmmasken, Anwendungen, Buchungs-,\n"
    "Ausgabe- und \xC3\x84nderungsvorschriften. Im Ordner der Installation starten; die\n"
    "genannten Dateien werden ge\xC3\xB6" "ffnet.\n";

}  // namespace

int main(int argc, char** argv) {
  if (morvprog::ParseMorvCommandLine(std::vector<std::string>(argv, argv + argc)).help) {
    std::fputs(kHelpUtf8, stdout);
    return 0;
  }
  // Before any thread starts, so that the stop signals reach only the waiting thread.
  platform::BlockStopSignals();
  // The font configuration loads beside Qt's connection to the display and the
  // installation's set-up; the main frame waits for it before it lays out its first text.
  qvtwin::FontConfigPreload fonts;
  QApplication qt(argc, argv);
  const qvtwin::SessionBusWarmUp bus;
  qvtwin::StartWindowProgram({"M", 0x2f7f3f});
  qvtwin::InitGuiThread();
  qvtwin::CloseOnStopSignals();
  // The documents' and the source editor's boxes (a term not found, a file that cannot be
  // written, a picture that cannot be loaded) are windows, not lines on the standard
  // error stream.
  WindowMessageBoxes boxes;
  std::vector<std::string> args(argv, argv + argc);
  morvprog::QtSurface surface;
  return morvprog::RunDesigner(args, surface, [](morvprog::CMorvProgram& program) {
    // The automation document once the frame is on the screen: the connection to the bus
    // and the name taken there are no part of the first showing.
    qvtwin::AfterFirstShown(*program.Frame(), [&program] {
      std::string error;
      if (!morvprog::OfferRemoteDocument(program, &error)) qvtwin::SayAutomationUnreachable("morv", error);
    });
    // A stop that came while the start showed a box ends the program here.
    if (qvtwin::StopSignalsReceived() > 0) return 0;
    return QApplication::exec();
  }, [&fonts] { fonts.Wait(); });
}
