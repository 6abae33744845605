// DBFIELD values in script memory (FieldCell, 16 bytes at any alignment). A value the cell
// owns holds its text as an SString in words 1 and 2 and its field type in word 3; a cell
// of zero bytes (as the loader leaves DBFIELD variables) is an empty owned text value. A
// proxy names a real field object of a table by its registry id; the database statements
// give it its meaning, and until they bind one, a proxy cannot be read or written here.
// Internal to the run time.
#pragma once

#include <cstdint>

#include "Qvtcom/script_arena.h"
#include "Qvtcom/sstring.h"

namespace dvrun::internal {

inline constexpr std::uint32_t kFieldOwnedTag = 0;
inline constexpr std::uint32_t kFieldProxyTag = 0x50524F58;  // "PROX"
inline constexpr std::int32_t kFieldTypeText = 6;

// Constructs an empty owned text value in the 16 raw bytes at `at`.
void MakeFieldAt(SAddr at);
// A copy of the value's text (sharing its buffer).
SString FieldTextAt(SAddr at);
// The value at `at` takes `text` (its old text is released).
void AssignFieldTextAt(SAddr at, const SString& text);
// Releases the value's text; the cell stays an empty value of its type.
void DeleteFieldAt(SAddr at);

}  // namespace dvrun::internal
