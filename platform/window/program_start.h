// What every program with windows does once its QApplication exists and before its first
// window: the C library's number locale goes back to "C" (creating the QApplication sets
// the whole process locale from the environment, and a German one makes the C library
// read "1.5" as 1), Qt's own dialogs, buttons and menus speak German, the style's standard
// icons are read when first drawn (deferred_icons.h), and every window carries the
// program's own icon. Qt-free header.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window/export.h"

namespace qvtwin {

// A program's icon: up to three letters in white on a rounded square of one colour.
struct ProgramIcon {
  std::string_view letters;
  std::uint32_t rgb;  // 0xRRGGBB
};

// REQUIRES: on the thread that created the QApplication, right after creating it.
QVTWINDOW_API void StartWindowProgram(const ProgramIcon& icon);

}  // namespace qvtwin
