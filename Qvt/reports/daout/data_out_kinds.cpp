#include "Qvt/reports/daout/data_out_kinds.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/text/codepage.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kQuote = "\"";

}  // namespace

ValueFrame FrameOf(fieldtype type) {
  switch (type) {
    case kFieldNumeric:
    case kFieldYesNo:
      return ValueFrame::kNumeric;
    case kFieldDate:
      return ValueFrame::kDate;
    default:
      return ValueFrame::kText;
  }
}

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
      t.recordStart = " ";
      break;
    default:
      break;
  }
  return t;
}

std::string TrimmedValue(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string DecimalCommaValue(std::string_view text, fieldtype type) {
  std::string value = TrimmedValue(text);
  if (type == kFieldNumeric) {
    if (const std::size_t point = value.find('.'); point != std::string::npos) value[point] = ',';
  }
  return value;
}

std::string EscapedValue(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (const char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0xE1: case 0x84: case 0x94: case 0x81: case 0x8E: case 0x99: case 0x9A:
        value += '\xE1';
        value += c;
        value += '\xE1';
        break;
      default:
        value += c;
    }
  }
  return TrimmedValue(value);
}

std::string FixedWidthValue(std::string_view text, int width) {
  if (width <= 0) return TrimmedValue(text);
  std::string value(text.substr(0, static_cast<std::size_t>(width)));
  value.resize(static_cast<std::size_t>(width), ' ');
  return value;
}

namespace {

// "dd.mm.yyyy" of a valid day as "yyyymmdd"; false for any other text.
bool PlainDate(std::string_view text, std::string& out) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
  for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  const int day = (text[0] - '0') * 10 + (text[1] - '0');
  const int month = (text[3] - '0') * 10 + (text[4] - '0');
  const int year = std::atoi(std::string(text.substr(6)).c_str());
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return false;
  out.append(text.substr(6, 4));
  out.append(text.substr(3, 2));
  out.append(text.substr(0, 2));
  return true;
}

}  // namespace

void AppendDBaseValue(std::string& out, std::string_view text, fieldtype type, int width) {
  const std::size_t start = out.size();
  switch (type) {
    case kFieldNumeric:
      if (width > 0) {
        out.append(text.substr(0, static_cast<std::size_t>(width)));
        out.resize(start + static_cast<std::size_t>(width), ' ');
      }
      return;
    case kFieldDate: {
      if (!PlainDate(text, out)) {
        const tval date = scandate(std::string(text).c_str());
        if (date != kInvalidTime) out.append(StringTime(date, "%Y%m%d").View());
      }
      out.resize(start + 8, ' ');
      return;
    }
    case kFieldYesNo:
      out += std::atoi(std::string(text).c_str()) != 0 ? 'Y' : 'N';
      return;
    case kFieldBinary:
    case kFieldVarText:
    case kFieldLongBinary:
      return;
    default:
      if (width <= 0) return;
      out.append(text.substr(0, static_cast<std::size_t>(width)));
      out.resize(start + static_cast<std::size_t>(width), ' ');
      platform::Cp1252ToCp850InPlace(out.data() + start, static_cast<std::size_t>(width));
  }
}

std::string DBaseValue(std::string_view text, fieldtype type, int width) {
  std::string out;
  AppendDBaseValue(out, text, type, width);
  return out;
}

std::string DoubledQuotes(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

void AppendValueOfKind(std::string& out, int kind, std::string_view text, fieldtype type, int width) {
  switch (kind) {
    case kDataOutWordPerfect:
      out += EscapedValue(text);
      return;
    case kDataOutSdf:
      if (width > 0) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(width));
        out.append(text.data(), n);
        out.append(static_cast<std::size_t>(width) - n, ' ');
        return;
      }
      break;
    case kDataOutDBase:
      AppendDBaseValue(out, text, type, width);
      return;
    case kDataOutDif:
    case kDataOutWord:
      if (type == kFieldNumeric) {
        out += DecimalCommaValue(text, type);
        return;
      }
      break;
    default:
      break;
  }
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  out.append(text.data(), end);
}

std::string ValueOfKind(int kind, std::string_view text, fieldtype type, int width) {
  std::string out;
  AppendValueOfKind(out, kind, text, type, width);
  return out;
}

std::string DBaseFieldName(std::string_view symbol) {
  if (symbol.size() > 10) symbol.remove_prefix(2);
  return std::string(symbol.substr(0, 10));
}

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
