// The function-key bar of the client windows (Qvt/frames/fkey_bar.h) as the key tables
// drive it: a pressed button acts as if its key had been pressed in the window's focus
// control, through the key filter.
//
// Threads: GUI thread only.
#pragma once

#include "Qvt/frames/fkey_bar.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/export.h"

inline constexpr int kFKeyBarHeight = FKeyBar::kHeight;
static_assert(kFKeyLabelChars == kLabelSize - 1, "a button shows the whole label field");
static_assert(FKeyBar::kButtons == kButtonCount);

// Runs the function key of button `number` through the key filter in the focus control
// of the window that holds the bar.
QVT_KEYS_API void PressFunctionKeyButton(FKeyBar& bar, int number);
// The bar's presses go to PressFunctionKeyButton.
QVT_KEYS_API void ConnectFunctionKeyBar(FKeyBar& bar);
