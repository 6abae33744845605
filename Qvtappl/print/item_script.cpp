// Running an item's script functions, and the texts of items searched and renamed.
#include "Qvtappl/print/item_script.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/fields/search_doc.h"

// Runs script functions for an item and marks it changed after the run, whatever the result; the
// other helpers search an item text or give it a new prefix.
std::int32_t RunItemFunction(CPrintItem& item, dvrun::MacMacro& program, ItemFunction entry) {
  const StackVal* result = program.ExecAt(entry);
  item.Flags().Invalidate();
  return result != nullptr ? result->integer : 0;
}

CString RunItemStringFunction(CPrintItem& item, dvrun::MacMacro& program, ItemFunction entry) {
  const SString text = program.ExecAtS(entry);
  item.Flags().Invalidate();
  return CString(text.GetData(), static_cast<std::size_t>(text.Len()));
}

bool SearchItemText(const CSearchDoc& search, std::uint32_t flag, const CString& text) {
  return search.Is(flag) && search.Search(text);
}

void ReplaceItemSymbol(CString& text, const CString& prefix) {
  // With prefix "ab", "zzinfo" becomes "abinfo", while "zz" is too short and stays.
  if (text.size() > 2 && prefix.size() == 2) text = prefix + text.substr(2);
}
