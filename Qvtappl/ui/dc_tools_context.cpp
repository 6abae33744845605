// DcToolsContext and the screen's context, a recording context at the screen's
// resolution (it only answers the resolution; nothing is drawn on it).
#include "Qvtappl/ui/dc_tools_context.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/draw/recording_dc.h"

void DcToolsContext::Calibrate(int mapping_mode) {
  dc_.SetMapMode(mapping_mode);
  dc_.SetWindowOrg({0, 0});
  dc_.SetViewportOrg({0, 0});
}

void RegisterScreenDeviceContext() {
  QScreen* screen = QGuiApplication::primaryScreen();
  int x = screen == nullptr ? 96 : static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
  int y = screen == nullptr ? 96 : static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  static qvtdraw::RecordingDc* screen_dc = new qvtdraw::RecordingDc(x, y);  // for the process
  static DcToolsContext* screen_context = new DcToolsContext(*screen_dc);
  SetScreenDeviceContext(screen_context);
}
