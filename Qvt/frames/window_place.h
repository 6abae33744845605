// Where a new window goes in the MDI area: beside the side panes (the navigation pane),
// below and right of the windows already there by one title height each (a cascade, so
// that no window hides the caption of another), and inside the area as far as its size
// allows, so that no part of it opens off the frame.
//
// Threads: the GUI thread.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "Qvt/frames/export.h"

// The dynamic property a sub-window sets (true) when it is a side pane that new windows
// open beside.
inline constexpr const char* kSidePaneProperty = "qvtSidePane";

// area: the MDI area's rectangle (origin 0,0); panes: the rectangles of the side panes;
// others: the top-left corners of the other windows; step: the cascade step.
QVT_FRAMES_API QPoint PlaceNewWindow(const QRect& area, QSize size, const std::vector<QRect>& panes,
                                     const std::vector<QPoint>& others, int step);

// Moves window (already in area, not yet shown) to its place among area's visible windows.
QVT_FRAMES_API void PlaceInArea(QMdiArea& area, QMdiSubWindow& window);
