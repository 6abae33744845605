// SString: the value string of the whole system, two 32-bit words (the script-arena
// offset of the characters, the length word with the fixed flag in bit 31), so a script
// holds a STRING in 8 bytes. Copies share a counted buffer; changes copy it first. The
// characters are 1252 bytes, may contain zeros and are always followed by one. Counts
// change with plain increments: one value may be read by several threads, but strings
// sharing a buffer are copied and released on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/export.h"

// The form in which a script passes a STRING by value to an exported extern "C"
// function: the two words of an SString. The callee owns the reference and adopts it
// with SString::Adopt; a caller hands one out with SString::Release.
struct DVStrArg {
  uint32_t chars;
  uint32_t len;
};

class QVTCOM_API SString {
 public:
  static constexpr uint32_t kFixedFlag = 0x80000000u;
  static constexpr uint32_t kLengthMask = 0x7FFFFFFFu;

  SString() noexcept = default;
  // Copy of len bytes of text; a negative len takes the text up to its zero. A null text
  // counts as the empty text.
  SString(const char* text, int len = -1);  // NOLINT: implicit by design
  // n copies of c (empty for n <= 0).
  SString(char c, int n);
  // Decimal text of value.
  explicit SString(int value);
  SString(const SString& other) noexcept;
  SString(SString&& other) noexcept;
  ~SString();

  // Share the other string's buffer, fixed flag included.
  SString& operator=(const SString& other) noexcept;
  SString& operator=(SString&& other) noexcept;
  SString& Assign(const SString* other) noexcept;
  SString& DirectAssign(const SString& other) noexcept;
  // A copy of the text up to its zero (null: empty).
  SString& operator=(const char* text);
  SString& Assign(const char* text);
  // A copy of exactly len bytes (zero bytes included); len <= 0 gives the empty string.
  // The text may lie in the string's own buffer.
  SString& Assign(const char* text, int len);
  // n copies of c.
  SString& Assign(char c, int n);
  // A new private buffer of n characters with undefined content and a zero at n;
  // returns the writable characters (n <= 0: the empty string).
  char* Alloc(int n);
  // Releases the buffer; the string becomes empty.
  void Clear() noexcept;
  void Delete() noexcept { Clear(); }

  int Len() const noexcept { return static_cast<int>(len_ & kLengthMask); }
  bool Empty() const noexcept { return (len_ & kLengthMask) == 0; }
  void Fix() noexcept { len_ |= kFixedFlag; }
  bool IsFix() const noexcept { return (len_ & kFixedFlag) != 0; }

  operator const char*() const noexcept { return ArenaPtr(chars_); }  // NOLINT: by design
  const char* GetData() const noexcept { return ArenaPtr(chars_); }
  // The characters as a view (zero bytes included, the closing zero not), valid while
  // the string keeps its buffer: the one way to hand an SString to std::string code.
  std::string_view View() const noexcept { return {GetData(), static_cast<std::size_t>(Len())}; }
  // Makes the buffer private and returns its characters for changes in place; the
  // length must stay.
  char* GetBuffer();
  // Makes the buffer private: copies it when another string shares it.
  void Modify();

  // Appends exactly n bytes of text (which may lie in this string).
  SString& Add(const char* text, int n);
  SString& Add(const SString& other);
  SString& operator+=(const SString& other) { return Add(other); }
  SString& operator+=(const char* text);
  friend QVTCOM_API SString operator+(const SString& a, const SString& b);

  // count characters from the 1-based start (count < 0: the rest). Empty when start lies
  // beyond the length; a start of 0 counts as 1 and a count past the end takes the rest.
  SString Mid(unsigned start, int count = -1) const;
  SString Left(int n) const;
  SString Right(int n) const;
  // 1-based position of the first c (c = 0 gives Len + 1), 0 when absent.
  int InString(char c) const;
  // 1-based position of the last c, 0 when absent.
  int RInString(char c) const;
  // 1-based position of the other text (both end at their first zero byte), 0 when absent.
  int InString(const SString& other) const;

  // Leading blanks, a sign and digits, independent of the locale; 0 without digits.
  // Values beyond the int range saturate.
  int Int() const;
  // Leading blanks, then a decimal floating-point number, independent of the locale.
  double Double() const;

  // Upper- or lower-case the characters in place (code page 1252).
  SString& ToUpper();
  SString& ToLower();
  SString Upper() const;
  SString Lower() const;
  // Remove leading or trailing blanks (code 32 only).
  SString& LTrim();
  SString& RTrim();
  // Exactly n characters: cut at the end or append blanks.
  SString& LBound(int n);
  // Exactly n characters: keep the last n or put blanks in front.
  SString& RBound(int n);

