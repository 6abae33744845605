// NewRecord and DeleteRecord over checked layouts, and the process-wide map from
// descriptor addresses to layouts.
#include "Dvrun/loader/record_layout.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/script_string.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {
namespace {

using dvcommon::TypeCode;

// The static is created on first use, so the lock is ready even when another file's static
// initialiser registers a layout.
std::mutex& LayoutLock() {
  static std::mutex lock;
  return lock;
}

// Callers hold LayoutLock() for as long as they use the map or an iterator into it. The map does
// not own the layouts: whoever registers one keeps it alive until it is unregistered.
std::map<SAddr, const RecordLayout*>& Layouts() {
  static std::map<SAddr, const RecordLayout*> layouts;
  return layouts;
}

char* At(SAddr instance, std::int32_t offset) { return ArenaPtr(instance) + offset; }

SString* StringAt(SAddr instance, std::int32_t offset) {
  return std::launder(reinterpret_cast<SString*>(At(instance, offset)));
}

// Copying the bytes avoids reading an SAddr object through a cast pointer into raw arena memory.
SAddr LoadAddress(SAddr instance, std::int32_t offset) {
  SAddr v;
  std::memcpy(&v, At(instance, offset), sizeof v);
  return v;
}

}  // namespace

SAddr NewRecord(const RecordLayout& layout) {
  // This stands outside the try block because a failure here leaves nothing to undo.
  SAddr instance = ArenaAlloc(static_cast<std::uint32_t>(layout.size));
  try {
    for (const RecordMemberLayout& m : layout.members) {
      // Only strings and nested records are built; every other member stays zero bytes.
      if (m.type != TypeCode::kString && m.type != TypeCode::kRecord) continue;
      std::int32_t step = dvcommon::TypeSize(m.type);
      for (std::int32_t i = 0; i < m.count; ++i) {
        // Elements lie step bytes apart: with offset 8 and step 4, element 2 is at 8 + 2 * 4 = 16.
        std::int32_t at = m.offset + i * step;
        if (m.type == TypeCode::kString) {
          new (At(instance, at)) SString();
        } else if (m.type == TypeCode::kRecord && m.nested != nullptr) {
          // If the inner call throws, it has already freed its own block, and the slot here still
          // reads 0, so the clean-up below passes over it.
          SAddr nested = NewRecord(*m.nested);
          std::memcpy(At(instance, at), &nested, sizeof nested);
        }
      }
    }
  } catch (...) {
    // The block was zero-filled, so the members not built yet read as empty.
    DeleteRecord(instance, layout);
    throw;
  }
  return instance;
}

// Walks the members as NewRecord does. Nothing in the block tells its layout, so the caller must
// pass the one the instance was built with.
void DeleteRecord(SAddr instance, const RecordLayout& layout) {
  // Also ends the recursion for nested slots that were never filled.
  if (instance == 0) return;
  for (const RecordMemberLayout& m : layout.members) {
    if (m.type != TypeCode::kString && m.type != TypeCode::kRecord) continue;
    std::int32_t step = dvcommon::TypeSize(m.type);
    for (std::int32_t i = 0; i < m.count; ++i) {
      std::int32_t at = m.offset + i * step;
      if (m.type == TypeCode::kString) {
        SString* s = StringAt(instance, at);
        // An element that NewRecord had not reached yet is still zero bytes.
        if (s->CharsAddr() != 0) internal::ReleaseScriptString(*s);
      } else if (m.type == TypeCode::kRecord && m.nested != nullptr) {
        DeleteRecord(LoadAddress(instance, at), *m.nested);
      }
    }
  }
  // The block goes last, since the string and nested addresses above are read out of it.
  ArenaFree(instance);
}

// The lock is released on return, so the layout must stay registered while the caller uses the
// pointer.
const RecordLayout* FindRecordLayout(SAddr descriptor) {
  std::lock_guard<std::mutex> lock(LayoutLock());
  auto it = Layouts().find(descriptor);
  return it == Layouts().end() ? nullptr : it->second;
}

SAddr NewRecordAt(SAddr descriptor) {
  const RecordLayout* layout = FindRecordLayout(descriptor);
  if (layout == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, " RECORD");
  return NewRecord(*layout);
}

// The descriptor is checked before the instance, so an unknown descriptor raises the error even
// when the instance is 0.
void DeleteRecordAt(SAddr instance, SAddr descriptor) {
  const RecordLayout* layout = FindRecordLayout(descriptor);
  if (layout == nullptr) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, " RECORD");
  DeleteRecord(instance, *layout);
}

// A second registration under the same descriptor replaces the first.
void RegisterRecordLayout(SAddr descriptor, const RecordLayout* layout) {
  std::lock_guard<std::mutex> lock(LayoutLock());
  Layouts()[descriptor] = layout;
}

// Removes only the map entry; the layout itself is not freed, and an unknown descriptor is
// ignored.
void UnregisterRecordLayout(SAddr descriptor) {
  std::lock_guard<std::mutex> lock(LayoutLock());
  Layouts().erase(descriptor);
}

}  // namespace dvrun
