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

std::string DBaseValue(std::string_view text, fieldtype type, int width) {
  switch (type) {
    case kFieldNumeric:
      return width > 0 ? FixedWidthValue(text, width) : std::string();
    case kFieldDate: {
      const tval date = scandate(std::string(text).c_str());
      std::string value = date == kInvalidTime ? std::string() : std::string(StringTime(date, "%Y%m%d").View());
      value.resize(8, ' ');
      return value;
    }
    case kFieldYesNo:
      return std::atoi(std::string(text).c_str()) != 0 ? "Y" : "N";
    case kFieldBinary:
    case kFieldVarText:
    case kFieldLongBinary:
      return {};
    default: {
      if (width <= 0) return {};
      return platform::Cp1252ToCp850(FixedWidthValue(text, width));
    }
  }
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

std::string ValueOfKind(int kind, std::string_view text, fieldtype type, int width) {
  switch (kind) {
    case kDataOutWordPerfect:
      return EscapedValue(text);
    case kDataOutSdf:
      return FixedWidthValue(text, width);
    case kDataOutDif:
    case kDataOutWord:
      return DecimalCommaValue(text, type);
    case kDataOutDBase:
      return DBaseValue(text, type, width);
    default:
      return TrimmedValue(text);
  }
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
