// The prepared typed order of a key value: the steps of its fields, and the comparison of an
// entry's key with them. Every step that meets an entry value of another form than the
// quick one hands the field to the comparison of its class (key_field_compare_internal.h),
// so the order is that of the field walk whatever the values hold.
#include "Qvtdb/fields/prepared_key_order_internal.h"

#include <cstring>
#include <string_view>

#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/fields/key_field_compare_internal.h"
#include "Qvtdb/fields/qvtkey.h"

namespace {

using qvtdb::key_fields::CalendarDate;
using qvtdb::key_fields::DigitsOfWord;
using qvtdb::key_fields::FullDate;
using qvtdb::key_fields::kExactDigits;
using qvtdb::key_fields::NumberWord;

template <typename T>
int OrderOf(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A date field's value in the full form "DD.MM.YYYY" as one number that orders as the date,
// or false. DateCompare takes a value up to its first zero byte within the field, so a field
// of exactly ten bytes is the form itself (a zero byte among them fails the form), and a
// longer one must end the form with a zero byte.
bool PackedFullDate(const char* value, std::int32_t length, std::uint64_t* packed) {
  if (length < 10 || (length > 10 && value[10] != 0)) return false;
  CalendarDate date;
  if (!FullDate(std::string_view(value, 10), &date)) return false;
  *packed = static_cast<std::uint64_t>(date.year) * 10000 +
            static_cast<std::uint64_t>(date.month) * 100 + static_cast<std::uint64_t>(date.day);
  return true;
}

// An entry's number of N bytes as Compare's one-word step takes it: its digit word, or 0.
template <std::int32_t N>
std::uint64_t NumberLead(const char* field) {
  bool blanksEnded = false;
  return DigitsOfWord(NumberWord(field, N), &blanksEnded);
}

constexpr std::uint64_t (*kNumberLeads[])(const char*) = {
    nullptr,        &NumberLead<1>, &NumberLead<2>, &NumberLead<3>, &NumberLead<4>,
    &NumberLead<5>, &NumberLead<6>, &NumberLead<7>, &NumberLead<8>};

}  // namespace

DBKeyRequest::LeadWord PreparedKeyOrder::Lead() const {
  if (descending_ || steps_.empty() || steps_.front().kind != Kind::kNumberWord) return {};
  const Step& step = steps_.front();
  if (step.length < 1 || step.length > 8) return {};
  return {kNumberLeads[step.length], step.offset, step.high, steps_.size() == 1};
}

bool PreparedKeyOrder::Prepare(const QVTKey& definition, std::int32_t keyLength,
                               const char* mine) {
  steps_.clear();
  DBField* const* fields = definition.LinkedFields();
  if (keyLength < 0 || keyLength > kMaxKeyLength || mine == nullptr ||
      (fields == nullptr && definition.FieldCount() > 0))
    return false;
  std::memcpy(mine_.data(), mine, static_cast<std::size_t>(keyLength));
  mine_[static_cast<std::size_t>(keyLength)] = 0;
  textFlags_ = definition.IgnoresCase() ? kAlphaIgnoreCase : kAlphaStringSort;
  textCase_ = platform::TextCaseFromFlags(textFlags_);
  descending_ = definition.IsDescending();
  std::int32_t offset = 0;
  for (std::int32_t j = 0; j < definition.FieldCount(); ++j) {
    const std::int32_t length = fields[j]->GetLa();
    if (length > keyLength - offset) break;
    if (length <= 0) return false;
    const char* value = mine_.data() + offset;
    Step step{Kind::kNumber, offset, length, 0, 0};
    switch (fields[j]->GetType()) {
      case kFieldNumeric: {
        bool blanksEnded = false;
        if (length <= 8) {
          step.high = DigitsOfWord(NumberWord(value, length), &blanksEnded);
          if (step.high != 0) step.kind = Kind::kNumberWord;
        } else if (length <= static_cast<std::int32_t>(kExactDigits)) {
          step.high = DigitsOfWord(NumberWord(value, 8), &blanksEnded);
          step.low = step.high != 0 ? DigitsOfWord(NumberWord(value + 8, length - 8), &blanksEnded) : 0;
          if (step.low != 0) step.kind = Kind::kNumberWords;
        }
        break;
      }
      case kFieldDate:
        if (PackedFullDate(value, length, &step.high)) {
          step.kind = Kind::kFullDate;
        } else {
          step.kind = Kind::kDateTime;
          step.high = static_cast<std::uint64_t>(qvtdb::key_fields::DateOf(value, length));
        }
        break;
      case kFieldText:
        step.kind = static_cast<unsigned char>(*value) == 0xFF ? Kind::kOtherText : Kind::kText;
        break;
      case kFieldYesNo:
        step.kind = Kind::kFlag;
        break;
      default:  // the classes without key order take no part
        offset += length;
        continue;
    }
    steps_.push_back(step);
    offset += length;
  }
  return true;
}

int PreparedKeyOrder::CompareStep(const Step& step, const char* entry) const {
  const char* mine = mine_.data() + step.offset;
  const std::int32_t length = step.length;
  switch (step.kind) {
    case Kind::kNumberWord: {
      bool blanksEnded = false;
      const std::uint64_t word = DigitsOfWord(NumberWord(entry, length), &blanksEnded);
      if (word == 0) return KeyDoubleCompare(entry, mine, length);
      return OrderOf(word, step.high);
    }
    case Kind::kNumberWords: {
      bool blanksEnded = false;
      const std::uint64_t word = DigitsOfWord(NumberWord(entry, 8), &blanksEnded);
      const std::uint64_t rest =
          word != 0 ? DigitsOfWord(NumberWord(entry + 8, length - 8), &blanksEnded) : 0;
      if (rest == 0) return KeyDoubleCompare(entry, mine, length);
      return word != step.high ? OrderOf(word, step.high) : OrderOf(rest, step.low);
    }
    case Kind::kNumber:
      return KeyDoubleCompare(entry, mine, length);
    case Kind::kFullDate: {
      std::uint64_t packed = 0;
      if (!PackedFullDate(entry, length, &packed)) return DateCompare(entry, mine, length);
      return OrderOf(packed, step.high);
    }
    case Kind::kDateTime:
      return OrderOf(qvtdb::key_fields::DateOf(entry, length), static_cast<tval>(step.high));
    case Kind::kText:
      if (static_cast<unsigned char>(*entry) == 0xFF) return KeyAlphaCompare(entry, mine, length, textFlags_);
      return platform::CollateCompareFields(entry, mine, static_cast<std::size_t>(length), textCase_);
    case Kind::kOtherText:
      return KeyAlphaCompare(entry, mine, length, textFlags_);
    case Kind::kFlag:
      return qvtdb::key_fields::CompareFlags(entry, mine, length);
  }
  return 0;
}
