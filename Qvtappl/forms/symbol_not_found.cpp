// SymbolNotFound: the error text of a name that binding could not resolve.
#include "Qvtappl/forms/symbol_not_found.h"

SymbolNotFound::SymbolNotFound() = default;

SymbolNotFound::SymbolNotFound(const CString& symbol)
    : QVTError(("Symbol nicht gefunden : " + symbol).c_str()) {}
