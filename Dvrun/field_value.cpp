// Owned DBFIELD values: an SString in words 1 and 2 of the 16-byte cell.
#include "Dvrun/field_value.h"

#include <cstring>
#include <new>

#include "Dvrun/mac_error.h"
#include "Dvrun/machine_internal.h"

namespace dvrun::internal {

namespace {

constexpr SAddr kFieldTextOffset = 4;
constexpr SAddr kFieldTypeOffset = 12;

// The owned value's text slot; a proxy cannot be used without the database statements.
StringSlot OwnedText(SAddr at) {
  CheckedData(at, 16);
  if (ReadData<std::uint32_t>(at) != kFieldOwnedTag) {
    ThrowMacError("Field value not available", kErrInvalidObjectType);
  }
  return StringSlot(at + kFieldTextOffset);
}

bool HoldsText(StringSlot& slot) { return !slot.get().Empty() && slot.get().CharsAddr() != 0; }

}  // namespace

void MakeFieldAt(SAddr at) {
  unsigned char bytes[16] = {};
  std::memcpy(g_machine.arena + CheckedData(at, 16), bytes, sizeof bytes);
  SString empty;
  std::memcpy(g_machine.arena + at + kFieldTextOffset, &empty, sizeof empty);
  WriteData<std::int32_t>(at + kFieldTypeOffset, kFieldTypeText);
}

SString FieldTextAt(SAddr at) {
  StringSlot slot = OwnedText(at);
  if (!HoldsText(slot)) return SString();
  SString copy;
  copy.DirectAssign(slot.get());
  return copy;
}

void AssignFieldTextAt(SAddr at, const SString& text) {
  StringSlot slot = OwnedText(at);
  if (HoldsText(slot)) {
    slot.get() = text;
  } else {
    new (&slot.get()) SString(text);
  }
  slot.Store();
}

void DeleteFieldAt(SAddr at) {
  StringSlot slot = OwnedText(at);
  if (HoldsText(slot)) slot.get().Clear();
  new (&slot.get()) SString();
  slot.Store();
}

}  // namespace dvrun::internal
