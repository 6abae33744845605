// Splitting key text into lines, symbols and attributes with the tools layer's
// BreakString, so lines end as everywhere else in the document model.
#include "Qvtappl/mask/mask_key_text.h"

namespace {

KeyTextLine SplitKeyTextLine(CString line) {
  KeyTextLine split;
  split.symbols = BreakString(line, ",");
  split.attributes = line;
  return split;
}

}  // namespace

bool KeyTextLine::IsExcluded() const {
  return attributes.find_first_of("nN") != CString::npos;
}

std::vector<CString> KeyTextLine::Symbols() const {
  std::vector<CString> symbolList;
  CString rest = symbols;
  do {
    symbolList.push_back(BreakString(rest, "+"));
  } while (!rest.empty());
  return symbolList;
}

CString KeyTextLine::FirstSymbol() const {
  CString rest = symbols;
  return BreakString(rest, "+");
}

KeyTextLine KeyTextLineAt(const CString& keyText, std::int32_t n) {
  CString rest = keyText;
  for (std::int32_t i = 1; i < n && !rest.empty(); ++i) BreakString(rest);
  if (n < 1 || rest.empty()) return {};
  return SplitKeyTextLine(BreakString(rest));
}

std::vector<KeyTextLine> KeyTextLines(const CString& keyText, std::int32_t count) {
  std::vector<KeyTextLine> lines;
  CString rest = keyText;
  for (std::int32_t i = 0; i < count && !rest.empty(); ++i)
    lines.push_back(SplitKeyTextLine(BreakString(rest)));
  return lines;
}
