// The commands of the shell's command table by name: what the keys send (Qvt/keys), what
// a window hands its application as a key command, and what a maintenance, a document
// operation or a screen run answers or is told with the command that ended it (163 "   OK",
// 117 Escape; scripts see these answers). Each number has this one name. Qt-free.
#pragma once

namespace shellcmd {

inline constexpr int kPageUp = 107;
inline constexpr int kPageDown = 108;
inline constexpr int kEnter = 113;
inline constexpr int kTab = 115;
inline constexpr int kEscape = 117;
inline constexpr int kBackTab = 121;
inline constexpr int kStore = 136;
inline constexpr int kChange = 137;
inline constexpr int kDelete = 140;
inline constexpr int kLines = 144;
inline constexpr int kInfoList = 146;
inline constexpr int kMaintainKeyFile = 150;
inline constexpr int kNext = 151;
inline constexpr int kPrevious = 155;
inline constexpr int kPrint = 162;
inline constexpr int kOk = 163;
inline constexpr int kFunctions = 179;
inline constexpr int kNewRecord = 196;
// Not in the table: the print command with page view, from a window menu's page view.
inline constexpr int kPrintPreview = 301;

}  // namespace shellcmd
