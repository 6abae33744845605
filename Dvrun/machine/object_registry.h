// Ids for host objects that scripts carry in a 32-bit INT or in a call cell: entry
// points of extension libraries, call-backs, application and form objects, windows.
// An id is never 0 and is not reused while its object is registered. Thread-safe.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"

namespace dvrun {

enum class ObjectKind : std::int32_t {
  kEntryPoint = 1,  // a function of an extension library (call cells)
  kCallBack = 2,
  kServerManager = 3,
  kHostObject = 4,
  kWindow = 5,
  kField = 6,  // a DBFieldBase behind a field proxy (host_field.h, services/db_field_binding.h)
};

// The id of `object` as `kind`; null gives 0. Registering an object twice gives two ids.
DVRUN_API std::uint32_t RegisterObject(ObjectKind kind, void* object);
// The object of `id` when it is registered as `kind`, else null.
DVRUN_API void* ObjectFromId(std::uint32_t id, ObjectKind kind);
// Forgets `id`; unknown ids are ignored.
DVRUN_API void UnregisterObject(std::uint32_t id);

}  // namespace dvrun
