// The classic Windows colour scheme, indexed by SysColorIndex.
#include "platform/draw/sys_colors.h"

#include <array>

namespace qvtdraw {

namespace {

constexpr std::array<Color, 25> kClassicSysColors = {
    Rgb(212, 208, 200),  // scroll bar
    Rgb(58, 110, 165),   // desktop
    Rgb(10, 36, 106),    // active caption
    Rgb(128, 128, 128),  // inactive caption
    Rgb(212, 208, 200),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(0, 0, 0),        // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(255, 255, 255),  // caption text
    Rgb(212, 208, 200),  // active border
    Rgb(212, 208, 200),  // inactive border
    Rgb(128, 128, 128),  // application workspace
    Rgb(10, 36, 106),    // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(212, 208, 200),  // button face
    Rgb(128, 128, 128),  // button shadow
    Rgb(128, 128, 128),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(212, 208, 200),  // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(64, 64, 64),     // 3-D dark shadow
    Rgb(212, 208, 200),  // 3-D light
    Rgb(0, 0, 0),        // tool tip text
    Rgb(255, 255, 225),  // tool tip background
};
static_assert(kClassicSysColors.size() == kColorInfoBk + 1);

}  // namespace

Color GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kClassicSysColors.size())) return 0;
  return kClassicSysColors[static_cast<std::size_t>(index)];
}

}  // namespace qvtdraw
