// FormSymbols: handing out unique symbols, searching the document's groups and items or,
// during a batch, an index of their symbols.
#include "Morv/core/forms/form_symbols.h"

#include <cctype>
#include <limits>
#include <string>

#include "Qvtappl/forms/print_doc.h"
#include "Qvtcom/store/qvterror.h"

CString FormSymbols::MakeUniqueSymbol(const CString& proposal) {
  const bool indexed = symbolBatches_ > 0;
  auto taken = [&](const CString& symbol) {
    return indexed ? symbolIndex_.count(symbol) != 0 : doc_.FindSymbol(symbol) != nullptr;
  };
  // The holder is needed only for its standard symbol, when the proposal gives no base.
  CPrintItem* holder = nullptr;
  bool held = false;
  if (indexed && !proposal.empty()) {
    held = taken(proposal);
  } else {
    holder = doc_.FindSymbol(proposal);
    held = holder != nullptr;
  }
  if (proposal.empty() && !held) throw QVTError("Fehler in der Symbolvergabe");
  CString base = proposal;
  if (held) {
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    if (base.empty() && holder == nullptr) holder = doc_.FindSymbol(proposal);
    if (base.empty() && holder != nullptr) base = holder->StandardSymbol();
  }
  CString result = base;
  if (taken(base)) {
    do {
      // The number never wraps: a document that used them all gets no further symbol.
      if (runningNumber_ == std::numeric_limits<std::int32_t>::max()) throw QVTError("Fehler in der Symbolvergabe");
      result = base + std::to_string(runningNumber_++);
    } while (taken(result));
  }
  if (indexed) symbolIndex_.insert(result);
  return result;
}

void FormSymbols::BeginSymbolBatch() {
  if (symbolBatches_++ > 0) return;
  symbolIndex_.clear();
  for (const auto& group : doc_.GetGroups()) {
    symbolIndex_.insert(group->GetSymbol());
    for (const auto& item : group->GetItemList()) symbolIndex_.insert(item->GetSymbol());
  }
}

void FormSymbols::EndSymbolBatch() {
  if (symbolBatches_ == 0 || --symbolBatches_ > 0) return;
  symbolIndex_.clear();
}

CString FormSymbols::MakeFieldSymbol(const CString& fieldName) {
  if (fieldName.size() >= 2 && fieldName.compare(0, 2, "zz") != 0) return MakeUniqueSymbol("zz" + fieldName);
  return MakeUniqueSymbol(fieldName);
}
