// instr and alike. alike keeps one search position p (1-based) across the characters of
// an attempt and across attempts, exactly as the approximate search was always done;
// see text_search.h for the outline and alike's comments for each step.
#include "Qvtcom/text/text_search.h"

#include <cstring>

#include "platform/text/case_map.h"

const char* instr(const char* text, const char* sought, bool ignore_case) {
  const size_t text_len = std::strlen(text);
  const size_t sought_len = std::strlen(sought);
  if (sought_len == 0 || sought_len > text_len) return nullptr;
  for (size_t start = 0; start + sought_len <= text_len; ++start) {
    size_t i = 0;
    for (; i < sought_len; ++i) {
      char a = text[start + i];
      char b = sought[i];
      if (ignore_case) {
        a = static_cast<char>(a | 0x20);
        b = static_cast<char>(b | 0x20);
      }
      if (a != b) break;
    }
    if (i == sought_len) return text + start;
  }
  return nullptr;
}

char* instr(char* text, const char* sought, bool ignore_case) {
  return const_cast<char*>(instr(static_cast<const char*>(text), sought, ignore_case));
}

int alike(const char* text, const char* sought, int tolerance, bool ignore_case) {
  if (tolerance < 0) return 0;
  const long t = tolerance;
  const long text_len = static_cast<long>(std::strlen(text));
  const long sought_len = static_cast<long>(std::strlen(sought));
  if (text_len < t + 1 || sought_len < t + 1 || text_len < sought_len - t) return 0;
  const long limit = text_len - sought_len + t + 1;
  if (limit < 1) return 0;
  auto fold = [ignore_case](char c) {
    const auto u = static_cast<unsigned char>(c);
    return ignore_case ? platform::ToUpper1252(u) : u;
  };

  long p = 1;
  while (true) {
    long misses = 0;
    bool failed = false;
    for (long s = 0; s < sought_len; ++s) {
      const unsigned char wanted = fold(sought[s]);
      bool found = false;
      // Look at positions p .. p + t; running past the end of text counts as found.
      for (long k = p; k <= p + t; ++k) {
        if (k > text_len) {
          p = text_len - t;
          found = true;
          break;
        }
        if (fold(text[k - 1]) == wanted) {
          p = k + 1;
          found = true;
          break;
        }
      }
      if (!found && ++misses > t + 1) {
        failed = true;
        break;
      }
    }
    if (!failed && misses < t + 1) return static_cast<int>(p);
    p += t + 1;
    if (p > limit) return 0;
  }
}
