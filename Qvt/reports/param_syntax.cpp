/*
 * Turns pane texts into checked values, and those into the run's conditions, changes and output
 * fields. The field parsers first have symbols replaced by numbers, then check the parts against
 * ReportParamFields and build the result in a local object. That object reaches the kept state
 * after the last check, so a refused text leaves earlier input in place. SelectionParams and
 * SearchParams both append to params.selections, where their conditions add up; field lists and
 * changes replace what params held, and are not written when there is nothing to write.
 */
#include "Qvt/reports/param_syntax.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "Qvtappl/fields/field_dates.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/search_pattern.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

constexpr std::int32_t kConditionFlag = 16;
// Set beside kConditionFlag when a condition compares with another field's content instead of a
// fixed value.
constexpr std::int32_t kFieldReferenceFlag = 1;
// Numbers with more digits lose their last ones in the run's arithmetic.
constexpr int kMaxNumberDigits = 18;

ParamMessage Message(int number, std::string argument = {}) { return {number, std::move(argument)}; }

// A run of at most nine digits (an empty one is 0); -1 for anything else, so that a
// non-number never names a field.
std::int32_t ReadNumber(const std::string& text) {
  // Nine digits reach at most 999999999, which fits std::int32_t, so the sum below cannot
  // overflow. A sign or a blank also gives -1.
  if (text.size() > 9) return -1;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "(n)": the content of field n.
bool ReadFieldReference(const std::string& text, std::int32_t& n) {
  // "(7)" sets n to 7; "()" is too short. For "(a)" the result is false but n is already -1, so
  // callers may use n only after true.
  if (text.size() < 3 || text.front() != '(' || text.back() != ')') return false;
  n = ReadNumber(text.substr(1, text.size() - 2));
  return n >= 0 && text.size() > 2;
}

// Lets a decimal comma through: "1,5" becomes "1.5".
void CommaToPoint(std::string& text) { std::replace(text.begin(), text.end(), ',', '.'); }

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// A decimal number the run can compute with: a finite value of at most 18 digits.
bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  int digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') ++digits;
  }
  // Leading zeros, decimals and exponent digits count too: "0.001" has four. A text without
  // digits, such as "nan", ends here.
  if (digits == 0 || digits > kMaxNumberDigits) return false;
  const char* end = nullptr;
  const double value = qvtcom::ParseCDouble(text.c_str(), &end);
  // The whole text must be consumed, so "12abc" fails; isfinite refuses a value that overflowed to
  // infinity.
  return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

// Normalises a selection bound of field f in place; false when it is invalid.
bool CheckBound(ReportParamFields& fields, std::int32_t f, std::string& bound) {
  // An empty bound leaves its side open; WriteParams writes no condition for it.
  if (bound.empty()) return true;
  if (bound.size() > kMaxBoundLength) return false;
  std::int32_t reference = 0;
  // A reference needs just an allowed field; its type and width are not compared with those of f.
  if (ReadFieldReference(bound, reference)) return fields.Allowed(reference);
  const fieldtype type = fields.TypeClass(f);
  if (type == kFieldYesNo) {
    // The first character decides, and one outside the list counts as no: "Ja" becomes "1", "nein"
    // becomes "0". The bound is not empty here, so front() is valid.
    bound = std::string("jJyYoOsS1").find(bound.front()) != std::string::npos ? "1" : "0";
    return true;
  }
  if (type == kFieldNumeric || type == kFieldDate) {
    TrimTrailingBlanks(bound);
    CommaToPoint(bound);
    // A bound of blanks is empty after trimming and passes as an open side.
    if (type == kFieldNumeric) return bound.empty() || IsNumber(bound);
    if (bound.empty()) return true;
    // The length check above leaves at least one zero at the end of the area, so the copy is
    // terminated. The bound is read back from the area, so what checkdate leaves there is the kept
    // text.
    std::array<char, kMaxBoundLength + 1> area{};
    std::copy(bound.begin(), bound.end(), area.begin());
    tval time{};
    if (checkdate(area.data(), time) != 0) return false;
    bound = area.data();
    return true;
  }
  const std::int32_t width = fields.Width(f);
  // A width of 0 or less sets no limit.
  return width <= 0 || bound.size() <= static_cast<std::size_t>(width);
}

bool IsListSeparator(char c) { return c == '.' || c == ',' || c == '+'; }

}  // namespace

