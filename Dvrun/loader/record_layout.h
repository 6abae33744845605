// Record instances built from the record descriptors of loaded programs. The loader reads
// each descriptor a program uses once, checks it and keeps it as a RecordLayout under the
// descriptor's arena address, so that building and freeing instances never trusts script
// memory. Members lie one after the other, each taking its size rounded up to 4 bytes, as
// the compiler places them. Layout registration takes a lock; NewRecord and DeleteRecord
// run on the run-time thread and on loading threads.
#pragma once

#include <cstdint>
#include <vector>

#include "Dvrun/export.h"
#include "Qvtcom/base/script_arena.h"
#include "dvcommon/script_types.h"

namespace dvrun {

struct RecordLayout;

struct RecordMemberLayout {
  dvcommon::TypeCode type = dvcommon::TypeCode::kInt;
  std::int32_t offset = 0;  // of the first element in the instance
  std::int32_t count = 0;
  const RecordLayout* nested = nullptr;  // RECORD members
};

struct RecordLayout {
  std::int32_t size = 0;
  std::vector<RecordMemberLayout> members;
  // Blocks one NewRecord allocates (this one and every nested instance), and their bytes.
  std::uint64_t instances = 1;
  std::uint64_t bytes = 0;
};

// A zero-filled instance of `layout`: empty strings in STRING elements, the address of a
// new nested instance in RECORD elements, zero bytes elsewhere. Throws std::bad_alloc when
// the arena is full (nothing is left allocated then).
DVRUN_API SAddr NewRecord(const RecordLayout& layout);
// Clears the STRING elements, frees nested instances (those not 0), then the block.
DVRUN_API void DeleteRecord(SAddr instance, const RecordLayout& layout);

// The layout registered under a descriptor's arena address, or null.
DVRUN_API const RecordLayout* FindRecordLayout(SAddr descriptor);
// The same by descriptor address; an address without a layout raises "Invalid Object
// Type" (code 6).
DVRUN_API SAddr NewRecordAt(SAddr descriptor);
DVRUN_API void DeleteRecordAt(SAddr instance, SAddr descriptor);

// Used by the loader: a module's layouts are known while it is loaded.
void RegisterRecordLayout(SAddr descriptor, const RecordLayout* layout);
void UnregisterRecordLayout(SAddr descriptor);

}  // namespace dvrun
