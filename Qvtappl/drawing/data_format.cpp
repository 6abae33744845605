// Data items: the shown text made from the value (CPrintData::Format), the sample text
// that sizes an item in the designer, and drawing the shown text.
#include <algorithm>
#include <string>
#include <vector>

#include "Qvtappl/drawing/text_draw_internal.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtdb/fields/field_type.h"

namespace {

struct DataSeparators {
  char decimal = ',';
  char thousands = '.';
};

DataSeparators SeparatorsOf(std::int32_t formatFlags) {
  if ((formatFlags & kFormatDecimalPoint) != 0) return {'.', ','};
  return {};
}

// True when the number that a part of a formatted field holds (blanks, then a sign or
// digits) is at least 1000: unsigned, with at least four digits after leading zeros.
// Read without the C library, so that no locale counts.
bool AtLeastThousand(const CString& part) {
  std::size_t i = part.find_first_not_of(' ');
  if (i == CString::npos || part[i] < '0' || part[i] > '9') return false;
  i = part.find_first_not_of('0', i);
  if (i == CString::npos) return false;
  const std::size_t digits = part.size() - i;
  return digits >= 4 && part.find_first_not_of("0123456789", i) == CString::npos;
}

// The thousands separator every three digits from the right, while the part still to
// split is longer than 3 characters and its number at least 1000 (so a negative number
// never gets one, and the blanks before the digits stay in front).
CString WithThousands(const CString& integerPart, char separator) {
  CString rest = integerPart;
  CString tail;
  while (rest.size() > 3 && AtLeastThousand(rest)) {
    tail = separator + rest.substr(rest.size() - 3) + tail;
    rest.erase(rest.size() - 3);
  }
  return rest + tail;
}

// Leading zeros in place of the blanks before a number; a minus sign goes in front of
// the zeros ("-0001234", not "000-1234").
void FillLeadingZeros(CString& text) {
  const std::size_t minus = text.find('-');
  const bool negative = minus != CString::npos;
  if (negative) text[minus] = ' ';
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  if (negative) {
    if (!text.empty() && text.front() == '0') {
      text.front() = '-';
    } else {
      text.insert(text.begin(), '-');
    }
  }
}

}  // namespace

void CPrintData::Format() {
  CItemLock hold(Lock());
  const DBFieldBase* linked = binding_.GetLinkedField();
  const DBFieldBase& lengthSource = value_.GetTy() == kTypeFreeText && linked != nullptr ? *linked : value_;
  const std::int32_t length = lengthSource.GetLa();
  const std::int32_t type = lengthSource.GetTy();
  const std::int32_t flags = Settings().GetFormatFlags();
  const DataSeparators separators = SeparatorsOf(flags);
  CString& shown = ShownText();
  const char* data = value_.GetData();
  if (data == nullptr || *data == '\0' || length <= 0) {
    shown.clear();
    return;
  }
  switch (EnumType(type)) {
    case kFieldYesNo:
      shown = value_.GetInt() != 0 ? "J" : "N";
      return;
    case kFieldNumeric:
      break;
    default:
      shown = data;
      return;
  }
  const double number = value_.GetDouble();
  if (number == 0.0 && (flags & kFormatPrintZero) == 0) {
    shown.clear();
    return;
  }
  const int decimals = NumberDecimals(type);
  std::vector<char> field(static_cast<std::size_t>(length) + 1, '\0');
  formatn(number, field.data(), length, decimals);
  CString text(field.data());
  if ((flags & kFormatLeadingZeros) != 0) FillLeadingZeros(text);
  CString integerPart = text;
  CString fraction;
  if (decimals > 0 && decimals < length && text.size() == static_cast<std::size_t>(length)) {
    integerPart = text.substr(0, static_cast<std::size_t>(length - decimals - 1));
    fraction = separators.decimal + text.substr(static_cast<std::size_t>(length - decimals));
  }
  if ((flags & kFormatThousands) != 0) integerPart = WithThousands(integerPart, separators.thousands);
  shown = integerPart + fraction;
}

CString CPrintData::SampleText() {
  const std::int32_t length = value_.GetLa();
  const std::int32_t type = value_.GetTy();
  const std::int32_t flags = Settings().GetFormatFlags();
  const DataSeparators separators = SeparatorsOf(flags);
  switch (EnumType(type)) {
    case kFieldNumeric: {
      const int decimals = NumberDecimals(type);
      const bool withDecimals = decimals >= 1 && decimals <= 4;
      const std::int32_t digits = withDecimals ? length - decimals - 1 : length;
      CString text(static_cast<std::size_t>(std::max(0, digits)), '9');
      if ((flags & kFormatThousands) != 0) text = WithThousands(text, separators.thousands);
      if (withDecimals) text += separators.decimal + CString(static_cast<std::size_t>(decimals), '0');
      return text;
    }
    case kFieldDate:
      return "00.00.0000";
    case kFieldText:
      return CString(static_cast<std::size_t>(std::max(0, length)), 'X');
    case kFieldYesNo:
      return "N";
    default:
      return GetText();
  }
}

void CPrintData::CalcSize(qvtdraw::Dc& dc) {
  if (EnumType(value_.GetTy()) == kFieldNumeric && (Look().GetTextAlign() & kTextAlignKeep) == 0) {
    Look().SetTextAlign(qvtdraw::kTaRight);
  }
  MeasureItemText(*this, dc, SampleText());
}

int CPrintData::Draw(GDICache& cache) {
  CItemLock hold(Lock());
  // A designed item holds no value: on the designer's screen it shows the sample its size
  // was measured from, so it stands at its designed size and font rather than not at all.
  const bool blank = ShownText().find_first_not_of(' ') == CString::npos;
  if (IsMorv() && blank && !cache.Dc().IsPrinting()) return DrawItemText(*this, cache, SampleText());
  return DrawItemText(*this, cache, ShownText());
}
