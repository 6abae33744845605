/*
 * Works out a field's new text or number from one change and hands it to the field's Format, so
 * the field decides how the value is stored. ApplyFieldChange selects the operation; replace runs
 * its searches over a working copy of the text and writes the field once at the end. A true result
 * means that Format was called, not that the content differs.
 */
#include "Qvt/reports/runs/field_change.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Qvtdb/fields/dbfield.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

std::string Lowered(std::string text) {
  // The parameter is unsigned char because tolower is undefined for the negative values a signed
  // char gives for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first occurrence of the search text, in the field's text as it is now.
bool ReplaceFirst(std::string& text, const ChangeSearch& search, const std::string& value) {
  // An empty search text would be found at position 0 and put the value in front of the text.
  if (search.text.empty()) return false;
  // Lowering works byte by byte and keeps the length, so a position found in the lowered copy also
  // holds in the original text.
  const std::size_t at = search.ignoreCase ? Lowered(text).find(Lowered(search.text)) : text.find(search.text);
  if (at == std::string::npos) return false;
  text.replace(at, search.text.size(), value);
  return true;
}

}  // namespace

bool ApplyFieldChange(DBFieldBase& field, int operation, const std::string& value,
                      const std::vector<ChangeSearch>& searches) {
  if (field.GetData() == nullptr) return false;
  const bool numeric = field.GetType() == kFieldNumeric;
  const double number = qvtcom::ParseCDouble(value.c_str());
  switch (operation) {
    case kChangeSet:
      field.Format(value.c_str());
      return true;
    case kChangeReplace: {
      std::string text = field.GetData();
      bool replaced = false;
      // ReplaceFirst stands left of the || so that it runs even after a hit. Each search sees the
      // previous result: with the value "x", searches "a" and "b" turn "ab" into "xb" and then
      // "xx".
      for (const ChangeSearch& search : searches) replaced = ReplaceFirst(text, search, value) || replaced;
      if (replaced) field.Format(text.c_str());
      return replaced;
    }
    case kChangeAdd:
      if (numeric) {
        field.Format(field.GetDouble() + number);
      } else {
        // Texts keep their trailing blanks out of the way: the value follows the text.
        std::string text = field.GetData();
        // For a text of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole
        // text is erased and the value stands alone.
        text.erase(text.find_last_not_of(' ') + 1);
        field.Format((text + value).c_str());
      }
      return true;
    case kChangeSubtract:
      if (!numeric) return false;
      field.Format(field.GetDouble() - number);
      return true;
    case kChangeMultiply:
      if (!numeric) return false;
      field.Format(field.GetDouble() * number);
      return true;
    case kChangeDivide:
      if (!numeric || number == 0.0) return false;
      field.Format(field.GetDouble() / number);
      return true;
    default:
      return false;
  }
}
