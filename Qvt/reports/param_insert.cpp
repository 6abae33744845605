/*
 * Picks the punctuation from the text's last character, or for a search from its first colon, so
 * that successive clicks build up the parameter syntax.
 */
#include "Qvt/reports/param_insert.h"

std::string InsertFieldText(InsertFormat format, const std::string& text, std::int32_t n) {
  if (n == 0 || format == InsertFormat::kNone) return text;
  const std::string number = std::to_string(n);
  const char last = text.empty() ? '\0' : text.back();
  switch (format) {
    case InsertFormat::kSelection:
      if (text.empty()) return number + ":";
      // Clicks on fields 12, 7 and 8 give "12:", then "12:(7)/", then "12:(7)/(8)".
      if (last == ':') return text + "(" + number + ")/";
      if (last == '/') return text + "(" + number + ")";
      if (last == '(') return text + number + ")";
      return text + number;
    case InsertFormat::kChange:
      if (text.empty()) return number + ":";
      if (last == ':') return text + "(" + number + ")";
      if (last == '(') return text + number + ")";
      return text + number;
    case InsertFormat::kSearch: {
      const std::size_t colon = text.find(':');
      if (colon == std::string::npos) return number + ":" + text;
      // The number goes before the first colon: field 13 turns "12:abc" into "12.13:abc".
      return text.substr(0, colon) + "." + number + text.substr(colon);
    }
    case InsertFormat::kList:
      return text.empty() ? number : text + "." + number;
    case InsertFormat::kAppend:
    case InsertFormat::kNone:
      break;
  }
  return text + number;
}
