// What the document model asks of a device context: its resolution and the mapping of
// logical units. The window side implements ToolsDeviceContext over its painter and
// registers the screen's context; the document model calls only the functions below.
// Mapping modes are the numbers the documents store (5: thousandths of an inch, the
// mapping of masks and forms).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"

inline constexpr int kMapText = 1;        // device pixels
inline constexpr int kMapLoMetric = 2;    // 0.1 mm
inline constexpr int kMapHiMetric = 3;    // 0.01 mm
inline constexpr int kMapLoEnglish = 4;   // 0.01 inch
inline constexpr int kMapHiEnglish = 5;   // 0.001 inch
inline constexpr int kMapTwips = 6;       // 1/1440 inch

class QVTAPPL_API ToolsDeviceContext {
 public:
  virtual ~ToolsDeviceContext();
  // Pixels per inch across and down.
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  // Sets the context up for the mapping mode, so that drawing in logical units of the
  // mode gives the same physical sizes on screen and printer.
  virtual void Calibrate(int mappingMode) = 0;
};

QVTAPPL_API void CalibrateDC(ToolsDeviceContext& dc, int mappingMode);
QVTAPPL_API int ResX(const ToolsDeviceContext& dc);
QVTAPPL_API int ResY(const ToolsDeviceContext& dc);

// Registers the screen's context for LogSize (null unregisters); it stays the caller's.
QVTAPPL_API void SetScreenDeviceContext(const ToolsDeviceContext* screen);
// The registered screen's pixels per inch down (96 while none is registered).
QVTAPPL_API int ScreenResY();
// A size in screen pixels as logical units of the mapping mode, at the registered
// screen's resolution (96 pixels per inch while none is registered). Modes without a
// fixed unit (1 and the scalable modes) leave the size as it is.
QVTAPPL_API CSize LogSize(const CSize& pixels, int mappingMode);
// The inverse of LogSize: logical units of the mapping mode as screen pixels.
QVTAPPL_API CSize DevSize(const CSize& units, int mappingMode);
