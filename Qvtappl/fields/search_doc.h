// CSearchDoc: the settings of the designer's global search that it hands to documents,
// items and fields: flag bits chosen in the search dialogs and the text searched for.
// A plain value; one search belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// Flag bits of a search. The search itself evaluates only kSearchCaseSensitive; the
// SearchData operations of fields, items and rules test the others.
inline constexpr std::uint32_t kSearchCaseSensitive = 0x001;
inline constexpr std::uint32_t kSearchDefinedOnly = 0x002;
inline constexpr std::uint32_t kSearchWholeWords = 0x004;
inline constexpr std::uint32_t kSearchFormulas = 0x008;
inline constexpr std::uint32_t kSearchSymbols = 0x010;
inline constexpr std::uint32_t kSearchTexts = 0x020;
inline constexpr std::uint32_t kSearchReferences = 0x040;
inline constexpr std::uint32_t kSearchConditions = 0x080;
inline constexpr std::uint32_t kSearchRegistration = 0x100;
inline constexpr std::uint32_t kSearchGlobals = 0x200;

class QVTAPPL_API CSearchDoc {
 public:
  CSearchDoc() = default;
  CSearchDoc(std::uint32_t flags, CString text) : flags_(flags), text_(std::move(text)) {}

  // True when any bit of the mask is set.
  bool Is(std::uint32_t mask) const { return (flags_ & mask) != 0; }
  void SetFlag(std::uint32_t mask) { flags_ |= mask; }
  void ResetFlag(std::uint32_t mask) { flags_ &= ~mask; }
  std::uint32_t GetFlags() const { return flags_; }

  const CString& GetText() const { return text_; }
  void SetText(const CString& text) { text_ = text; }

  // True when text contains the search text; letters of either case match unless
  // kSearchCaseSensitive is set (1252 case rules).
  bool Search(const CString& text) const;
  // Searches text from position on; -1 means from the beginning (position becomes 0
  // first), a position at or past the end finds nothing. On a match position becomes
  // the match's position in text, length the search text's length, and the answer is
  // true; otherwise both stay unchanged.
  bool SearchTextString(const CString& text, std::int32_t& position,
                        std::int32_t& length) const;

 private:
  // Where the search text first occurs in text at or after from; npos when not at all.
  std::size_t Find(const CString& text, std::size_t from) const;

  std::uint32_t flags_ = 0;
  CString text_;
};
