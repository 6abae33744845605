// SString's buffers: building, sharing, releasing and comparing. A counted buffer is one
// string-space block: a 32-bit reference count, the characters and a zero byte; the
// string points at the characters, so the count lies in the four bytes before them.
// A length of 0 never holds a counted buffer: it points at the library's empty text, a
// zero byte in the arena's static data (which the arena hands out zero-filled).
// Changes build the new buffer before the old one is released, so a failed allocation
// leaves the string as it was and a source text may lie in the string itself.
// Text operations that build on these (Mid, trims, paths, conversions) are in
// sstring_text.cpp.
#include "Qvtcom/base/sstring.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <utility>

#include "Qvtcom/base/sstring_growth.h"
#include "Qvtcom/base/string_space.h"

namespace {

constexpr uint32_t kCountSize = qvtcom::kStringCountSize;
// Largest length a buffer can have: the count, the characters and the zero must fit a
// string-space request.
constexpr uint32_t kMaxLength = 0x7FFFFF00u;

uint32_t LengthOf(const char* text) {
  const size_t n = std::strlen(text);
  if (n > kMaxLength) throw std::bad_alloc();
  return static_cast<uint32_t>(n);
}

}  // namespace

int32_t& SString::Count() const noexcept {
  return *reinterpret_cast<int32_t*>(ArenaPtr(chars_) - kCountSize);
}

void SString::Unref() noexcept {
  if (Empty()) return;
  if (--Count() == 0) FastFree(ArenaPtr(chars_) - kCountSize);
}

char* SString::Build(const char* src, uint32_t kept, uint32_t extra) {
  const uint64_t length = uint64_t{kept} + extra;
  if (length > kMaxLength) throw std::bad_alloc();
  if (length == 0) {
    chars_ = kEmptyText;
    len_ = 0;
    return ArenaPtr(chars_);
  }
  char* block = FastAlloc(static_cast<unsigned>(length + kCountSize + 1));
  const int32_t one = 1;
  std::memcpy(block, &one, sizeof one);
  char* chars = block + kCountSize;
  chars[length] = '\0';
  if (kept != 0 && src) std::memcpy(chars, src, kept);
  chars_ = ArenaAddr(chars);
  len_ = static_cast<uint32_t>(length);
  return chars;
}

SString::SString(const char* text, int len) {
  if (!text) return;
  Build(text, len < 0 ? LengthOf(text) : static_cast<uint32_t>(len), 0);
}

SString::SString(char c, int n) {
  if (n <= 0) return;
  std::memset(Build(nullptr, 0, static_cast<uint32_t>(n)), c, static_cast<size_t>(n));
}

SString::SString(int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Build(digits, static_cast<uint32_t>(result.ptr - digits), 0);
}

SString::SString(const SString& other) noexcept : chars_(other.chars_), len_(other.len_) {
  if (!Empty()) ++Count();
}

SString::SString(SString&& other) noexcept : chars_(other.chars_), len_(other.len_) {
  other.chars_ = kEmptyText;
  other.len_ = 0;
}

SString::~SString() { Unref(); }

SString& SString::operator=(const SString& other) noexcept {
  if (this == &other) return *this;
  // Count first: other may share this string's buffer.
  if (!other.Empty()) ++other.Count();
  Unref();
  chars_ = other.chars_;
  len_ = other.len_;
  return *this;
}

SString& SString::operator=(SString&& other) noexcept {
  if (this == &other) return *this;
  Unref();
  chars_ = other.chars_;
  len_ = other.len_;
  other.chars_ = kEmptyText;
  other.len_ = 0;
  return *this;
}

SString& SString::Assign(const SString* other) noexcept { return *this = *other; }

SString& SString::DirectAssign(const SString& other) noexcept { return *this = other; }

SString& SString::operator=(const char* text) { return Assign(text); }

SString& SString::Assign(const char* text) {
  return Assign(text, text ? static_cast<int>(LengthOf(text)) : 0);
}

SString& SString::Assign(const char* text, int len) {
  SString fresh;
  if (text && len > 0) fresh.Build(text, static_cast<uint32_t>(len), 0);
  return *this = std::move(fresh);
}

SString& SString::Assign(char c, int n) {
  Clear();
  if (n > 0) std::memset(Build(nullptr, 0, static_cast<uint32_t>(n)), c, static_cast<size_t>(n));
  return *this;
}

char* SString::Alloc(int n) {
  Clear();
  return Build(nullptr, 0, n > 0 ? static_cast<uint32_t>(n) : 0);
}

void SString::Clear() noexcept {
  Unref();
  chars_ = kEmptyText;
  len_ = 0;
}

char* SString::GetBuffer() {
  Modify();
  return ArenaPtr(chars_);
}

void SString::Modify() {
  if (Empty() || Count() <= 1) return;
  SString copy;
  copy.Build(GetData(), static_cast<uint32_t>(Len()), 0);
  *this = std::move(copy);
}

