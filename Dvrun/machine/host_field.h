// Host fields as scripts see them. A DBFIELD that a host supplies (an EXTERN DBFIELD
// answered by code 4097, or a program global) lives in the script arena as a 16-byte
// FieldCell tagged as a proxy: word 0 the proxy tag, word 1 the registry id
// (ObjectKind::kField) of the host's DBFieldBase, words 2 and 3 the field's length and
// type code when the proxy was made. The host makes the cell, answers its address and
// frees it once no program uses it any more; the field must outlive the cell.
// Thread-safe.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/base/script_arena.h"

class DBFieldBase;

namespace dvrun {

// The tag of a proxy cell in word 0.
inline constexpr std::uint32_t kFieldProxyCellTag = 0x50524F58;  // "PROX"

// A new proxy cell for field (not null). Throws std::bad_alloc when the arena is full.
DVRUN_API SAddr NewFieldProxy(DBFieldBase* field);
// The field a proxy cell names; null when cell is 0, not a proxy, or its field was
// released.
DVRUN_API DBFieldBase* FieldOfProxy(SAddr cell);
// Forgets the field and returns the cell to the arena; 0 is ignored.
DVRUN_API void FreeFieldProxy(SAddr cell);

}  // namespace dvrun
