// The codes with which the format bar hands its owner a character format: set (the owner
// takes the carried format) and get (the owner fills the carried format in). Qt-free.
#pragma once

namespace morvui {

inline constexpr int kFormatSet = 4352;
inline constexpr int kFormatGet = 4353;

}  // namespace morvui
