// The level filter of the application list over the user's level digits.
#include "Qvtappl/program/user_levels.h"

#include <cstring>

#include "Qvtappl/program/program_globals.h"

namespace {

constexpr std::size_t kGroupCount = 10;

// The C library's decimal reading (no locale): blanks skipped, a sign, digits.
long LevelNumberOf(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long value = 0;
  while (*text >= '0' && *text <= '9' && value < 1000000) value = value * 10 + (*text++ - '0');
  return negative ? -value : value;
}

}  // namespace

bool LevelAllows(const std::string& levels, const char* groupText, const char* levelText) {
  const long group = LevelNumberOf(groupText);
  if (group < 0 || group >= static_cast<long>(kGroupCount)) return false;
  const auto index = static_cast<std::size_t>(group);
  if (index >= levels.size()) return false;
  const char digit = levels[index];
  if (digit < '0' || digit > '9') return false;
  return digit - '0' >= LevelNumberOf(levelText);
}

std::string UserLevels() {
  return ExportedTextOf(g_levelgroup).substr(0, kGroupCount);
}

bool UserMaySee(const char* groupText, const char* levelText) {
  return LevelAllows(UserLevels(), groupText, levelText);
}
