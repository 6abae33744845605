/*
 * Turns key presses into command numbers by searching one table of virtual key, modifier bits and
 * command. The table is built on first use, and because the first matching row wins, a fixed key
 * goes before a shortcut with the same combination. A Qt key event may first have its key replaced
 * by a digit known from the scan code; it then goes on as a key combination, is turned into a
 * virtual key with modifier bits, and is looked up. A result of 0 means that there is no command.
 */
#include "Qvt/mainframe/accelerator_table.h"

#include <algorithm>
#include <array>

#include <QKeyEvent>

#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/main_menu.h"
#include "platform/window/keys.h"

namespace mainframe {
namespace {

using qvtwin::kVkF1;

// Counts from 1 over consecutive codes: kVkF(1) is kVkF1 and kVkF(6) is kVkF1 + 5.
constexpr int kVkF(int n) { return kVkF1 + n - 1; }

std::vector<Accelerator> FixedKeys() {
  std::vector<Accelerator> rows = {
      {'O', kModCtrl, kCmdOpenApplication},         {'R', kModCtrl, kCmdCalculator},
      {'C', kModCtrl, kCmdEditCopy},                {qvtwin::kVkInsert, kModCtrl, kCmdEditCopy},
      {'X', kModCtrl, kCmdEditCut},                 {qvtwin::kVkDelete, kModShift, kCmdEditCut},
      {'V', kModCtrl, kCmdEditPaste},               {qvtwin::kVkInsert, kModShift, kCmdEditPaste},
      {qvtwin::kVkBack, kModAlt, kCmdEditUndo},     {'D', kModCtrl, kCmdWorkingDate},
      {'Z', kModCtrl, kCmdTime},                    {'M', kModCtrl, kCmdMacros},
      {'P', kModCtrl, kCmdPrint},                   {'P', kModCtrl | kModShift, kCmdPrintPreview},
      {'S', kModCtrl, 57603},                       {'N', kModCtrl, kCmdActivateNavi},
      {kVkF(1), 0, kCmdHelp},                       {kVkF(1), kModShift, kCmdContextHelp},
      {kVkF(6), 0, 57680},                          {kVkF(6), kModShift, 57681},
  };
  // The digit is added to the base, so Ctrl+3 gives kCmdFirstPasteShortcut + 3 and Ctrl+Shift+3
  // gives kCmdFirstStoreShortcut + 3. BuildTable makes no digit shortcuts, so these rows meet no
  // rivals.
  for (int digit = 0; digit <= 9; ++digit) {
    rows.push_back({'0' + digit, kModCtrl, kCmdFirstPasteShortcut + digit});
    rows.push_back({'0' + digit, kModCtrl | kModShift, kCmdFirstStoreShortcut + digit});
  }
  return rows;
}

bool IsLetter(int vk) { return vk >= 'A' && vk <= 'Z'; }

// Combinations that keep their fixed command or their meaning elsewhere.
bool IsLeftOut(int modifiers, int vk) {
  auto among = [vk](std::initializer_list<int> keys) {
    return std::find(keys.begin(), keys.end(), vk) != keys.end();
  };
  switch (modifiers) {
    case kModCtrl:
      // Ctrl+F4 and Ctrl+F6 have no fixed row either, so their lookup gives 0 and the key goes on
      // to the window.
      return among({'C', 'D', 'M', 'N', 'O', 'P', 'R', 'S', 'V', 'X', 'Z', kVkF(4), kVkF(6)});
    case kModCtrl | kModAlt:
      return among({'E', 'M', 'Q'});
    case kModShift:
      return IsLetter(vk) || among({kVkF(1), kVkF(6)});
    case kModCtrl | kModShift:
      return vk == 'P';
    // Alt+Shift and Ctrl+Alt+Shift end here: they keep every letter and function key.
    default:
      return false;
  }
}

std::vector<Accelerator> BuildTable() {
  std::vector<Accelerator> rows = FixedKeys();
  constexpr std::array<std::pair<int, int>, 6> kSets = {{
      {kModCtrl, kShortcutBaseCtrl},
      {kModCtrl | kModAlt, kShortcutBaseCtrlAlt},
      {kModShift, kShortcutBaseShift},
      {kModCtrl | kModShift, kShortcutBaseCtrlShift},
      {kModAlt | kModShift, kShortcutBaseAltShift},
      {kModCtrl | kModAlt | kModShift, kShortcutBaseCtrlAltShift},
  }};
  std::vector<int> keys;
  for (int vk = 'A'; vk <= 'Z'; ++vk) keys.push_back(vk);
  for (int n = 1; n <= 13; ++n) keys.push_back(kVkF(n));
  for (const auto& [modifiers, base] : kSets) {
    for (const int vk : keys) {
      // Ctrl+A becomes 34304 + 65 - 48 = 34321, and Ctrl+B the number after it.
      if (!IsLeftOut(modifiers, vk)) rows.push_back({vk, modifiers, base + vk - 48});
    }
  }
  return rows;
}

}  // namespace

const std::vector<Accelerator>& MainAccelerators() {
  static const std::vector<Accelerator> table = BuildTable();
  return table;
}

// The modifiers must match exactly; an additional one makes another combination.
int AcceleratorCommand(int virtualKey, int modifiers) {
  for (const Accelerator& row : MainAccelerators()) {
    if (row.virtualKey == virtualKey && row.modifiers == modifiers) return row.command;
  }
  return 0;
}

namespace {

// The digit ('0' to '9') of the main block's digit key with the window system's scan
// code; 0 for any other key.
int DigitKeyOfScanCode(const QString& platform, quint32 scanCode) {
  // The digit row "1" to "9", "0" in key numbers: X and Wayland count the keyboard's
  // codes from 8 (keys 10 to 19), Windows takes them as they are (2 to 11).
  quint32 first = 0;
  if (platform == QLatin1String("xcb") || platform == QLatin1String("wayland")) first = 10;
  if (platform == QLatin1String("windows")) first = 2;
  // On other platforms first stays 0 and the key is judged by its Qt code. On xcb, scan code 12
  // has index 2 and gives '3'; on Windows, 11 has index 9 and gives '0'.
  if (first == 0 || scanCode < first || scanCode > first + 9) return 0;
  const quint32 index = scanCode - first;
  return index == 9 ? '0' : static_cast<int>('1' + index);
}

}  // namespace

int AcceleratorCommand(const QKeyEvent& event, const QString& platform) {
  const Qt::KeyboardModifiers held = event.modifiers();
  // The scan code is asked only with Shift held, when the layout may turn a digit into another
  // sign; keypad keys take the usual way.
  if (held.testFlag(Qt::ShiftModifier) && !held.testFlag(Qt::KeypadModifier)) {
    const int digit = DigitKeyOfScanCode(platform, event.nativeScanCode());
    if (digit != 0) return AcceleratorCommand(QKeyCombination(held, static_cast<Qt::Key>(digit)));
  }
  return AcceleratorCommand(event.keyCombination());
}

int AcceleratorCommand(QKeyCombination key) {
  const Qt::KeyboardModifiers qtMods = key.keyboardModifiers();
  const int vk = qvtwin::VirtualKeyFromQtKey(static_cast<int>(key.key()),
                                             qtMods.testFlag(Qt::KeypadModifier));
  if (vk == 0) return 0;
  // Only these three modifiers count. Others that Qt reports, such as Meta, are dropped, so
  // Meta+Ctrl+C is looked up as Ctrl+C.
  int modifiers = 0;
  if (qtMods.testFlag(Qt::ControlModifier)) modifiers |= kModCtrl;
  if (qtMods.testFlag(Qt::AltModifier)) modifiers |= kModAlt;
  if (qtMods.testFlag(Qt::ShiftModifier)) modifiers |= kModShift;
  return AcceleratorCommand(vk, modifiers);
}

}  // namespace mainframe
