// SymbolNotFound: the error of binding a document when a name it refers to exists neither
// in the application nor in the document. Its text is "Symbol nicht gefunden : " followed
// by the name.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/qvterror.h"

class QVTAPPL_API SymbolNotFound : public QVTError {
 public:
  QVT_STORED_CLASS(SymbolNotFound)

  SymbolNotFound();
  explicit SymbolNotFound(const CString& symbol);
};
