// The meeting point of a screen report run and the maintenance that shows its records:
// to the run it is the window (ScreenReportWindow), to the maintenance the run
// (ScreenRunLink). The maintenance owns it; it holds a use on the run, so that the run is
// never reached freed, and it goes when either side has said 117.
#pragma once

#include "Qvt/reports/screen/export.h"

class QVTReportBildschirm;
class QVTVerwBildschirm;
class ScreenReportWindow;

// GUI thread, in the program's screen report opener after it opened verw in its window:
// hands verw the run and answers the window the run talks to (owned by verw).
QVT_APP_SCREEN_API ScreenReportWindow* AttachScreenReport(QVTVerwBildschirm& verw, QVTReportBildschirm& run,
                                                          void* shellApp);
