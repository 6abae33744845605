// Owned DBFIELD values: an SString in words 1 and 2 of the 16-byte cell. Proxies reach
// their field, a host's or a table's, through its registry id (host_field.h).
#include "Dvrun/machine/field_value.h"

#include <cstring>
#include <new>
#include <utility>

#include "Dvrun/machine/host_field.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Qvtdb/fields/dbfield.h"

namespace dvrun::internal {

namespace {

constexpr SAddr kFieldTextOffset = 4;
constexpr SAddr kFieldTypeOffset = 12;

// The owned value's text slot; a proxy cannot be used without the database statements.
StringSlot OwnedText(SAddr at) {
  CheckedData(at, 16);
  if (ReadData<std::uint32_t>(at) != kFieldOwnedTag) {
    ThrowMacError(kTextFieldNotAvailable, kErrInvalidObjectType);
  }
  return StringSlot(at + kFieldTextOffset);
}

bool IsProxy(SAddr at) { return ReadData<std::uint32_t>(CheckedData(at, 16)) == kFieldProxyTag; }

// The field a proxy names; an error once its table is closed or its host let it go.
DBFieldBase& ProxyField(SAddr at) {
  DBFieldBase* field = FieldOfProxy(at);
  if (field == nullptr) ThrowMacError(kTextFieldNotAvailable, kErrInvalidObjectType);
  return *field;
}

bool HoldsText(StringSlot& slot) { return !slot.get().Empty() && slot.get().CharsAddr() != 0; }

// The 16 raw bytes at `at` become an owned text value; `text` moves in before the cell is
// written, so it may itself lie in that cell.
inline void PlaceOwnedFieldText(SAddr at, SString&& text) {
  const SAddr checked = CheckedData(at, 16);
  unsigned char bytes[16] = {};
  new (bytes + kFieldTextOffset) SString(std::move(text));
  std::memcpy(bytes + kFieldTypeOffset, &kFieldTypeText, sizeof kFieldTypeText);
  std::memcpy(g_machine.arena + checked, bytes, sizeof bytes);
}

}  // namespace

void MakeFieldAt(SAddr at) {
  unsigned char bytes[16] = {};
  std::memcpy(g_machine.arena + CheckedData(at, 16), bytes, sizeof bytes);
  SString empty;
  std::memcpy(g_machine.arena + at + kFieldTextOffset, &empty, sizeof empty);
  WriteData<std::int32_t>(at + kFieldTypeOffset, kFieldTypeText);
}

SString FieldObjectText(const DBFieldBase& field) {
  const char* data = field.GetData();
  if (data == nullptr) return SString();
  return SString(data, static_cast<int>(strnlen(data, static_cast<std::size_t>(field.GetLa()))));
}

void AssignFieldObjectText(DBFieldBase& field, const SString& text) {
  // A text's characters are always followed by a zero, and the field takes them up to the
  // first one: no copy is needed to end them.
  field.Assign(text.GetData());
}

SString FieldTextAt(SAddr at) {
  if (IsProxy(at)) return FieldObjectText(ProxyField(at));
  StringSlot slot = OwnedText(at);
  if (!HoldsText(slot)) return SString();
  SString copy;
  copy.DirectAssign(slot.get());
  return copy;
}

void AssignFieldTextAt(SAddr at, const SString& text) {
  if (IsProxy(at)) {
    AssignFieldObjectText(ProxyField(at), text);
    return;
  }
  StringSlot slot = OwnedText(at);
  if (HoldsText(slot)) {
    slot.get() = text;
  } else {
    new (&slot.get()) SString(text);
  }
  slot.Store();
}

void MakeFieldHolding(SAddr at, SString&& text) { PlaceOwnedFieldText(at, std::move(text)); }

void LoadFieldAt(SAddr from, SAddr target) { PlaceOwnedFieldText(target, FieldTextAt(from)); }

SString TakeFieldTextAt(SAddr at) {
  if (IsProxy(at)) return FieldObjectText(ProxyField(at));
  StringSlot slot = OwnedText(at);
  SString text;
  if (HoldsText(slot)) text = std::move(slot.get());
  new (&slot.get()) SString();
  slot.Store();
  return text;
}

void DeleteFieldAt(SAddr at) {
  if (IsProxy(at)) return;  // the table owns the field
  StringSlot slot = OwnedText(at);
  if (HoldsText(slot)) slot.get().Clear();
  new (&slot.get()) SString();
  slot.Store();
}

}  // namespace dvrun::internal
