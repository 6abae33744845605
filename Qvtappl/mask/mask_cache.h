// The process-wide cache of closed masks: an application's file set takes its masks from
// it and gives them back when it closes, so that reopening an application neither loads
// the definitions nor opens the tables again. A returned mask keeps its definition, its
// open table and its record buffer, and loses its script program and data-item bindings.
// The cache holds at most its capacity (25 unless set) of masks; the one that waited
// longest goes first. Thread-safe: the list is guarded by one lock, the capacity is
// atomic.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

class MaskApplication;
class QVTMask;

// A cached mask of that table name (any letter case), rebound to the application and
// table number, with its record re-read (single-record tables) or cleared; else a new
// mask opened over the table. Outside the design the table's filter is cleared. Throws
// the errors of QVTMask::Open; then nothing is returned or cached.
QVTAPPL_API QVTMask* GetQVTMaskObject(const char* tableName, std::int32_t tableNumber,
                                      MaskApplication* application, bool design);
// Takes the mask back (null is ignored): deleted at once with capacity 0, else cached,
// deleting the oldest cached masks beyond the capacity.
QVTAPPL_API void DisposeQVTMaskObject(QVTMask* mask);
// Deletes every cached mask.
QVTAPPL_API void ClearQVTMaskCache();
// The capacity; a negative one counts as 0. A smaller one takes effect at the next
// DisposeQVTMaskObject.
QVTAPPL_API void SetTableCache(std::int32_t capacity);
QVTAPPL_API std::int32_t GetTableCache();
// Number of masks in the cache now.
QVTAPPL_API std::int32_t CachedMaskCount();
