// Proxy cells of host fields: a FieldCell in the arena, its field entered in the object
// registry so the cell carries a 32-bit id rather than a host pointer.
#include "Dvrun/machine/host_field.h"

#include <cstring>

#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtdb/fields/dbfield.h"

namespace dvrun {

static_assert(kFieldProxyCellTag == internal::kFieldProxyTag, "one proxy tag for the run time");

namespace {

FieldCell ReadProxyCell(SAddr cell) {
  FieldCell value;
  std::memcpy(&value, ArenaPtr(cell), sizeof value);
  return value;
}

}  // namespace

SAddr NewFieldProxy(DBFieldBase* field) {
  const SAddr cell = ArenaAlloc(sizeof(FieldCell));
  const FieldCell value{kFieldProxyCellTag, RegisterObject(ObjectKind::kField, field),
                        field->GetLa(), field->GetTy()};
  std::memcpy(ArenaPtr(cell), &value, sizeof value);
  return cell;
}

DBFieldBase* FieldOfProxy(SAddr cell) {
  if (cell == 0) return nullptr;
  const FieldCell value = ReadProxyCell(cell);
  if (value.tag != kFieldProxyCellTag) return nullptr;
  return static_cast<DBFieldBase*>(ObjectFromId(value.buffer, ObjectKind::kField));
}

void FreeFieldProxy(SAddr cell) {
  if (cell == 0) return;
  const FieldCell value = ReadProxyCell(cell);
  if (value.tag == kFieldProxyCellTag) UnregisterObject(value.buffer);
  ArenaFree(cell);
}

}  // namespace dvrun
