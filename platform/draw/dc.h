// Dc: a drawing context in the manner of a GDI device context. It keeps the mapping mode
// with window and viewport origins and extents, the selected font, pen and brush, text
// colour, background mode, text alignment and raster operation, and turns every drawing
// call into device units before a concrete context draws it (PainterDc over QPainter in platform/window,
// RecordingDc for tests). Logical units go through LPtoDP with GDI's rounding, so drawing
// code sees the same numbers on every device. One thread uses a context at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/draw/export.h"

namespace qvtdraw {

// Mapping modes by their GDI numbers.
enum MapMode : int {
  kMmText = 1,         // one unit is one pixel, y down
  kMmLoMetric = 2,     // 0.1 mm, y up
  kMmHiMetric = 3,     // 0.01 mm, y up
  kMmLoEnglish = 4,    // 0.01 inch, y up
  kMmHiEnglish = 5,    // 0.001 inch, y up
  kMmTwips = 6,        // 1/1440 inch, y up
  kMmIsotropic = 7,    // extents set by the caller, equal scale on both axes
  kMmAnisotropic = 8,  // extents set by the caller
};

// Background modes and text alignment flags as GDI numbers them.
enum BkMode : int { kTransparent = 1, kOpaque = 2 };
enum TextAlign : std::uint32_t {
  kTaLeft = 0, kTaRight = 2, kTaCenter = 6,
  kTaTop = 0, kTaBottom = 8, kTaBaseline = 24,
};

// Raster operations of the pen and brush as GDI numbers them: copy the colour, or
// NOT-XOR it with the pixels below, which drawing the same shape again undoes.
enum Rop2 : int { kR2NotXorPen = 10, kR2CopyPen = 13 };

// Pen styles as GDI numbers them.
enum PenStyle : int { kPsSolid = 0, kPsDash = 1, kPsDot = 2 };

// A colour as 0x00BBGGRR.
using Color = std::uint32_t;
constexpr Color Rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<Color>(r | (g << 8) | (b << 16));
}

using Point = platform::Point;
using Size = platform::Size;
using Rect = platform::Rect;

// A font as a LOGFONT asks for it: a negative height is the character height (the em
// height, without internal leading), a positive one the cell height (internal leading
// included), in logical units of the context it is selected into. Every context keeps
// both meanings: metrics of a font of height +h have height h, of height -h height h plus
// the internal leading.
struct FontSpec {
  std::string face = "DejaVu Sans";
  std::int32_t height = -12;
  std::int32_t weight = 400;  // 700 is bold
  bool italic = false;
  bool underline = false;
  // The angle of the base line in tenths of degrees, counter-clockwise; text is drawn
  // turned by it about its reference point.
  std::int32_t escapement = 0;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Text metrics in the units they are asked in.
struct TextMetrics {
  std::int32_t height = 0;  // the cell: ascent + descent
  std::int32_t internal_leading = 0;  // the part of the cell above the characters
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t average_char_width = 0;
  std::int32_t max_char_width = 0;
  std::int32_t external_leading = 0;
};

struct Pen {
  Color color = 0;
  std::int32_t width = 0;  // logical units; 0 is one pixel
  bool null = false;       // draws nothing
  int style = kPsSolid;
  friend bool operator==(const Pen&, const Pen&) = default;
};
struct Brush {
  Color color = Rgb(255, 255, 255);
  bool null = false;  // fills nothing
  friend bool operator==(const Brush&, const Brush&) = default;
};

// A picture to stretch into a rectangle: 32-bit ARGB pixels row by row, top row first.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint32_t> pixels;  // width * height values
};

// The parts of the drawing state, for contexts that watch them change (StateSet).
enum class DcState { kTextColor, kBkColor, kBkMode, kTextAlign, kFont, kPen, kBrush, kRop };

class QVTDRAW_API Dc {
 public:
  virtual ~Dc();

  // Mapping. SetMapMode with a fixed mode sets the extents from the device resolution;
  // SetWindowExt and SetViewportExt count only in the isotropic and anisotropic modes.
  int SetMapMode(int mode);
  int GetMapMode() const { return map_mode_; }
  Point SetWindowOrg(Point origin);
  Point SetViewportOrg(Point origin);
  Size SetWindowExt(Size extent);
  Size SetViewportExt(Size extent);
  Point GetWindowOrg() const { return window_org_; }
  Point GetViewportOrg() const { return viewport_org_; }
  Size GetWindowExt() const { return window_ext_; }
  Size GetViewportExt() const { return viewport_ext_; }
  Point LPtoDP(Point logical) const;
  Point DPtoLP(Point device) const;
  Rect LPtoDP(const Rect& logical) const;
  // Lengths without origins, signs kept (a y-up mode gives a negative cy).
  Size LPtoDPSize(Size logical) const;
  Size DPtoLPSize(Size device) const;

