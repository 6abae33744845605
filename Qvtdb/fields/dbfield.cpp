// DBFieldBase: the value buffer, conversion of texts and numbers into it by type class, and
// the typed comparison. Buffers that a field allocates itself come from new[] and go back
// through Delete; record buffers that fields point into belong to their table.
#include "Qvtdb/fields/dbfield.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/base/text_or_empty.h"
#include "platform/text/collation.h"

namespace {

constexpr char kDateFormatLong[] = "%d.%m.%Y";   // dates of length 10
constexpr char kDateFormatShort[] = "%d.%m.%y";  // dates of length 8

char* NewZeroedBuffer(std::int32_t n) {
  return new char[static_cast<std::size_t>(std::max(n, 0)) + 1]();
}

void CheckLength(std::int32_t length) {
  if (length < 0) throw QVTError(sformat("DBFieldBase: invalid field length %d", length), 2);
}

// A numeric field's text that is a plain whole number (blanks, a sign, one to nine digits,
// nothing behind) with 0 to 4 decimals: its digits and that many zeros, which is what
// formatn prints for the number that the text reads as. Imported and entered values are
// mostly such texts, and this way they are neither read into a double nor printed from
// one. False for any other text or decimals (the general way takes them).
bool WholeNumberText(const char* text, int decimals, char (&out)[24]) {
  if (decimals < 0 || decimals >= 5) return false;
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (digits == 9) return false;
    value = value * 10 + (*p - '0');
  }
  if (digits == 0 || *p != '\0') return false;
  char* end = std::to_chars(out, out + 12, negative ? -value : value).ptr;
  if (decimals > 0) {
    *end++ = '.';
    std::memset(end, '0', static_cast<std::size_t>(decimals));
    end += decimals;
  }
  *end = '\0';
  return true;
}

bool MeansYes(const char* text) {
  switch (text[0]) {
    case 'J':
    case 'j':
    case 'Y':
    case 'y':
      return true;
    default:
      return false;
  }
}

template <typename T>
result_compare Order(T a, T b) {
  if (a < b) return kResultLess;
  if (b < a) return kResultGreater;
  return kResultEqual;
}

std::int32_t TextLength(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw QVTError("DBFieldBase: text too long for a field", 2);
  }
  return static_cast<std::int32_t>(n);
}

}  // namespace

DBFieldBase::DBFieldBase(std::int32_t length, std::int32_t typeCode) { SetLaTy(length, typeCode); }

DBFieldBase::DBFieldBase(const DBFieldBase& other)
    : persistent(other), data_(other.data_), length_(other.length_), typeCode_(other.typeCode_) {}

DBFieldBase& DBFieldBase::operator=(const DBFieldBase& other) {
  if (this != &other) {
    persistent::operator=(other);
    data_ = other.data_;
    owns_data_ = false;
    length_ = other.length_;
    typeCode_ = other.typeCode_;
  }
  return *this;
}

DBFieldBase::~DBFieldBase() = default;

std::int32_t DBFieldBase::SizeOf() const { return static_cast<std::int32_t>(sizeof(DBFieldBase)); }

void DBFieldBase::UpdateControl() {}

CPrintItem* DBFieldBase::SetPrintDataExtension(CPrintItem* /*item*/) { return nullptr; }

CPrintItem* DBFieldBase::GetPrintDataExtension() { return nullptr; }

void DBFieldBase::ClearPrintDataExtension() {}

void DBFieldBase::SetLa(std::int32_t length) {
  CheckLength(length);
  length_ = length;
}

void DBFieldBase::SetLaTy(std::int32_t length, std::int32_t typeCode) {
  CheckLength(length);
  length_ = length;
  typeCode_ = typeCode;
}

char* DBFieldBase::Alloc(std::int32_t n) {
  data_ = NewZeroedBuffer(n < 0 ? length_ : n);
  owns_data_ = true;
  return data_;
}

char* DBFieldBase::Verify(std::int32_t n) {
  // Zeroed although nobody may rely on it: no field ever shows undefined bytes.
  if (data_ == nullptr) {
    data_ = NewZeroedBuffer(n);
    owns_data_ = true;
  }
  return data_;
}

void DBFieldBase::Delete() {
  if (owns_data_) delete[] data_;
  data_ = nullptr;
  owns_data_ = false;
  length_ = 0;
}

void DBFieldBase::Clear() {
  if (data_ != nullptr) std::memset(data_, 0, static_cast<std::size_t>(length_) + 1);
}

void DBFieldBase::FillNull() {
  if (data_ != nullptr) fillnull(data_);
}

std::int32_t DBFieldBase::GetInt() const { return data_ != nullptr ? qvtcom::ParseCInt(data_) : 0; }

