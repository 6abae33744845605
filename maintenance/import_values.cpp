// The conversion of raw import values; see import_values.h.
#include "maintenance/import_values.h"

#include <cstring>
#include <string_view>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtdb/fields/dbfield.h"

namespace qvtserv {
namespace {

constexpr const char* kYesLetters = "jJyYtT1";

bool IsImportNumberType(std::int32_t code) { return code >= 0 && code <= 4; }

std::string ImportNumberText(const DBField& field, const std::string& raw, const std::string& addend) {
  std::string number = raw;
  // Only the first comma is changed, and the addend is parsed as it stands: "12,5" with the addend
  // "2" gives 14.5.
  if (const std::size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
  const double value = qvtcom::ParseCDouble(number.c_str()) + qvtcom::ParseCDouble(addend.c_str());
  // One character more than the field's width leaves room for the terminating null, from which the
  // real length is then taken.
  std::string text(static_cast<std::size_t>(field.GetLa()) + 1, '\0');
  formatn(value, text.data(), field.GetLa(), field.GetTy());
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Cuts the text to the width at its last blank before the width (or at the width when
// there is none) and answers the rest, without the blank.
std::string FitAndCarry(std::string& text, std::size_t width) {
  if (text.size() <= width) return {};
  // "Haus am See" at width 8 becomes "Haus am" and carries "See"; "Lagerhalle" at width 5 becomes
  // "Lager" and "halle". A blank at position 0 does not count, as cutting there would leave an
  // empty text.
  const std::size_t blank = width > 0 ? text.rfind(' ', width - 1) : std::string::npos;
  std::string rest;
  if (blank == std::string::npos || blank == 0) {
    rest = text.substr(width);
    text.resize(width);
  } else {
    rest = text.substr(blank + 1);
    text.resize(blank);
  }
  return rest;
}

}  // namespace

// Both vectors are indexed by entry without a check, so they need at least as many elements as the
// layout has entries.
std::vector<std::string> ConvertValues(const ImportLayout& layout, const std::vector<DBField*>& fields,
                                       const std::vector<std::string>& raw) {
  std::vector<std::string> converted(layout.entries.size());
  std::string carry;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const ImportEntry& entry = layout.entries[i];
    std::string value = raw[i];
    // A continuation ignores its raw value. The carry lasts for one entry: it is cleared at once,
    // so a rest reaches a later continuation only if this one overflows again.
    if (entry.flags & kEntryContinuation) value = std::move(carry);
    carry.clear();
    const DBField* field = fields[i];
    std::string& out = converted[i];
    if (field == nullptr) {
      out = entry.text + value;
    } else if (IsImportNumberType(field->GetTy())) {
      out = ImportNumberText(*field, value, entry.text);
    } else if (field->GetTy() == kTypeFixedText) {
      out = entry.text + value;
      const bool nextContinues =
          i + 1 < layout.entries.size() && (layout.entries[i + 1].flags & kEntryContinuation) != 0;
      // The entry's own text counts towards the width. Without a following continuation the text
      // is left uncut here, however long.
      if (nextContinues) carry = FitAndCarry(out, static_cast<std::size_t>(field->GetLa()));
    } else if (field->GetTy() == kTypeYesNo) {
      out = !value.empty() && std::string_view(kYesLetters).find(value.front()) != std::string_view::npos ? "1" : "0";
    } else {
      out = value;
    }
  }
  return converted;
}

}  // namespace qvtserv