  // Pixels per inch of the device.
  virtual int LogPixelsX() const = 0;
  virtual int LogPixelsY() const = 0;
  // True for a printer or a recording of a printed page.
  virtual bool IsPrinting() const { return false; }

  // Drawing state; each setter returns the value it replaced.
  Color SetTextColor(Color color);
  Color SetBkColor(Color color);
  int SetBkMode(int mode);
  std::uint32_t SetTextAlign(std::uint32_t flags);
  FontSpec SelectFont(const FontSpec& font);
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  // kR2CopyPen or kR2NotXorPen; other values leave the operation as it is.
  int SetROP2(int rop);
  Color GetTextColor() const { return text_color_; }
  Color GetBkColor() const { return bk_color_; }
  int GetBkMode() const { return bk_mode_; }
  std::uint32_t GetTextAlign() const { return text_align_; }
  const FontSpec& GetFont() const { return font_; }
  const Pen& GetPen() const { return pen_; }
  const Brush& GetBrush() const { return brush_; }
  int GetROP2() const { return rop_; }

  // Drawing in logical units. Texts are 1252 bytes.
  void MoveTo(Point p);
  void LineTo(Point p);
  void Rectangle(const Rect& r);  // outline with the pen, inside with the brush
  void FillRect(const Rect& r, Color color);
  // A closed polygon: outline with the pen, inside with the brush.
  void Polygon(std::span<const Point> points);
  void TextOut(Point p, std::string_view text);
  // TextOut with each character's advance in logical units (one per byte; an empty span
  // takes the font's own advances). Text of a font with an escapement is turned about p,
  // the alignment measured along its base line.
  void ExtTextOut(Point p, std::string_view text, std::span<const std::int32_t> advances);
  // The outline of the ellipse in bounds, counter-clockwise from where the ray from its
  // centre to start meets it to where the ray to end does, with the pen.
  void Arc(const Rect& bounds, Point start, Point end);
  void SetPixel(Point p, Color color);
  // The image stretched over the rectangle: its top row at the rectangle's top member
  // (in a y-up mode give the upper edge as top). An image whose pixels do not match its
  // size draws nothing.
  void StretchImage(const Rect& r, const Image& image);
  // Size of a text and metrics of the selected font, in logical units (positive).
  Size GetTextExtent(std::string_view text);
  TextMetrics GetTextMetrics();

 protected:
  Dc() = default;

  // The selected font with its height in device pixels (negative: character height).
  FontSpec DeviceFont() const;

  // What a concrete context draws, all in device pixels.
  virtual void DeviceLine(Point from, Point to, const Pen& pen, std::int32_t width) = 0;
  virtual void DeviceRectangle(const Rect& r, const Pen& pen, std::int32_t width,
                               const Brush& brush) = 0;
  virtual void DeviceFill(const Rect& r, Color color) = 0;
  virtual void DevicePolygon(const std::vector<Point>& points, const Pen& pen,
                             std::int32_t width, const Brush& brush) = 0;
  // The text's reference point after the alignment was applied is `at` (top-left of the
  // text cell, before turning by the font's escapement about it); opaque mode fills the
  // cell with the background colour first. advances: each character's advance in
  // pixels, or empty for the font's own.
  virtual void DeviceText(Point at, std::string_view text, const FontSpec& font,
                          std::span<const std::int32_t> advances) = 0;
  // Bounds normalised; start and end as Arc has them, in pixels.
  virtual void DeviceArc(const Rect& bounds, Point start, Point end, const Pen& pen,
                         std::int32_t width) = 0;
  virtual void DevicePixel(Point p, Color color) = 0;
  // The rectangle as mapped (not normalised: a flipped rectangle flips the image).
  virtual void DeviceImage(const Rect& r, const Image& image) = 0;
  virtual Size DeviceTextExtent(std::string_view text, const FontSpec& font) = 0;
  virtual TextMetrics DeviceTextMetrics(const FontSpec& font) = 0;
  // Told after every setter of the drawing state, also when the value stayed the same.
  virtual void StateSet(DcState /*what*/) {}

 private:
  void FixExtents();
  void AdjustIsotropic();
  std::int32_t DeviceWidth(std::int32_t logical) const;
  void DrawText(Point p, std::string_view text, std::span<const std::int32_t> advances);

  int map_mode_ = kMmText;
  Point window_org_;
  Point viewport_org_;
  Size window_ext_{1, 1};
  Size viewport_ext_{1, 1};
  Point current_;
  Color text_color_ = 0;
  Color bk_color_ = Rgb(255, 255, 255);
  int bk_mode_ = kOpaque;
  std::uint32_t text_align_ = kTaLeft | kTaTop;
  FontSpec font_;
  Pen pen_;
  Brush brush_;
  int rop_ = kR2CopyPen;
};

}  // namespace qvtdraw
