/*
 * Supplies the framing texts of each file kind and converts field texts into file values. The
 * conversions mostly hand a raw buffer to the Put functions of dataout: the string is first
 * enlarged to the most bytes the value can need, then cut back to the end pointer they return.
 * dBase values take a separate path, because they need a fixed width and the code page 850 table.
 */
#include "Qvt/reports/daout/data_out_kinds.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "Qvt/reports/daout/data_out_values.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/text/codepage.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kQuote = "\"";

}  // namespace

// The cast holds only while dataout::FrameIndex numbers its classes in the order of ValueFrame: 0
// numeric, 1 date, 2 text.
ValueFrame FrameOf(fieldtype type) { return static_cast<ValueFrame>(dataout::FrameIndex(type)); }

// Starts with every text unset, so each case names only what its kind writes. For the delimited
// kind, a number 5 followed by a text ab gives 5,"ab" and a line end.
DataOutTexts TextsOfKind(int kind) {
  DataOutTexts t;
  constexpr int kNum = static_cast<int>(ValueFrame::kNumeric);
  constexpr int kDat = static_cast<int>(ValueFrame::kDate);
  constexpr int kTxt = static_cast<int>(ValueFrame::kText);
  switch (kind) {
    case kDataOutText:
    case kDataOutSequential:
      t.fieldSeparator = kCrLf;
      t.lastFieldEnd = kCrLf;
      break;
    case kDataOutRivo:
      t.fieldSeparator = kCrLf;
      // The last field ends its line too, so the record end text stands on a line of its own.
      t.lastFieldEnd = kCrLf;
      t.recordEnd = "*eor*\r\n";
      break;
    case kDataOutDelimited:
      t.fieldSeparator = ",";
      t.recordEnd = kCrLf;
      t.prefix[kDat] = t.prefix[kTxt] = kQuote;
      t.suffix[kDat] = t.suffix[kTxt] = kQuote;
      break;
    case kDataOutWordPerfect:
      t.fieldSeparator = "\x12\n";
      t.lastFieldEnd = "\x12\n";
      t.recordEnd = "\x05\n";
      break;
    case kDataOutSdf:
      t.recordEnd = kCrLf;
      break;
    case kDataOutDif:
      t.recordStart = "-1,0\r\nBOT\r\n";
      t.prefix[kNum] = "0,";
      t.prefix[kDat] = t.prefix[kTxt] = "1,0\r\n\"";
      t.suffix[kNum] = "\r\nV\r\n";
      t.suffix[kDat] = t.suffix[kTxt] = "\"\r\n";
      break;
    case kDataOutWord:
      t.fieldSeparator = ";";
      t.recordEnd = kCrLf;
      break;
    case kDataOutDBase:
      // In a dBase file the first byte of a record is its deletion mark, and a blank means not
      // deleted. Fields have fixed widths, so nothing stands between them.
      t.recordStart = " ";
      break;
    default:
      break;
  }
  return t;
}

std::string TrimmedValue(std::string_view text) { return std::string(text.substr(0, dataout::TrimmedLength(text))); }

std::string DecimalCommaValue(std::string_view text, fieldtype type) { return ValueOfKind(kDataOutWord, text, type, 0); }

std::string EscapedValue(std::string_view text) { return ValueOfKind(kDataOutWordPerfect, text, kFieldText, 0); }

std::string FixedWidthValue(std::string_view text, int width) {
  // Must come before the casts, which would turn a negative width into a huge size. With width 4,
  // "abcdef" gives "abcd" and "ab" gives "ab" and two blanks.
  if (width <= 0) return TrimmedValue(text);
  std::string value(text.substr(0, static_cast<std::size_t>(width)));
  value.resize(static_cast<std::size_t>(width), ' ');
  return value;
}

namespace dataout {

// Runs all 256 byte values through the conversion once, at the first call; afterwards a character
// costs one lookup. The table is static, so the pointer stays valid.
const unsigned char* Cp850Table() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<char, 256> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    platform::Cp1252ToCp850InPlace(bytes.data(), bytes.size());
    std::array<unsigned char, 256> out{};
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
  }();
  return table.data();
}

// Fills exactly eight bytes, so the caller must have that much room at out.
char* PutDBaseDate(char* out, std::string_view text) {
  const tval date = scandate(std::string(text).c_str());
  if (date == kInvalidTime) return PutBlanks(out, 8);
  const std::string_view written = StringTime(date, "%Y%m%d").View();
  const std::size_t n = std::min<std::size_t>(written.size(), 8);
  return PutBlanks(PutBytes(out, written.data(), n), 8 - n);
}

}  // namespace dataout

void AppendDBaseValue(std::string& out, std::string_view text, fieldtype type, int width) {
  const std::size_t start = out.size();
  // A date takes eight bytes whatever the width, so a smaller width still gets room for eight.
  // text must not point into out, because resizing can move its bytes.
  out.resize(start + static_cast<std::size_t>(std::max(width, 8)));
  char* const end = dataout::PutDBaseValue(out.data() + start, text, type, width, dataout::Cp850Table());
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string DBaseValue(std::string_view text, fieldtype type, int width) {
  std::string out;
  AppendDBaseValue(out, text, type, width);
  return out;
}

std::string DoubledQuotes(std::string_view value) {
  // Room for the worst case, a value of nothing but quotes, each written twice.
  std::string out(2 * value.size(), '\0');
  out.resize(static_cast<std::size_t>(dataout::PutQuoted(out.data(), value.data(), value.size()) - out.data()));
  return out;
}

void AppendValueOfKind(std::string& out, int kind, std::string_view text, fieldtype type, int width) {
  if (kind == kDataOutDBase) {
    AppendDBaseValue(out, text, type, width);
    return;
  }
  const std::size_t start = out.size();
  // The bound depends on both text length and width, as a kind may pad a short text. Here too,
  // text must not be a view into out.
  out.resize(start + dataout::MaxValueBytes(text.size(), width));
  char* const end = dataout::PutValue(out.data() + start, kind, text, type, width, false);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string ValueOfKind(int kind, std::string_view text, fieldtype type, int width) {
  std::string out;
  AppendValueOfKind(out, kind, text, type, width);
  return out;
}

std::string DBaseFieldName(std::string_view symbol) {
  // A 12-character "abcdefghijkl" becomes "cdefghijkl"; one of 11 characters keeps 9, and one of
  // 10 stays whole.
  if (symbol.size() > 10) symbol.remove_prefix(2);
  return std::string(symbol.substr(0, 10));
}

// Dates and yes/no ignore the field's own length: 8 matches the bytes PutDBaseDate writes. Only
// numbers carry decimals.
DBaseColumn DBaseColumnOf(std::int32_t typeCode, int length) {
  switch (EnumType(typeCode)) {
    case kFieldNumeric:
      return {'N', std::min(length, kDBaseMaxLength), NumberDecimals(typeCode)};
    case kFieldDate:
      return {'D', 8, 0};
    case kFieldYesNo:
      return {'L', 1, 0};
    case kFieldText:
      return {'C', std::min(length, kDBaseMaxLength), 0};
    default:
      return {};
  }
}