// "12:100/200" keeps field 12 with the bounds "100" and "200". Each field has at most one
// selection: a further text for the same field replaces it in its place, and "12:" removes it.
ParamMessage SelectionParams::AddSelection(ReportParamFields& fields, std::string text) {
  fields.TranslateSymbols(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return Message(16);
  const std::string fieldText = text.substr(0, colon);
  std::string range = text.substr(colon + 1);
  FieldSelection selection;
  // Taken after the translation, so the line shows field numbers where symbols were typed.
  selection.line = text;
  const std::size_t backslash = range.find('\\');
  // A backslash takes precedence and leaves both sides unread for slashes and comparison marks, so
  // bounds may contain a slash: "5:a/b\c/d" gives "a/b" and "c/d".
  if (backslash != std::string::npos) {
    selection.lower = range.substr(0, backslash);
    selection.upper = range.substr(backslash + 1);
  } else {
    // The marks are removed before the split so that they do not end up in a bound: "100>/<200"
    // becomes "100/<200", then "100/200", with comparisons 6 and 1 in place of 5 and 2.
    if (const std::size_t at = range.find(">/"); at != std::string::npos) {
      range.erase(at, 1);
      selection.lowerComparison = 6;
    }
    if (const std::size_t at = range.find("/<"); at != std::string::npos) {
      range.erase(at + 1, 1);
      selection.upperComparison = 1;
    }
    if (const std::size_t slash = range.find('/'); slash != std::string::npos) {
      selection.lower = range.substr(0, slash);
      selection.upper = range.substr(slash + 1);
    } else {
      // Without a slash both bounds get the same text, cut at an "@": "12:100" becomes the range
      // from 100 to 100.
      selection.lower = range.substr(0, range.find('@'));
      selection.upper = selection.lower;
    }
  }
  selection.field = ReadNumber(fieldText);
  if (selection.field < 0 || !fields.Allowed(selection.field)) return Message(11, fieldText);
  const auto existing = std::find_if(selections_.begin(), selections_.end(),
                                     [&](const FieldSelection& s) { return s.field == selection.field; });
  // Succeeds also when the field had no selection to remove.
  if (selection.lower.empty() && selection.upper.empty()) {
    if (existing != selections_.end()) selections_.erase(existing);
    return {};
  }
  for (std::string* bound : {&selection.lower, &selection.upper}) {
    // CheckBound rewrites the bound in place, so the text as typed is saved for the message.
    const std::string typed = *bound;
    if (!CheckBound(fields, selection.field, *bound)) return Message(12, typed);
  }
  std::int32_t reference = 0;
  // The order is checked on the normalised bounds, and just when both are fixed values; the
  // content of a referenced field is not known here. Equal bounds pass.
  if (!selection.lower.empty() && !selection.upper.empty() && !ReadFieldReference(selection.lower, reference) &&
      !ReadFieldReference(selection.upper, reference) &&
      fields.Compare(selection.field, selection.lower, selection.upper) == kResultGreater) {
    return Message(15);
  }
  // Replacing comes before the limit check, so a field already listed can still be changed when
  // the list is full.
  if (existing != selections_.end()) {
    *existing = std::move(selection);
    return {};
  }
  if (selections_.size() >= kMaxSelections) return Message(34);
  selections_.push_back(std::move(selection));
  return {};
}

// Each bound that is set becomes a condition of its own: "12:100/200" yields two, "12:100/" one.
void SelectionParams::WriteParams(ReportParamFields& fields, ReportParams& params) const {
  for (const FieldSelection& s : selections_) {
    for (const auto& [bound, comparison] : {std::pair{&s.lower, s.lowerComparison}, std::pair{&s.upper, s.upperComparison}}) {
      if (bound->empty()) continue;
      ReportParams::Condition condition;
      SingleSelection& c = condition.selection;
      c.kind = comparison;
      c.field_number = s.field;
      c.field_name = fields.Symbol(s.field).c_str();
      c.flags = kConditionFlag;
      std::int32_t reference = 0;
      if (ReadFieldReference(*bound, reference)) {
        c.flags |= kFieldReferenceFlag;
        c.second_field_number = reference;
        c.second_field_name = fields.Symbol(reference).c_str();
      } else {
        c.value = bound->c_str();
      }
      params.selections.push_back(std::move(condition));
    }
  }
  // Just the first selection is passed on to the system fields, an open side as empty text.
  // Without selections they are left alone.
  if (!selections_.empty()) {
    fields.SetSystemField("__selectvon", selections_.front().lower);
    fields.SetSystemField("__selectbis", selections_.front().upper);
  }
}

// "5:1,2+3" gives a header with number 5, the fields 1, 2 and 3 with field 2 joined to the next,
// and count 3.
ParamMessage ParseList(ReportParamFields& fields, std::string text, FieldList& list, bool labelList) {
  fields.TranslateSymbols(text);
  if (text.size() > kMaxListLength) return Message(12, text.substr(0, kMaxBoundLength));
  FieldList parsed;
  std::string rest = text;
  // The first colon ends the leading number, so a column on the first field needs a colon before
  // it: "5:10:7" is leading number 5, column 10, field 7. Nothing before the colon reads as 0.
  if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
    if (colon > 4) return Message(16);
    const std::int32_t leading = ReadNumber(text.substr(0, colon));
    if (leading < 0) return Message(16);
    parsed.entries[0].fieldNumber = leading;
    rest = text.substr(colon + 1);
  }
  // No fields, or a star with whatever follows it, selects every field; the leading number is
  // still kept.
  if (rest.empty() || rest.front() == '*') {
    parsed.count = -1;
    list = std::move(parsed);
    return {};
  }
  std::size_t position = 0;
  if (rest.front() == '+') {
    parsed.entries[0].joinFlag = 1;
    position = 1;
  }
  while (position < rest.size()) {
    std::size_t end = position;
    while (end < rest.size() && !IsListSeparator(rest[end])) ++end;
    const std::string item = rest.substr(position, end - position);
    // The entries include the header, so a size of 40 means 39 fields are in place and another one
    // is refused.
    if (item.size() > kMaxListItemLength || parsed.entries.size() > kMaxListFields) return Message(16);
    OutputFieldEntry entry;
    std::string fieldText = item;
    if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
      entry.column = ReadNumber(item.substr(0, colon));
      fieldText = item.substr(colon + 1);
      if (entry.column < 0 || entry.column > 9999) return Message(16);
    }
    entry.fieldNumber = ReadNumber(fieldText);
    if (entry.fieldNumber < 0 || entry.fieldNumber > 9999) return Message(16);
    // An empty item, as between the points of "1..2", reads as field 0: an empty line in a label
    // list, otherwise left to Allowed. A separator at the end of the text adds no entry.
    if (!fields.Allowed(entry.fieldNumber) && !(labelList && entry.fieldNumber == 0)) {
      return Message(11, std::to_string(entry.fieldNumber));
    }
    // The plus belongs to the field before it.
    if (end < rest.size() && rest[end] == '+') entry.joinFlag = 1;
    parsed.entries.push_back(std::move(entry));
    position = end + 1;
  }
  parsed.count = static_cast<std::int32_t>(parsed.entries.size()) - 1;
  list = std::move(parsed);
  return {};
}

