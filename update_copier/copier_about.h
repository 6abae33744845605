// The copier's framework extras: its icon (128), drawn here, and the about box (dialog
// 100: the icon, "QVTCP Version 1.0" and "OK"), reached through the item "Inf&o über
// QVTCP..." (command 16) after a separator in the copy window's window menu. Qt header;
// GUI thread only.
#pragma once

#include <QIcon>

class QWidget;

namespace qvtcp {

inline constexpr int kIconResource = 128;
inline constexpr int kAboutTemplate = 100;
inline constexpr int kAboutCommand = 16;
inline constexpr int kAboutText = 101;  // string 101: the menu item's text

// The copier's icon: two sheets and the arrow from one to the other.
QIcon CopierIcon();

// Adds the separator and the about item to the window's menu (its context menu, Qt's
// stand-in for the system menu).
void AddAboutItem(QWidget& window);

// Shows the about box modally over the parent.
void ShowAboutBox(QWidget* parent);

}  // namespace qvtcp
