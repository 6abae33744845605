// The keys and filters of a mask's table object, as free functions over the mask: the
// current and previous key of a key path, the key range and the selection filters. Errors
// of the table object here are fatal (FatalError), as in the mask's record operations.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtdb/tables/qvtfile.h"

class QVTMask;
class SingleSelection;

namespace masktable {

QVTAPPL_API QVTDBKey* MakeAktDBKey(QVTMask& mask, int keyPath);
QVTAPPL_API QVTDBKey* MakeOldDBKey(QVTMask& mask, int keyPath);
inline void DeleteDBKey(QVTDBKey* key) { TableKeys::DeleteDBKey(key); }
QVTAPPL_API char* GetAktKey(QVTMask& mask, int keyPath);
QVTAPPL_API char* GetOldKey(QVTMask& mask, int keyPath);
QVTAPPL_API int GetKeylen(const QVTMask& mask, int keyPath);
QVTAPPL_API SString GetDisplayKey(QVTMask& mask, int keyPath);
QVTAPPL_API int AddFilter(QVTMask& mask, const SingleSelection* selection);
QVTAPPL_API void ClearFilter(QVTMask& mask);
QVTAPPL_API void SetMinMaxKey(QVTMask& mask, const QVTDBKey* minimum, const QVTDBKey* maximum);

}  // namespace masktable
