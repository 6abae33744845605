// Case-insensitive search folds both texts to upper case byte by byte with the 1252
// case map, so positions in the folded text are positions in the text searched.
#include "Qvtappl/fields/search_doc.h"

#include "platform/text/case_map.h"

namespace {

CString SearchDocUpper(const CString& text) {
  CString upper(text);
  platform::UpperInPlace1252(upper.data(), upper.size());
  return upper;
}

}  // namespace

std::size_t CSearchDoc::Find(const CString& text, std::size_t from) const {
  if (Is(kSearchCaseSensitive)) return text.find(text_, from);
  return SearchDocUpper(text).find(SearchDocUpper(text_), from);
}

bool CSearchDoc::Search(const CString& text) const { return Find(text, 0) != CString::npos; }

bool CSearchDoc::SearchTextString(const CString& text, std::int32_t& position,
                                  std::int32_t& length) const {
  std::int32_t from = position == -1 ? 0 : position;
  if (position == -1) position = 0;
  if (from < 0 || static_cast<std::size_t>(from) >= text.size()) return false;
  const std::size_t found = Find(text, static_cast<std::size_t>(from));
  if (found == CString::npos) return false;
  position = static_cast<std::int32_t>(found);
  length = static_cast<std::int32_t>(text_.size());
  return true;
}
