// One table of the keys that differ between the two numberings; letters and digits share
// their codes (Qt::Key_A is 0x41 as VK "A" is), function keys run in parallel.
#include "platform/window/keys.h"

#include <Qt>

namespace qvtwin {

namespace {

struct KeyPair {
  int qt;
  int vk;
};

// Both directions scan from the top and take the first match, so order matters where two Qt keys
// share a code: Key_Tab must stay before Key_Backtab and Key_Return before Key_Enter, or the way
// back from kVkTab and kVkReturn would give the other key.
constexpr KeyPair kKeyPairs[] = {
    {Qt::Key_Backspace, kVkBack},   {Qt::Key_Tab, kVkTab},
    {Qt::Key_Backtab, kVkTab},      {Qt::Key_Return, kVkReturn},
    {Qt::Key_Enter, kVkReturn},     {Qt::Key_Shift, kVkShift},
    {Qt::Key_Control, kVkControl},  {Qt::Key_Alt, kVkMenu},
    {Qt::Key_Pause, kVkPause},      {Qt::Key_CapsLock, kVkCapital},
    {Qt::Key_Escape, kVkEscape},    {Qt::Key_Space, kVkSpace},
    {Qt::Key_PageUp, kVkPrior},     {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},          {Qt::Key_Home, kVkHome},
    {Qt::Key_Left, kVkLeft},        {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},      {Qt::Key_Down, kVkDown},
    {Qt::Key_Print, kVkSnapshot},   {Qt::Key_Insert, kVkInsert},
    {Qt::Key_Delete, kVkDelete},    {Qt::Key_Help, kVkHelp},
    {Qt::Key_NumLock, kVkNumLock},  {Qt::Key_ScrollLock, kVkScroll},
    {Qt::Key_Udiaeresis, kVkOem1},  {Qt::Key_Plus, kVkOemPlus},
    {Qt::Key_Comma, kVkOemComma},   {Qt::Key_Minus, kVkOemMinus},
    {Qt::Key_Period, kVkOemPeriod}, {Qt::Key_NumberSign, kVkOem2},
    {Qt::Key_Odiaeresis, kVkOem3},  {Qt::Key_ssharp, kVkOem4},
    {Qt::Key_Adiaeresis, kVkOem7},  {Qt::Key_Less, kVkOem102},
};

// Keypad keys that have their own virtual-key codes.
int KeypadVirtualKey(int qt_key) {
  // Key_7 gives 0x60 + 7 = 0x67.
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return kVkNumpad0 + (qt_key - Qt::Key_0);
  switch (qt_key) {
    case Qt::Key_Asterisk: return kVkMultiply;
    case Qt::Key_Plus: return kVkAdd;
    case Qt::Key_Minus: return kVkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return kVkDecimal;
    case Qt::Key_Slash: return kVkDivide;
    // 0 sends the caller on to the common table, which is how the keypad's Enter still becomes
    // kVkReturn.
    default: return 0;
  }
}

}  // namespace

int VirtualKeyFromQtKey(int qt_key, bool keypad) {
  // The keypad must be tried first: Key_5 would otherwise leave below as the plain digit 0x35
  // instead of 0x65, and Key_Plus as kVkOemPlus instead of kVkAdd.
  if (keypad) {
    if (int vk = KeypadVirtualKey(qt_key)) return vk;
  }
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9))
    return qt_key;
  // Both numberings run without gaps from F1 to F24, so the offset carries over: F5 gives 0x70 + 4
  // = 0x74.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return kVkF1 + (qt_key - Qt::Key_F1);
  for (const KeyPair& pair : kKeyPairs) {
    if (pair.qt == qt_key) return pair.vk;
  }
  return 0;
}

int QtKeyFromVirtualKey(int virtual_key) {
  // Only capitals are letter codes; 0x61, the character 'a', is keypad digit 1 and gives Key_1
  // further down.
  if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9'))
    return virtual_key;
  if (virtual_key >= kVkF1 && virtual_key <= kVkF24) return Qt::Key_F1 + (virtual_key - kVkF1);
  if (virtual_key >= kVkNumpad0 && virtual_key <= kVkNumpad0 + 9)
    return Qt::Key_0 + (virtual_key - kVkNumpad0);
  switch (virtual_key) {
    case kVkMultiply: return Qt::Key_Asterisk;
    case kVkAdd: return Qt::Key_Plus;
    case kVkSubtract: return Qt::Key_Minus;
    // Period and comma on the keypad both map to kVkDecimal, so the way back has to choose one: a
    // keypad Key_Period returns as Key_Comma.
    case kVkDecimal: return Qt::Key_Comma;
    case kVkDivide: return Qt::Key_Slash;
    default: break;
  }
  // Codes that KeypadVirtualKey yields are absent from this table, so they have to be resolved
  // above.
  for (const KeyPair& pair : kKeyPairs) {
    if (pair.vk == virtual_key) return pair.qt;
  }
  return 0;
}

}  // namespace qvtwin
