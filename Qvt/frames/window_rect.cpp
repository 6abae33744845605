#include "Qvt/frames/window_rect.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "Qvt/frames/fkey_bar.h"

namespace {

// Set by the frame when its font is chosen, read by windows of any thread. Width and
// height travel packed in one word: an atomic of the two-int size itself is not lock-free
// on every compiler and would need the atomics library.
constexpr std::uint64_t PackCell(QSize cell) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.width())) << 32) |
         static_cast<std::uint32_t>(cell.height());
}
std::atomic<std::uint64_t> g_cell{PackCell(QSize(8, 16))};

}  // namespace

int MaskUnitsToPixels(std::int64_t logical, int dpi) {
  const std::int64_t scaled = logical * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000));
}

QSize MaskCellSize() {
  const std::uint64_t packed = g_cell.load();
  return QSize(static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xffffffffu));
}
void SetMaskCellSize(QSize cell) { g_cell.store(PackCell(cell)); }

WindowRect CalcWindowRect(const CRect& maskLogical, const WindowRectParts& parts) {
  assert(parts.dpiX > 0 && parts.dpiY > 0);
  // The rectangle in pixels, normalised (y up becomes a positive height).
  int width = std::abs(MaskUnitsToPixels(maskLogical.right, parts.dpiX) -
                       MaskUnitsToPixels(maskLogical.left, parts.dpiX));
  int height = std::abs(MaskUnitsToPixels(maskLogical.bottom, parts.dpiY) -
                        MaskUnitsToPixels(maskLogical.top, parts.dpiY));
  width = std::max(width, parts.parentClient.width() / 2);
  height = std::max(height, parts.parentClient.height() / 2);
  width += parts.frame.left() + parts.frame.right();
  height += parts.frame.top() + parts.frame.bottom();
  const QSize cell = MaskCellSize();
  width += cell.width();
  height += cell.height();
  if (parts.verticalScrollBar) width += parts.scrollBarWidth;
  if (parts.functionKeyBar) height += FKeyBar::kHeight;
  height += parts.extraHeight;
  return {QSize(width, height), cell};
}
