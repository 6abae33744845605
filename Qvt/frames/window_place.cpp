#include "Qvt/frames/window_place.h"

#include <QStyle>
#include <algorithm>

namespace {

// The part of the area that the panes leave: a pane in the left half takes the area's
// left side up to its right edge, one in the right half the right side.
QRect FreeOfPanes(const QRect& area, const std::vector<QRect>& panes) {
  QRect free = area;
  for (const QRect& pane : panes) {
    if (!pane.intersects(area)) continue;
    if (pane.center().x() < area.center().x()) {
      free.setLeft(std::max(free.left(), pane.right() + 1));
    } else {
      free.setRight(std::min(free.right(), pane.left() - 1));
    }
  }
  return free;
}

// The coordinate that keeps [start, start + length) inside [low, high], or low when it
// does not fit at all.
int KeepInside(int start, int length, int low, int high) {
  return std::max(low, std::min(start, high + 1 - length));
}

}  // namespace

QPoint PlaceNewWindow(const QRect& area, QSize size, const std::vector<QRect>& panes,
                      const std::vector<QPoint>& others, int step) {
  QRect free = FreeOfPanes(area, panes);
  // A window wider than what the panes leave starts beside them all the same and is then
  // pushed back into the area over a pane rather than leave the frame.
  if (free.width() < size.width()) free.setRight(area.right());
  step = std::max(1, step);
  const auto inside = [&](QPoint place) {
    return QPoint(KeepInside(place.x(), size.width(), area.left(), area.right()),
                  KeepInside(place.y(), size.height(), area.top(), area.bottom()));
  };
  // Each place taken moves the new window one step down and right; once the next step
  // would leave the area, the cascade starts again at the top, one step further right.
  QPoint place = free.topLeft();
  int column = 0;
  const int tries = static_cast<int>(others.size()) + 1;
  for (int i = 0; i < tries; ++i) {
    if (std::find(others.begin(), others.end(), inside(place)) == others.end()) break;
    QPoint next = place + QPoint(step, step);
    if (next.y() + size.height() - 1 > area.bottom()) {
      ++column;
      next = free.topLeft() + QPoint(column * step, 0);
    }
    place = next;
  }
  return inside(place);
}

void PlaceInArea(QMdiArea& area, QMdiSubWindow& window) {
  std::vector<QRect> panes;
  std::vector<QPoint> others;
  for (QMdiSubWindow* other : area.subWindowList()) {
    if (other == &window || !other->isVisible() || other->isMinimized()) continue;
    if (other->property(kSidePaneProperty).toBool()) {
      panes.push_back(other->geometry());
    } else {
      others.push_back(other->pos());
    }
  }
  const int step = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  window.move(PlaceNewWindow(area.viewport()->rect(), window.size(), panes, others, step));
}
