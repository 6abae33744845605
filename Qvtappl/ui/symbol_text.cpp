// Symbol texts: a walk over the text that tries each lower-case word.
#include "Qvtappl/ui/symbol_text.h"

namespace {

// Compares with fixed ranges instead of the locale's rules, so 1252 umlauts are no letters here
// and end a symbol.
bool SymbolIsLower(char c) { return c >= 'a' && c <= 'z'; }
bool SymbolIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ExtractSymbol(std::string_view text) {
  if (text.empty() || !SymbolIsLower(text[0])) return {};
  // Digits count from the second character on: "ab12-c" gives "ab12".
  std::size_t n = 0;
  while (n < text.size() && (SymbolIsLower(text[n]) || SymbolIsDigit(text[n]))) ++n;
  return std::string(text.substr(0, n));
}

// The caller passes the symbol that stands at position, since its length alone decides how much is
// cut out. With "X+ab", position 2 and field number 17 the result is "X+17". An unknown name, a
// symbol without a mask field or a negative number leaves the text as it is.
std::string ReplaceSymbol(DocApplication& app, const std::string& text, std::size_t position,
                          const std::string& symbol) {
  const AppSymbol found = app.FindSymbol(CString(symbol), 0);
  if (found.maskField == nullptr) return text;
  const std::int32_t number = app.GetFieldsNumber(*found.maskField);
  if (number < 0) return text;
  return text.substr(0, position) + std::to_string(number) +
         text.substr(position + symbol.size());
}

int TranslateSymbolString(DocApplication& app, std::string& text) {
  std::string result = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < result.size()) {
    if (!SymbolIsLower(result[i])) {
      ++i;
      continue;
    }
    std::string symbol = ExtractSymbol(std::string_view(result).substr(i));
    std::string replaced = ReplaceSymbol(app, result, i, symbol);
    if (replaced != result) {
      result = std::move(replaced);  // position i now holds a digit
    } else {
      // The symbol has at least one character here, so the walk always advances and an unknown
      // word is tried once.
      i += symbol.size();
    }
  }
  text = std::move(result);
  return 0;
}