SString& SString::Add(const char* text, int n) {
  if (n <= 0) return *this;
  SString grown;
  char* chars = grown.Build(GetData(), static_cast<uint32_t>(Len()), static_cast<uint32_t>(n));
  std::memcpy(chars + Len(), text, static_cast<size_t>(n));
  return *this = std::move(grown);
}

SString& SString::Add(const SString& other) { return Add(other.GetData(), other.Len()); }

SString& SString::operator+=(const char* text) {
  return text ? Add(text, static_cast<int>(LengthOf(text))) : *this;
}

SString operator+(const SString& a, const SString& b) {
  SString sum;
  char* chars = sum.Build(a.GetData(), static_cast<uint32_t>(a.Len()), static_cast<uint32_t>(b.Len()));
  if (!b.Empty()) std::memcpy(chars + a.Len(), b.GetData(), static_cast<size_t>(b.Len()));
  return sum;
}

namespace qvtcom {

char* AllocWithSpare(SString& s, int n, int spare) {
  if (n <= 0) return s.Alloc(0);
  if (static_cast<uint32_t>(n) > kMaxLength) throw std::bad_alloc();
  const uint32_t room = spare > 0 ? static_cast<uint32_t>(std::min<uint64_t>(
                                        uint64_t{static_cast<uint32_t>(n)} + static_cast<uint32_t>(spare), kMaxLength))
                                  : static_cast<uint32_t>(n);
  char* block = FastAlloc(room + kCountSize + 1);
  const int32_t one = 1;
  std::memcpy(block, &one, sizeof one);
  char* chars = block + kCountSize;
  chars[n] = '\0';
  s = SString::Adopt(DVStrArg{ArenaAddr(chars), static_cast<uint32_t>(n)});
  return chars;
}

bool GrowInPlace(SString& s, const char* text, int n, bool at_end, std::uint64_t limit) {
  const SAddr at = s.CharsAddr();
  // The empty text has no buffer of its own and a fixed string keeps its length; the
  // block's header and the count lie in the 12 bytes before the characters.
  if (n <= 0 || s.Empty() || s.IsFix() || at < kArenaStaticData + kCountSize + 8) return false;
  const uint32_t length = static_cast<uint32_t>(s.Len());
  const uint64_t grown = uint64_t{length} + static_cast<uint32_t>(n);
  if (grown > kMaxLength || uint64_t{at} + grown + 1 > limit) return false;
  char* chars = ArenaPtr(at);
  int32_t count;
  std::memcpy(&count, chars - kCountSize, sizeof count);
  if (count != 1 || FastBlockRoom(chars - kCountSize) < kCountSize + grown + 1) return false;
  // Moves, not copies: a script that wrote over a string's words may make the text
  // overlap the buffer; the result is then wrong but stays inside the buffer.
  if (at_end) {
    MoveChars(chars + length, text, static_cast<size_t>(n));
  } else {
    MoveChars(chars + n, chars, length);
    MoveChars(chars, text, static_cast<size_t>(n));
  }
  chars[grown] = '\0';
  // The same counted buffer, held by s alone, with the new length.
  DVStrArg words = s.Release();
  words.len = static_cast<uint32_t>(grown);
  new (&s) SString(SString::Adopt(words));  // s is empty after Release: nothing to release
  return true;
}

}  // namespace qvtcom

SString SString::Adopt(DVStrArg arg) noexcept {
  SString s;
  if ((arg.len & kLengthMask) == 0) {
    s.len_ = arg.len;
    return s;
  }
  s.chars_ = arg.chars;
  s.len_ = arg.len;
  return s;
}

DVStrArg SString::Release() noexcept {
  const DVStrArg arg{chars_, len_};
  chars_ = kEmptyText;
  len_ = 0;
  return arg;
}

namespace {

int CompareBytes(const char* a, uint32_t la, const char* b, uint32_t lb) {
  // Over the shorter length plus one: the zero after the shorter text takes part.
  const uint32_t n = (la < lb ? la : lb) + 1;
  const int c = std::memcmp(a, b, n);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

bool operator==(const SString& a, const SString& b) noexcept {
  return a.Len() == b.Len() && std::memcmp(a.GetData(), b.GetData(), a.Len()) == 0;
}

bool operator==(const SString& a, const char* b) noexcept {
  if (!b) return a.Empty();
  const size_t lb = std::strlen(b);
  return lb == static_cast<size_t>(a.Len()) && std::memcmp(a.GetData(), b, lb) == 0;
}

int Compare(const SString& a, const SString& b) noexcept {
  return CompareBytes(a.GetData(), static_cast<uint32_t>(a.Len()), b.GetData(),
                      static_cast<uint32_t>(b.Len()));
}

int Compare(const SString& a, const char* b) noexcept {
  if (!b) b = "";
  const size_t lb = std::strlen(b);
  return CompareBytes(a.GetData(), static_cast<uint32_t>(a.Len()), b,
                      lb > kMaxLength ? kMaxLength : static_cast<uint32_t>(lb));
}
