// The value side of DField: numeric assignment, emptiness, the yes/no display text,
// comparison by type and the plausibility check.
#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_dates.h"
#include "Qvtappl/fields/field_values.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/base/text_or_empty.h"

namespace {

// Works on the text in the field's value buffer: numbers are formatted into it through Copy, and
// the queries parse or test that text afresh on each call. PlCheck without arguments splits the
// field's range text and hands both limits to the other PlCheck, which orders value and limit
// through TypeCompare. Checking a date can rewrite the buffer, so it is more than a read.
constexpr char kYesText[] = "Ja  ";
constexpr char kNoText[] = "Nein";
constexpr char kCompareDateFormat[] = "%d.%m.%Y";
// checkdate needs 11 bytes and may write a date of 10 characters into them.
constexpr std::size_t kPlDateBuffer = 11;

template <typename T>
result_compare ValueOrder(T a, T b) {
  if (a < b) return kResultLess;
  if (b < a) return kResultGreater;
  return kResultEqual;
}

std::string WithoutTrailingBlanks(const char* text) {
  std::string value = platform::TextOrEmpty(text);
  // For "AB  " the last other character is at 1, so erasing starts at 2. With blanks only, npos +
  // 1 wraps to 0 and the whole text goes.
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

}  // namespace

double DField::Copy(double value) {
  char* buffer = GetData();
  if (buffer == nullptr) throw QVTError("DField: field has no value buffer", 2);
  const double printed = formatn(value, buffer, GetLa(), GetTy());
  UpdateControl();
  return printed;
}

DField& DField::operator=(double value) {
  Copy(value);
  return *this;
}

DField& DField::operator=(int value) {
  Copy(static_cast<double>(value));
  return *this;
}

bool DField::IsEmpty() const { return empty(GetData()) != 0; }

bool DField::IsNull() const { return qvtcom::ParseCDouble(platform::TextOrEmpty(GetData())) == 0.0; }

bool DField::IsTypedEmpty() const {
  const fieldtype type = GetType();
  // A number or date counts as empty when its text parses to zero, so "0" is empty in a numeric
  // field; other types go by empty() alone.
  if (type == kFieldNumeric || type == kFieldDate) return IsNull();
  return IsEmpty();
}

bool DField::IsText() const { return is_text(GetData()); }

int DField::IsFree() const { return is_free(GetData()); }

const char* DField::GetText() const {
  // Yes/no fields answer constant text, others the field's own buffer, whose content changes with
  // the next assignment.
  if (GetTy() == kTypeYesNo) return qvtcom::ParseCInt(platform::TextOrEmpty(GetData())) != 0 ? kYesText : kNoText;
  return GetData();
}

char* DField::RTrim() {
  char* value = GetData();
  if (value != nullptr) rtrim(value, value);
  return value;
}

result_compare DField::TypeCompare(const char* first, const char* second) const {
  first = platform::TextOrEmpty(first);
  second = platform::TextOrEmpty(second);
  switch (GetType()) {
    case kFieldNumeric:
    case kFieldYesNo:
      return ValueOrder(qvtcom::ParseCDouble(first), qvtcom::ParseCDouble(second));
    case kFieldDate:
      // Ordered as times, 02.01.2024 comes after 31.12.2023; as plain text it would come before.
      return ValueOrder(ScanTime(first, kCompareDateFormat), ScanTime(second, kCompareDateFormat));
    default: {
      const int order = std::strcmp(first, second);
      return order < 0 ? kResultLess : order > 0 ? kResultGreater : kResultEqual;
    }
  }
}

bool DField::PlCheckSkips() const {
  return Is(kFieldFlagHidden) && !Is(kFieldFlagCheckHidden | kFieldFlagCheckHiddenToo);
}

int DField::PlCheck(const char* minimum, const char* maximum) {
  if (PlCheckSkips()) return 0;
  std::string value = WithoutTrailingBlanks(GetData());
  if (GetType() == kFieldDate) {
    if (value.size() < kPlDateBuffer) {
      // At most 10 characters get here; the zeroed array keeps a terminator behind them and leaves
      // checkdate room to lengthen the date.
      char date[kPlDateBuffer + 1] = {};
      std::memcpy(date, value.data(), value.size());
      tval time = 0;
      if (checkdate(date, time) == 0) {
        // The normal form goes back into the field and stays there even when a limit then fails.
        Copy(date);
        value = date;
      } else if (!value.empty()) {
        return -1;
      }
    } else {
      return -1;  // longer than any date: neither blank nor a date
    }
  }
  if (!empty(minimum) && TypeCompare(value.c_str(), minimum) == kResultLess) return -1;
  if (!empty(maximum) && TypeCompare(value.c_str(), maximum) == kResultGreater) return -1;
  return 0;
}

int DField::PlCheck() {
  if (PlCheckSkips()) return 0;
  const CString pl = Texts().GetPl();
  const std::size_t slash = pl.find('\\');
  // "10\20" gives 10 and 20. Without a backslash, npos makes the whole text the minimum and the
  // maximum stays empty.
  const CString minimum = pl.substr(0, slash);
  const CString maximum = slash == CString::npos ? CString() : pl.substr(slash + 1);
  return PlCheck(minimum.c_str(), maximum.c_str());
}
