// The call-back codes with which applications, windows and the main frame command a mask
// field control, and the codes a control reports to its application. Qt-free: the
// application commands its controls from its worker through these.
#pragma once

namespace fieldcode {

inline constexpr int kInPlace = 0;
inline constexpr int kCut = 2016;
inline constexpr int kCopy = 2017;
inline constexpr int kPaste = 2018;
inline constexpr int kUndo = 2019;
inline constexpr int kCanCopy = 2020;
inline constexpr int kCanCut = 2021;
inline constexpr int kCanPaste = 2022;
inline constexpr int kCanUndo = 2023;
inline constexpr int kGetText = 2024;   // first: the CString to fill
inline constexpr int kSetText = 2025;   // first: the CString to store
inline constexpr int kDetach = 2201;
inline constexpr int kRefresh = 2202;   // second 0: recalculate first; from a window: the window
inline constexpr int kStore = 2203;     // first: the command about to run (a store of the text)
inline constexpr int kTakeFocus = 2204;
inline constexpr int kItem = 2205;      // answers the control's item (CPrintItem), or 0
inline constexpr int kHide = 2206;
inline constexpr int kShow = 2207;
inline constexpr int kEditState = 2208;
inline constexpr int kUnlock = 2209;    // edit state from the application
inline constexpr int kLock = 2210;
inline constexpr int kSelect = 2211;    // first: 0 all, n > 0 one character, < 0 none
inline constexpr int kOpenList = 2214;
inline constexpr int kInvalidate = 2218;   // redraw (as highlighted or not)
inline constexpr int kWindowHandle = 2219;  // answers the control's widget
// 2226 (kItemValueChanged, Qvtappl/print/print_data.h): the bound item's value changed.
inline constexpr int kSaveValue = 2227;  // the field changed: the value goes into the record
inline constexpr int kTakeValue = 2228;  // the typed text becomes the value
inline constexpr int kPlCheck = 2229;
inline constexpr int kPlText = 2230;
inline constexpr int kBoundField = 2231;
// first: the CString that takes why the typed text cannot be stored; answers 1 then, else 0.
inline constexpr int kInputRefusal = 2240;

// Reports to the application.
inline constexpr int kClicked = 2002;         // first: the bound DField
inline constexpr int kPushButton = 2212;      // first: the button item
inline constexpr int kInfoButton = 2213;      // first: the info box item
// Asked of the application: the item the user may edit, or null (first: the item).
inline constexpr int kAsEditItem = 2232;

// Edit states.
inline constexpr int kLocked = 1;
inline constexpr int kEditable = -1;

// The command of a store when a field loses the focus, and of Enter.
inline constexpr int kCommandTab = 115;
inline constexpr int kCommandEnter = 113;

}  // namespace fieldcode
