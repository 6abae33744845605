// The main frame's accelerator table: the fixed keys of the menu commands and one
// command for every shortcut key an application-list entry may carry (a letter or F1-F13
// with one of six modifier sets, command = base of the set + virtual-key code - 48).
// Combinations that the fixed keys, the system or text entry need are left out, so they
// stay what they are (Ctrl+C copies, Shift with a letter types it).
//
// Threads: any; the table is built once and never changes.
#pragma once

#include <vector>

#include <QKeyCombination>
#include <QString>

class QKeyEvent;

#include "Qvt/mainframe/export.h"

namespace mainframe {

// Modifier bits of an accelerator.
inline constexpr int kModCtrl = 1;
inline constexpr int kModAlt = 2;
inline constexpr int kModShift = 4;

struct Accelerator {
  int virtualKey = 0;
  int modifiers = 0;  // kMod* bits
  int command = 0;
};

// The command bases of the shortcut keys, by modifier set.
inline constexpr int kShortcutBaseCtrl = 34304;
inline constexpr int kShortcutBaseCtrlAlt = 34816;
inline constexpr int kShortcutBaseShift = 35072;
inline constexpr int kShortcutBaseCtrlShift = 35328;
inline constexpr int kShortcutBaseAltShift = 35584;
inline constexpr int kShortcutBaseCtrlAltShift = 35840;

// All rows: the fixed keys first, then the shortcut keys.
QVT_MAINFRAME_API const std::vector<Accelerator>& MainAccelerators();

// The command of a key press; 0 when the table has none.
QVT_MAINFRAME_API int AcceleratorCommand(int virtualKey, int modifiers);
QVT_MAINFRAME_API int AcceleratorCommand(QKeyCombination key);
// The command of a key press as the window system (platform: "xcb", "wayland",
// "windows", as Qt names it) delivered it. A digit key of the main block counts as its
// digit whatever the layout prints on it with Shift: Ctrl+Shift+3 arrives as
// Ctrl+Shift+"#" from an English keyboard and as Ctrl+Shift+"§" from a German one, so the
// key is known by its scan code (the window system's key number), not by its text.
QVT_MAINFRAME_API int AcceleratorCommand(const QKeyEvent& event, const QString& platform);

}  // namespace mainframe
