// How a field's text becomes its bytes in an output file, written straight into room the
// caller has made: the writer formats every field of every record through these, and the
// value functions of data_out_kinds.h wrap them. Inline and internal to the data output,
// so that the per-field work of a long run is a few loops, not calls.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Qvt/reports/daout/data_out_kinds.h"
#include "Qvtdb/fields/field_type.h"

namespace dataout {

// The index of the value frame (ValueFrame) of a class.
inline int FrameIndex(fieldtype type) {
  switch (type) {
    case kFieldNumeric:
    case kFieldYesNo:
      return static_cast<int>(ValueFrame::kNumeric);
    case kFieldDate:
      return static_cast<int>(ValueFrame::kDate);
    default:
      return static_cast<int>(ValueFrame::kText);
  }
}

// Eight bytes at a time: fields are padded with blanks to their length, and most texts
// hold no quote and no byte beyond ASCII, so the scans below look at words, not bytes.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether one of the word's bytes is b.
inline bool WordHolds(std::uint64_t word, unsigned char b) {
  const std::uint64_t x = word ^ (kEachByte * b);
  return ((x - kEachByte) & ~x & kHighBits) != 0;
}

inline bool AllAscii(const char* text, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if ((Word(text + i) & kHighBits) != 0) return false;
  for (; i < n; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return false;
  return true;
}

// The length of text without its trailing blanks.
inline std::size_t TrimmedLength(std::string_view text) {
  std::size_t end = text.size();
  while (end >= 8) {
    const std::uint64_t others = Word(text.data() + end - 8) ^ (kEachByte * ' ');
    if (others == 0) {
      end -= 8;
      continue;
    }
    // The last byte that is no blank is the word's highest byte that is not 0 here.
    if constexpr (std::endian::native == std::endian::little)
      return end - 8 + static_cast<std::size_t>((63 - std::countl_zero(others)) / 8) + 1;
    break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return end;
}

// The pieces of a record are mostly a few bytes long: these are copied by fixed-size
// moves (two overlapping ones cover any length up to twice their size), not by a call.
inline char* PutBytes(char* out, const char* in, std::size_t n) {
  if (n >= 8) {
    if (n > 32) {
      std::memcpy(out, in, n);
    } else if (n > 16) {
      std::memcpy(out, in, 16);
      std::memcpy(out + n - 16, in + n - 16, 16);
    } else {
      std::memcpy(out, in, 8);
      std::memcpy(out + n - 8, in + n - 8, 8);
    }
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
  return out + n;
}

inline char* PutBlanks(char* out, std::size_t n) {
  if (n > 16) {
    std::memset(out, ' ', n);
  } else if (n >= 8) {
    std::memset(out, ' ', 8);
    std::memset(out + n - 8, ' ', 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = ' ';
  }
  return out + n;
}

// A kind's text around values, kept in kPieceRoom bytes of its own so that a short one is
// put by one fixed-size copy into room that has kPieceRoom bytes to spare behind it.
inline constexpr std::size_t kPieceRoom = 16;
struct Piece {
  std::array<char, kPieceRoom> bytes{};
  std::string text;

  Piece() = default;
  explicit Piece(std::string_view from) : text(from) {
    if (text.size() <= kPieceRoom) std::copy(text.begin(), text.end(), bytes.begin());
  }
  std::size_t size() const { return text.size(); }
};

inline char* PutPiece(char* out, const Piece& piece) {
  if (piece.text.size() > kPieceRoom) return PutBytes(out, piece.text.data(), piece.text.size());
  std::memcpy(out, piece.bytes.data(), kPieceRoom);
  return out + piece.text.size();
}

// The most bytes PutValue writes for a text of that size and width (the word processor's
// escapes triple a byte, doubled quotes double it, a fixed width pads).
inline std::size_t MaxValueBytes(std::size_t textSize, int width) {
  return 3 * textSize + (width > 0 ? static_cast<std::size_t>(width) : 0);
}

// The word processor's merge file: the bytes its own character set uses for umlauts and
// sharp s are framed by 0xE1.
inline bool NeedsEscape(unsigned char c) {
  return c == 0xE1 || c == 0x84 || c == 0x94 || c == 0x81 || c == 0x8E || c == 0x99 || c == 0x9A;
}

// A value between double quotes with each quote inside it doubled, as comma-separated and
// spreadsheet readers expect; left alone, one quote in a text would end the value early.
inline char* PutQuoted(char* out, const char* in, std::size_t n) {
  // Whole words while they hold no quote, the rest as the last word when that holds none
  // either (the bytes so far stand where they stood), else byte by byte.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = Word(in + i);
    if (WordHolds(word, '"')) break;
    std::memcpy(out + i, &word, sizeof word);
  }
  if (i < n && n >= 8) {
    const std::uint64_t last = Word(in + n - 8);
    if (!WordHolds(last, '"')) {
      std::memcpy(out + n - 8, &last, sizeof last);
      return out + n;
    }
  }
  out += i;
  for (; i < n; ++i) {
    *out++ = in[i];
    if (in[i] == '"') *out++ = '"';
  }
  return out;
}

// The value of a field by the kind (not dBase: PutDBaseValue). quoted: the value stands
// between double quotes, and a quote inside it is doubled. Room: MaxValueBytes.
[[gnu::always_inline]] inline char* PutValue(char* out, int kind, std::string_view text, fieldtype type, int width,
                                             bool quoted) {
  std::size_t n = TrimmedLength(text);
  switch (kind) {
    case kDataOutWordPerfect:
      // Escaped after trimming: an escape frame ends in 0xE1, never in a blank, so this
      // gives the bytes of trimming the escaped text.
      for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (NeedsEscape(static_cast<unsigned char>(c))) {
          *out++ = '\xE1';
          *out++ = c;
          *out++ = '\xE1';
        } else {
          *out++ = c;
          if (quoted && c == '"') *out++ = '"';
        }
      }
      return out;
    case kDataOutSdf:
      if (width > 0) {
        const std::size_t w = static_cast<std::size_t>(width);
        n = std::min(text.size(), w);
        out = quoted ? PutQuoted(out, text.data(), n) : PutBytes(out, text.data(), n);
        return PutBlanks(out, w - n);
      }
      break;
    case kDataOutDif:
    case kDataOutWord:
      if (type == kFieldNumeric) {
        // In a number the first "." becomes ",".
        char* const start = out;
        out = quoted ? PutQuoted(out, text.data(), n) : PutBytes(out, text.data(), n);
        if (void* point = std::memchr(start, '.', static_cast<std::size_t>(out - start)); point != nullptr)
          *static_cast<char*>(point) = ',';
        return out;
      }
      break;
    default:
      break;
  }
  return quoted ? PutQuoted(out, text.data(), n) : PutBytes(out, text.data(), n);
}

// "dd.mm.yyyy" of a valid day as "yyyymmdd"; false (nothing written) for any other text.
inline bool PutPlainDate(char* out, std::string_view text) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
  // Each digit's value, a byte that is no digit giving more than 9 (as unsigned).
  const auto digit = [&text](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
  };
  const unsigned d0 = digit(0), d1 = digit(1), d3 = digit(3), d4 = digit(4);
  const unsigned d6 = digit(6), d7 = digit(7), d8 = digit(8), d9 = digit(9);
  if (std::max({d0, d1, d3, d4, d6, d7, d8, d9}) > 9) return false;
  const unsigned day = d0 * 10 + d1;
  const unsigned month = d3 * 10 + d4;
  const unsigned year = d6 * 1000 + d7 * 100 + d8 * 10 + d9;
  static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return false;
  std::memcpy(out, text.data() + 6, 4);
  std::memcpy(out + 4, text.data() + 3, 2);
  std::memcpy(out + 6, text.data(), 2);
  return true;
}

// What atoi makes of a yes/no text, told apart only as zero or not: blanks, a sign, then
// digits up to the first other byte.
inline bool LeadingNumberIsNonZero(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (text[i] != '0') return true;
  return false;
}

// Code page 1252 to 850, byte by byte, as a table the dBase texts are converted through.
const unsigned char* Cp850Table();

// A date that is not written "dd.mm.yyyy", through the date scanner: "yyyymmdd", or 8
// blanks when the text is no date.
char* PutDBaseDate(char* out, std::string_view text);

// The dBase bytes of a value: numbers and texts in width bytes (texts through toCp850),
// dates in 8, yes/no in 1, other classes none. Room: max(width, 8).
[[gnu::always_inline]] inline char* PutDBaseValue(char* out, std::string_view text, fieldtype type, int width,
                                                   const unsigned char* toCp850) {
  switch (type) {
    case kFieldNumeric:
      if (width > 0) {
        const std::size_t w = static_cast<std::size_t>(width);
        const std::size_t n = std::min(text.size(), w);
        return PutBlanks(PutBytes(out, text.data(), n), w - n);
      }
      return out;
    case kFieldDate:
      if (PutPlainDate(out, text)) return out + 8;
      return PutDBaseDate(out, text);
    case kFieldYesNo:
      *out = LeadingNumberIsNonZero(text) ? 'Y' : 'N';
      return out + 1;
    case kFieldBinary:
    case kFieldVarText:
    case kFieldLongBinary:
      return out;
    default: {
      if (width <= 0) return out;
      const std::size_t w = static_cast<std::size_t>(width);
      const std::size_t n = std::min(text.size(), w);
      if (AllAscii(text.data(), n)) {
        PutBytes(out, text.data(), n);
      } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(toCp850[static_cast<unsigned char>(text[i])]);
      }
      return PutBlanks(out + n, w - n);
    }
  }
}

}  // namespace dataout