  // 1-based position of the extension's dot, 0 when there is none.
  int FindExtension() const;
  // The characters after the extension's dot (empty without one).
  SString GetExtension() const;
  // The characters before the extension's dot (the whole text without one).
  SString GetName() const;
  // Appends "." and the extension.
  SString& AddExtension(const SString& extension);
  // The characters after the last "\\" (the whole text without one).
  SString ExtractFileName() const;
  // The characters up to and including the last "\\"; empty when there is none or it is
  // the first character.
  SString ExtractPathName() const;
  // Splits off the text up to the first character of delimiters (null: "\r\n") and
  // returns it; the string keeps what follows the delimiter, and a "\n" right after it
  // goes too. An empty string gives the empty string.
  SString BreakString(const char* delimiters);

  // Takes over the reference that arg carries (no increment).
  static SString Adopt(DVStrArg arg) noexcept;
  // Hands the reference out as the two words; the string becomes empty.
  DVStrArg Release() noexcept;
  // The two words as they stand, for code that stores strings in script memory.
  SAddr CharsAddr() const noexcept { return chars_; }
  uint32_t LengthWord() const noexcept { return len_; }

  friend QVTCOM_API bool operator==(const SString& a, const SString& b) noexcept;
  friend QVTCOM_API bool operator==(const SString& a, const char* b) noexcept;
  // Byte order over the shorter length plus one (the zero takes part), bytes unsigned.
  friend QVTCOM_API int Compare(const SString& a, const SString& b) noexcept;
  friend QVTCOM_API int Compare(const SString& a, const char* b) noexcept;

 private:
  // Empty text of the library: a zero byte at a fixed place in the arena, with a count
  // slot before it that no operation touches.
  static constexpr SAddr kEmptyText = qvtcom::kArenaStaticData + 4;

  // Drops this string's reference (the buffer goes back to the string space at 0).
  void Unref() noexcept;
  // Builds a private buffer of length kept + extra holding the first kept bytes of src;
  // the old buffer is not released. Returns the writable characters.
  char* Build(const char* src, uint32_t kept, uint32_t extra);
  int32_t& Count() const noexcept;

  SAddr chars_ = kEmptyText;
  uint32_t len_ = 0;
};

static_assert(sizeof(SString) == 8, "a STRING takes 8 bytes in script memory");
static_assert(std::is_standard_layout_v<SString>);
static_assert(sizeof(DVStrArg) == 8 && std::is_trivially_copyable_v<DVStrArg>);

inline bool operator!=(const SString& a, const SString& b) noexcept { return !(a == b); }
inline bool operator<(const SString& a, const SString& b) noexcept { return Compare(a, b) < 0; }
inline bool operator<=(const SString& a, const SString& b) noexcept { return Compare(a, b) <= 0; }
inline bool operator>(const SString& a, const SString& b) noexcept { return Compare(a, b) > 0; }
inline bool operator>=(const SString& a, const SString& b) noexcept { return Compare(a, b) >= 0; }
// Mixed forms: a text compares as the characters up to its zero (null: empty). They also
// keep "s == \"x\"" from being ambiguous with the pointer comparison.
inline bool operator==(const char* a, const SString& b) noexcept { return b == a; }
inline bool operator!=(const SString& a, const char* b) noexcept { return !(a == b); }
inline bool operator!=(const char* a, const SString& b) noexcept { return !(b == a); }
inline bool operator<(const SString& a, const char* b) noexcept { return Compare(a, b) < 0; }
inline bool operator<=(const SString& a, const char* b) noexcept { return Compare(a, b) <= 0; }
inline bool operator>(const SString& a, const char* b) noexcept { return Compare(a, b) > 0; }
inline bool operator>=(const SString& a, const char* b) noexcept { return Compare(a, b) >= 0; }
inline bool operator<(const char* a, const SString& b) noexcept { return Compare(b, a) > 0; }
inline bool operator<=(const char* a, const SString& b) noexcept { return Compare(b, a) >= 0; }
inline bool operator>(const char* a, const SString& b) noexcept { return Compare(b, a) < 0; }
inline bool operator>=(const char* a, const SString& b) noexcept { return Compare(b, a) <= 0; }

// A new string built by printf-style formatting (C locale, any length).
QVTCOM_API SString sformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// BreakString on s.
QVTCOM_API SString BreakStr(SString& s, const char* delimiters);
