// Key slots. Shift+Tab and F1 share slot 21, so Shift+Tab triggers what F1 would; that is
// how the tables were laid out and the default table relies on it (command 121).
#include "Qvt/keys/key_slots.h"

#include "platform/window/keys.h"

int MapKeyToCommand(int virtualKey, bool shift, bool ctrl) {
  using namespace qvtwin;
  switch (virtualKey) {
    case kVkUp: return 3;
    case kVkDown: return 4;
    case kVkInsert: return ctrl ? 5 : 18;
    case kVkDelete: return ctrl ? 6 : 14;
    case kVkPrior: return 7;
    case kVkNext: return 8;
    case kVkRight: return 11;
    case kVkLeft: return 12;
    case kVkReturn: return 13;
    case kVkTab: return shift ? 21 : 15;
    case kVkEscape: return 17;
    case kVkF1 + 10: return shift ? 43 : 41;  // F11
    case kVkF1 + 11: return shift ? 44 : 42;  // F12
    default: break;
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF1 + 9) return (shift ? 31 : 21) + (virtualKey - kVkF1);
  return 0;
}
