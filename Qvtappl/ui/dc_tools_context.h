// The tools layer's device context (Qvtappl/tools_device.h) over our drawing contexts:
// CalibrateDC, ResX and ResY of the document model reach a Dc through it, and the screen
// context registered for LogSize has the resolution of the program's screen. Qt-free
// header.
#pragma once

#include "Qvtappl/tools/tools_device.h"
#include "Qvtappl/ui/export.h"
#include "platform/draw/dc.h"

class QVTAPPL_UI_API DcToolsContext : public ToolsDeviceContext {
 public:
  // The context stays the caller's and must outlive this object.
  explicit DcToolsContext(qvtdraw::Dc& dc) : dc_(dc) {}

  int PixelsPerInchX() const override { return dc_.LogPixelsX(); }
  int PixelsPerInchY() const override { return dc_.LogPixelsY(); }
  // Sets the context to the mapping mode, origins at 0.
  void Calibrate(int mapping_mode) override;

  qvtdraw::Dc& Dc() { return dc_; }

 private:
  qvtdraw::Dc& dc_;
};

// Registers a context with the primary screen's resolution as the tools layer's screen
// context (for LogSize). REQUIRES: a QApplication exists.
QVTAPPL_UI_API void RegisterScreenDeviceContext();
