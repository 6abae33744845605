// DBFIELD values in script memory (FieldCell, 16 bytes at any alignment). A value the cell
// owns holds its text as an SString in words 1 and 2 and its field type in word 3; a cell
// of zero bytes (as the loader leaves DBFIELD variables) is an empty owned text value. A
// proxy names a real field object (a table's or a host's, host_field.h) by its registry id
// in word 1; reading it gives the field's text, writing it assigns the field (converting
// as the field's type wants), deleting it leaves the field to its owner. A proxy whose
// field is gone is an error. Internal to the run time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"

class DBFieldBase;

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
// The 16 raw bytes at `at` become an owned text value holding `text`, which moves in
// (MakeFieldAt, then AssignFieldTextAt, in one step).
void MakeFieldHolding(SAddr at, SString&& text);
// The 16 raw bytes at `target` become an owned text value holding the text of the value
// at `from`.
void LoadFieldAt(SAddr from, SAddr target);
// The value's text, taken out of it: an owned value is left empty as DeleteFieldAt leaves
// it (its text moves rather than being shared and released); a proxy's field is left as
// it is.
SString TakeFieldTextAt(SAddr at);

// A table field's text (up to its zero, at most its length), and its assignment from a
// text.
SString FieldObjectText(const DBFieldBase& field);
void AssignFieldObjectText(DBFieldBase& field, const SString& text);

}  // namespace dvrun::internal
