// MatchPattern. Every pattern element but "*" consumes exactly one character, so one
// backtracking point suffices: on a mismatch the last "*" takes one character more and
// the rest of the pattern is tried again from there. That gives the results of trying
// every split for every "*" in time proportional to text times pattern.
#include "Qvtcom/text/match_pattern.h"

namespace {

// Whether the set that starts after "[" at p holds c; *after receives the position
// behind its "]". Items are read up to the first hit: a "-" right before the end of the
// set met on the way, or a missing "]", means no hit.
bool WildSetHolds(const unsigned char* p, unsigned char c, const unsigned char** after) {
  bool hit = false;
  while (!hit) {
    const unsigned char item = *p;
    if (item == 0 || item == ']') return false;
    if (p[1] == '-') {
      if (p[2] == ']' || p[2] == 0) return false;
      hit = c >= item && c <= p[2];
      p += 3;
    } else {
      hit = c == item;
      p += 1;
    }
  }
  // A hit skips the rest of the set unchecked.
  while (*p != ']') {
    if (*p == 0) return false;
    ++p;
  }
  *after = p + 1;
  return true;
}

// Whether the element at p (not "*") takes c; *next receives the element after it.
bool WildElementTakes(const unsigned char* p, unsigned char c, const unsigned char** next) {
  if (c == 0) return false;
  if (*p == '?') {
    *next = p + 1;
    return true;
  }
  if (*p == '[') return WildSetHolds(p + 1, c, next);
  *next = p + 1;
  return *p == c;
}

}  // namespace

extern "C" int MatchPattern(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return 0;
  auto t = reinterpret_cast<const unsigned char*>(text);
  auto p = reinterpret_cast<const unsigned char*>(pattern);
  const unsigned char* star_pattern = nullptr;  // the pattern after the last "*"
  const unsigned char* star_text = nullptr;     // where that "*"'s run ends now
  while (*t != 0) {
    if (*p == '*') {
      star_pattern = ++p;
      star_text = t;
      continue;
    }
    const unsigned char* next = nullptr;
    if (*p != 0 && WildElementTakes(p, *t, &next)) {
      p = next;
      ++t;
      continue;
    }
    if (star_pattern == nullptr) return 0;
    p = star_pattern;
    t = ++star_text;
  }
  while (*p == '*') ++p;
  return *p == 0 ? 1 : 0;
}