void WriteFieldList(const FieldList& list, ReportParams& params) {
  // A list that means every field leaves params as it is.
  if (list.count <= 0) return;
  params.outputFieldCount = list.count;
  // The header is copied too, so outputFields has one element more than outputFieldCount says.
  params.outputFields = list.entries;
}

// Set ignoreCase and regular before the call, as they decide whether and how the pattern is tried.
// Just the part before the first colon goes to ParseList; later colons belong to the search text.
// Without a colon the list keeps its default, every field.
ParamMessage SearchParams::ParseSearch(ReportParamFields& fields, std::string text) {
  fields.TranslateSymbols(text);
  FieldList list;
  std::string search = text;
  if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
    search = text.substr(colon + 1);
    if (ParamMessage m = ParseList(fields, text.substr(0, colon), list); !m.ok()) return m;
  }
  if (search.size() > kMaxBoundLength) return Message(12, search);
  if (regular) {
    // The pattern's program has a fixed size, so a compiled pattern is bounded too; one
    // that does not compile is reported rather than searched with the previous one.
    try {
      regex_compile(search.c_str(), ignoreCase ? 1 : 0);
    } catch (const QVTError& error) {
      return Message(0, std::string(error.ErrorText().GetData()) + ": " + search);
    }
  }
  text_ = std::move(search);
  list_ = std::move(list);
  return {};
}

// Adds one condition per searched field: "12.13:abc" gives two with the same text and flags.
void SearchParams::WriteParams(ReportParamFields& fields, std::int32_t mainMaskFieldCount, ReportParams& params) const {
  // The run's own text-search flags, beside the mark every pane condition carries.
  std::int32_t flags = kConditionFlag;
  if (phone) flags |= SingleSelection::kSimilarity;
  if (ignoreCase) flags |= SingleSelection::kIgnoreCase;
  if (regular) flags |= SingleSelection::kRegularExpression;
  auto add = [&](std::int32_t field) {
    ReportParams::Condition condition;
    SingleSelection& c = condition.selection;
    c.kind = SingleSelection::kTextSearch;
    c.field_number = field;
    c.field_name = fields.Symbol(field).c_str();
    c.value = text_.c_str();
    c.flags = flags;
    params.selections.push_back(std::move(condition));
  };
  if (list_.count < 0) {
    for (std::int32_t field = 1; field <= mainMaskFieldCount; ++field) add(field);
  } else {
    // Starts at 1 because entry 0 is the header.
    for (std::int32_t k = 1; k <= list_.count; ++k) add(list_.entries[k].fieldNumber);
  }
}

