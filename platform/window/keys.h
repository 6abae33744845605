// Windows virtual-key codes to and from Qt keys, for key tables, function keys, type-ahead
// and recorded macros, which all speak virtual-key codes. Qt-free header: keys are Qt's
// Qt::Key values as plain ints.
#pragma once

#include "platform/window/export.h"

namespace qvtwin {

// Virtual-key codes the system names.
enum VirtualKey : int {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
  kVkMenu = 0x12, kVkPause = 0x13, kVkCapital = 0x14, kVkEscape = 0x1B, kVkSpace = 0x20,
  kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25,
  kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkSnapshot = 0x2C, kVkInsert = 0x2D,
  kVkDelete = 0x2E, kVkHelp = 0x2F, kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B,
  kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkF1 = 0x70, kVkF24 = 0x87,
  kVkNumLock = 0x90, kVkScroll = 0x91,
  // Keys of the German layout (what the key-scan function answers there).
  kVkOem1 = 0xBA,      // Ü
  kVkOemPlus = 0xBB,   // +
  kVkOemComma = 0xBC,  // ,
  kVkOemMinus = 0xBD,  // -
  kVkOemPeriod = 0xBE, // .
  kVkOem2 = 0xBF,      // #
  kVkOem3 = 0xC0,      // Ö
  kVkOem4 = 0xDB,      // ß
  kVkOem7 = 0xDE,      // Ä
  kVkOem102 = 0xE2,    // <
};

// The virtual-key code of a Qt key; keypad tells a key of the numeric keypad. 0 when the
// key has none.
QVTWINDOW_API int VirtualKeyFromQtKey(int qt_key, bool keypad = false);
// The Qt key of a virtual-key code; 0 when there is none. Keypad digits give the digit
// keys (Qt tells the keypad by a modifier).
QVTWINDOW_API int QtKeyFromVirtualKey(int virtual_key);

}  // namespace qvtwin
