// DField::SearchData: the designer's global search over one field's texts.
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/search_doc.h"

#include <cstddef>

namespace {

// The symbol as a 1252 string; an empty symbol may have no buffer at all.
CString FieldSearchSymbol(const SString& symbol) {
  return symbol.Empty() ? CString() : CString(symbol.GetData(), static_cast<std::size_t>(symbol.Len()));
}

}  // namespace

bool DField::SearchData(const CSearchDoc& search) const {
  if (search.Is(kSearchSymbols) && search.Search(FieldSearchSymbol(Symbol()))) return true;
  if (search.Is(kSearchFormulas) && search.Search(Texts().GetCalc())) return true;
  if (search.Is(kSearchTexts) && search.Search(bezeichnung_)) return true;
  if (search.Is(kSearchReferences) && search.Search(Texts().GetVerweisSymbol())) return true;
  return search.Is(kSearchConditions) && search.Search(Texts().GetIfDef());
}
