// The update level of "UPDATE.CNT", which the about box shows. Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Qvt/program/export.h"

// The file's first two words (separated by blanks, tabs or line ends, each cut to 64
// bytes); nullopt when the text has fewer.
struct UpdateLevel {
  std::string first;
  std::string second;
};
QVT_PROGRAM_API std::optional<UpdateLevel> UpdateLevelOf(std::string_view text);
