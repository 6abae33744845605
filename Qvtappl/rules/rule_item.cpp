// CRuleItem: the search and the shared empty text of every rule item.
#include "Qvtappl/rules/rule_item.h"

#include "Qvtappl/fields/search_doc.h"

CRuleItem::~CRuleItem() = default;

const CString& CRuleItem::EmptyText() {
  static const CString empty;
  return empty;
}

const CString& CRuleItem::GetCalc() const { return EmptyText(); }

bool CRuleItem::SearchIn(const CSearchDoc& search, std::uint32_t flag, const CString& text) {
  return search.Is(flag) && search.Search(text);
}

bool CRuleItem::SearchData(const CSearchDoc& search) const {
  return SearchIn(search, kSearchSymbols, symbol_) || SearchIn(search, kSearchConditions, condition_);
}
