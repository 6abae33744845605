// The capital letters of the program icons as strokes, so that drawing an icon needs no
// font: looking up and loading a font is the dearest part of a window program's first
// picture, and the icon is drawn before the first window shows.
#pragma once

#include <QPainterPath>

namespace qvtwin {

// The centre line of capital `letter` (A-Z) in a box 4 units wide and 6 high (y down), to
// be stroked; an empty path for any other character.
QPainterPath IconLetterStrokes(char letter);

}  // namespace qvtwin
