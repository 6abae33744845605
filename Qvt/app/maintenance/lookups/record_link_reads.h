// Records the maintenance is handed by link (from a list, a key editor or another
// maintenance), read back into their mask.
#pragma once

#include <cstdint>
#include <memory>

class DField;
class QVTMask;
class QVTMaskKey;

namespace verwlinks {

// Reads the record of link and then its key path n; false when the link no longer leads to
// a record (also when the table refuses the position).
bool ReadByLink(QVTMask& mask, std::int64_t link, std::int32_t n);

// Writes the key of mask's current record (key path 1) into field and the fields of the
// key's other parts; the key is kept in holder, which the fields point into.
void WriteCurrentKey(QVTMask& mask, DField* field, std::unique_ptr<QVTMaskKey>& holder);

}  // namespace verwlinks