double DBFieldBase::GetDouble() const {
  return data_ != nullptr ? qvtcom::ParseCDouble(data_) : 0.0;
}

char* DBFieldBase::RequireBuffer() const {
  if (data_ == nullptr) throw QVTError("DBFieldBase: field has no value buffer", 2);
  return data_;
}

char* DBFieldBase::CopyText(const char* text) {
  char* buffer = RequireBuffer();
  const auto length = static_cast<std::size_t>(length_);
  const std::size_t n = text != nullptr ? strnlen(text, length) : 0;
  if (n > 0) std::memmove(buffer, text, n);
  std::memset(buffer + n, 0, length - n + 1);
  return buffer;
}

char* DBFieldBase::Copy(const char* text) {
  if (GetType() != kFieldBinary) return CopyText(text);
  char* buffer = RequireBuffer();
  const auto length = static_cast<std::size_t>(length_);
  if (text != nullptr) {
    std::memmove(buffer, text, length);
  } else {
    std::memset(buffer, 0, length);
  }
  buffer[length] = 0;
  return buffer;
}

void DBFieldBase::CopyString(const SString& text) {
  if (GetType() == kFieldBinary && text.Len() < length_) {
    // A binary copy takes length bytes; a shorter string must not be read past its end.
    std::string padded(static_cast<std::size_t>(length_), '\0');
    std::memcpy(padded.data(), text.GetData(), static_cast<std::size_t>(text.Len()));
    Copy(padded.data());
    return;
  }
  Copy(text.GetData());
}

double DBFieldBase::Format(double value) {
  return formatn(value, RequireBuffer(), length_, NumberDecimals(typeCode_));
}

char* DBFieldBase::Format(const char* text) {
  char* buffer = RequireBuffer();
  text = platform::TextOrEmpty(text);
  switch (GetType()) {
    case kFieldNumeric: {
      if (char whole[24]; WholeNumberText(text, typeCode_, whole)) {
        rightbound(buffer, whole, length_);
        return buffer;
      }
      // The code is the decimals argument: codes 51-62 ask formatn for free decimals.
      formatn(qvtcom::ParseCDouble(text), buffer, length_, typeCode_);
      return buffer;
    }
    case kFieldYesNo:
      formatn(MeansYes(text) ? 1.0 : qvtcom::ParseCDouble(text), buffer, length_, 0);
      return buffer;
    case kFieldDate: {
      const char* format = length_ == 10  ? kDateFormatLong
                           : length_ == 8 ? kDateFormatShort
                                          : nullptr;
      const tval date = format != nullptr ? scandate(text) : kInvalidTime;
      if (date != kInvalidTime) return CopyText(StringTime(date, format).GetData());
      return CopyText(text);
    }
    default:
      return CopyText(text);
  }
}

void DBFieldBase::Assign(const char* text) {
  text = platform::TextOrEmpty(text);
  if (data_ == nullptr) {
    if (length_ == 0) {
      length_ = TextLength(text);
      typeCode_ = kTypeFreeText;
    }
    Alloc(length_);
  }
  Format(text);
}

void DBFieldBase::Assign(const DBFieldBase& source) {
  if (&source == this) return;
  const char* text = source.data_;
  std::int32_t sourceLength = source.length_;
  if (source.typeCode_ == kTypeFreeText) {
    sourceLength = TextLength(platform::TextOrEmpty(text));
  }
  if (data_ == nullptr) {
    Alloc(sourceLength);
    length_ = sourceLength;
    typeCode_ = source.typeCode_;
  }
  if (typeCode_ == source.typeCode_ && length_ == sourceLength) {
    const auto n = static_cast<std::size_t>(length_);
    if (text != nullptr) {
      std::memmove(data_, text, n);
    } else {
      std::memset(data_, 0, n);
    }
    data_[n] = 0;
    return;
  }
  Format(text);
}

result_compare DBFieldBase::TypeCompare(const char* text) const {
  const char* value = platform::TextOrEmpty(data_);
  text = platform::TextOrEmpty(text);
  switch (GetType()) {
    case kFieldNumeric:
    case kFieldYesNo:
      return Order(qvtcom::ParseCDouble(value), qvtcom::ParseCDouble(text));
    case kFieldDate:
      return Order(ScanTime(value, kDateFormatLong), ScanTime(text, kDateFormatLong));
    default:
      return static_cast<result_compare>(
          platform::CollateCompare(value, text, platform::TextCase::kSensitive) + 1);
  }
}

DBFieldBase& DBFieldBase::operator=(const char* text) {
  Copy(text);
  return *this;
}

DBFieldBase& DBFieldBase::operator=(const SString& text) {
  CopyString(text);
  return *this;
}
