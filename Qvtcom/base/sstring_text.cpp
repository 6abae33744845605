// SString's text operations: parts, searches, conversions, case, trimming, fixed widths,
// file-name parts and line breaking. Each builds on the buffer primitives of sstring.cpp;
// an operation that builds a new buffer stores the plain length, so the fixed flag goes.
#include <cstring>
#include <utility>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/base/text_fields.h"
#include "platform/text/case_map.h"

// Works on a 1-based start, so a start of 1 leaves the whole length as rest. For "ABCDE", Mid(4,
// 9) gives rest 2 and returns "DE". The result is copied from the old characters before any caller
// stores it, so "*this = Mid(...)" is sound.
SString SString::Mid(unsigned start, int count) const {
  const uint32_t len = static_cast<uint32_t>(Len());
  if (start == 0) start = 1;
  if (start > len) return SString();
  const uint32_t rest = len - (start - 1);
  const uint32_t n = count < 0 || static_cast<uint32_t>(count) > rest ? rest
                                                                       : static_cast<uint32_t>(count);
  return SString(GetData() + (start - 1), static_cast<int>(n));
}

// A negative n reaches Mid as "the rest" and gives the whole text, whereas Right gives the empty
// string for it.
SString SString::Left(int n) const { return Mid(1, n); }

SString SString::Right(int n) const {
  if (n <= 0) return SString();
  if (n >= Len()) return Mid(1);
  // For "ABCDE" and n = 2 the start is 5 - 2 + 1 = 4, which gives "DE".
  return Mid(static_cast<unsigned>(Len() - n + 1), n);
}

// The search ends at the first zero byte, so characters behind an embedded zero are not found even
// though Len counts them.
int SString::InString(char c) const {
  const char* found = std::strchr(GetData(), c);
  return found ? static_cast<int>(found - GetData()) + 1 : 0;
}

int SString::RInString(char c) const {
  const char* found = std::strrchr(GetData(), c);
  return found ? static_cast<int>(found - GetData()) + 1 : 0;
}

// An empty other text is found at position 1.
int SString::InString(const SString& other) const {
  const char* found = std::strstr(GetData(), other.GetData());
  return found ? static_cast<int>(found - GetData()) + 1 : 0;
}

int SString::Int() const { return qvtcom::ParseCInt(GetData()); }

double SString::Double() const { return qvtcom::ParseCDouble(GetData()); }

SString& SString::ToUpper() {
  // GetBuffer gives this string its own characters first, so strings sharing the buffer keep their
  // case.
  if (!Empty()) platform::UpperInPlace1252(GetBuffer(), static_cast<size_t>(Len()));
  return *this;
}

SString& SString::ToLower() {
  if (!Empty()) platform::LowerInPlace1252(GetBuffer(), static_cast<size_t>(Len()));
  return *this;
}

SString SString::Upper() const {
  SString copy(*this);
  return copy.ToUpper();
}

SString SString::Lower() const {
  SString copy(*this);
  return copy.ToLower();
}

SString& SString::LTrim() {
  const char* p = GetData();
  int skip = 0;
  while (skip < Len() && p[skip] == ' ') ++skip;
  // Assigns only when there is something to drop, so an untouched string keeps its buffer and
  // fixed flag. With blanks alone, skip equals Len and Mid starts past the end, giving the empty
  // string.
  if (skip > 0) *this = Mid(static_cast<unsigned>(skip + 1));
  return *this;
}

SString& SString::RTrim() {
  const char* p = GetData();
  int keep = Len();
  while (keep > 0 && p[keep - 1] == ' ') --keep;
  if (keep < Len()) *this = Left(keep);
  return *this;
}

SString& SString::LBound(int n) {
  if (n <= 0) {
    Clear();
  } else if (Len() > n) {
    *this = Left(n);
  } else if (Len() < n) {
    // The wider text is built in a separate string because the old characters are still being
    // read; Alloc has already put the zero at n.
    SString padded;
    char* chars = padded.Alloc(n);
    std::memcpy(chars, GetData(), static_cast<size_t>(Len()));
    std::memset(chars + Len(), ' ', static_cast<size_t>(n - Len()));
    *this = std::move(padded);
  }
  return *this;
}

SString& SString::RBound(int n) {
  if (n <= 0) {
    Clear();
  } else if (Len() > n) {
    *this = Right(n);
  } else if (Len() < n) {
    SString padded;
    char* chars = padded.Alloc(n);
    // "42" widened to 5 gets 3 blanks, and its digits start at offset 3.
    const int blanks = n - Len();
    std::memset(chars, ' ', static_cast<size_t>(blanks));
    std::memcpy(chars + blanks, GetData(), static_cast<size_t>(Len()));
    *this = std::move(padded);
  }
  return *this;
}

// The free function returns a 0-based index or -1, so adding 1 gives the 1-based position or 0.
int SString::FindExtension() const { return ::FindExtension(GetData()) + 1; }

SString SString::GetExtension() const {
  const int dot = FindExtension();
  return dot == 0 ? SString() : Mid(static_cast<unsigned>(dot + 1));
}

SString SString::GetName() const {
  const int dot = FindExtension();
  return dot == 0 ? *this : Left(dot - 1);
}

SString& SString::AddExtension(const SString& extension) {
  Add(".", 1);
  return Add(extension);
}

SString SString::ExtractFileName() const {
  const int slash = RInString('\\');
  return slash == 0 ? *this : Mid(static_cast<unsigned>(slash + 1));
}

SString SString::ExtractPathName() const {
  const int slash = RInString('\\');
  // "C:\a.txt" has its last backslash at 3 and gives "C:\".
  return slash <= 1 ? SString() : Left(slash);
}

SString SString::BreakString(const char* delimiters) {
  if (Empty()) return SString();
  const size_t span = std::strcspn(GetData(), delimiters ? delimiters : "\r\n");
  // The head is copied out before the string is replaced. For "AB\r\nCD" span is 2: the head is
  // "AB", Mid(4) leaves "\nCD", and the check below drops the "\n".
  SString head = Left(static_cast<int>(span));
  // The delimiter itself goes; without one the string becomes empty.
  *this = Mid(static_cast<unsigned>(span + 2));
  if (!Empty() && GetData()[0] == '\n') *this = Mid(2);
  return head;
}

SString BreakStr(SString& s, const char* delimiters) { return s.BreakString(delimiters); }