// "7:+10" gives field 7, operation 2 and value "10". Changes are appended, so two texts for the
// same field give two changes, unlike selections.
ParamMessage ChangeParams::AddChange(ReportParamFields& fields, std::string text) {
  fields.TranslateSymbols(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return Message(16);
  const std::string fieldText = text.substr(0, colon);
  std::string value = text.substr(colon + 1);
  ReportParams::Change change;
  change.field = ReadNumber(fieldText);
  if (change.field < 0 || !fields.Allowed(change.field)) return Message(11, fieldText);
  const fieldtype type = fields.TypeClass(change.field);
  if (!value.empty()) {
    switch (value.front()) {
      case '*': change.operation = 4; break;
      case '+': change.operation = 2; break;
      // On a text field the minus is operation 1, which passes both type checks below; on a date
      // it is 3 and is refused.
      case '-': change.operation = type == kFieldText ? 1 : 3; break;
      case '/': change.operation = 5; break;
      default: break;
    }
    if (change.operation != 0) value.erase(0, 1);
  }
  // Adding works on numbers and dates; the other arithmetic on numbers only.
  if (change.operation >= 3 && type != kFieldNumeric) return Message(19);
  if (change.operation == 2 && type != kFieldNumeric && type != kFieldDate) return Message(19);
  // Multiplying and dividing need an operand; "7:+" gets past this check with an empty value.
  if ((change.operation == 4 || change.operation == 5) && value.empty()) return Message(18);
  std::int32_t reference = 0;
  if (ReadFieldReference(value, reference)) {
    if (!fields.Allowed(reference)) return Message(11, std::to_string(reference));
    // The text "(8)" stays in change.value beside valueField 8; width and plausibility are not
    // checked for a reference.
    change.valueField = reference;
  } else {
    if (type == kFieldNumeric || type == kFieldDate) CommaToPoint(value);
    const std::int32_t width = fields.Width(change.field);
    const bool fits = value.size() <= kMaxBoundLength && (width <= 0 || value.size() <= static_cast<std::size_t>(width));
    const bool numberOk = type != kFieldNumeric || value.empty() || IsNumber(value);
    // With an operation the operand without its sign is checked, not the result of the arithmetic.
    if (!fits || !numberOk || !fields.PlausibilityCheck(change.field, value)) {
      return Message(12, fields.Description(change.field));
    }
  }
  if (changes_.size() >= kMaxChanges) return Message(33);
  change.value = std::move(value);
  changes_.push_back(std::move(change));
  return {};
}

void ChangeParams::WriteParams(ReportParams& params) const {
  if (!changes_.empty()) params.changes = changes_;
}

ParamMessage TakeSortField(ReportParamFields& fields, std::string text, std::int32_t& sortField) {
  fields.TranslateSymbols(text);
  const std::int32_t n = ReadNumber(text);
  // Empty text reads as 0, so Allowed decides on it. sortField changes just on success.
  if (n < 0 || !fields.Allowed(n)) return Message(11, text);
  sortField = n;
  return {};
}

namespace {

// Scans "12,2024" as "12.2024" but repeats the typed text in the message. kept is written after
// the scan has succeeded.
ParamMessage TakeDate(std::string text, const char* scanFormat, const char* keptFormat, std::string& kept) {
  const std::string typed = text;
  if (text.size() > kMaxBoundLength) return Message(12, typed);
  CommaToPoint(text);
  const tval value = ScanTime(SString(text.c_str()), scanFormat);
  if (value == kInvalidTime) return Message(12, typed);
  kept = StringTime(value, keptFormat).GetData();
  return {};
}

}  // namespace

ParamMessage TakeMonth(std::string text, std::string& month) {
  return TakeDate(std::move(text), "%m.%A", "%m.%Y", month);
}

ParamMessage TakeDay(std::string text, std::string& day) {
  return TakeDate(std::move(text), "%d.%m.%A", "%d.%m.%Y", day);
}

int FindUpdateFunction(const std::string& text, const std::vector<std::string>& symbols) {
  // Nine characters keep atoi within int. Leading digits are enough, so "12abc" gives 12, and a
  // symbol beginning with a digit is not looked up by name.
  const int number = std::atoi(text.substr(0, 9).c_str());
  // atoi gives 0 for "0" and for a word alike; the first character tells them apart.
  if (number != 0 || (!text.empty() && text.front() == '0')) return number;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i] == text) return static_cast<int>(i);
  }
  return -1;
}
