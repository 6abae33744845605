// Reading and writing the table transaction's marker byte (see the header).
#include "Qvtdb/tables/transaction_marker_internal.h"

#include "Qvtdb/records/lfile.h"

namespace qvtdb::transaction_marker {

static_assert(kOffset >= lfile_format::kHeaderOffset + lfile_format::kHeaderSize &&
              kOffset < lfile_format::kSlotUnit);
// The smallest slot 0 of the previous generation still holds a byte behind its header.
static_assert(lfile_format::kPreviousLayout.slot_unit - 1 >=
              lfile_format::kHeaderOffset + lfile_format::kPreviousLayout.header_size);

std::int64_t OffsetIn(const LFile& file) {
  // Offset 120 in a slot 0 of 64 bytes would be a byte of the first record.
  return file.SlotSize() > kOffset ? kOffset : file.SlotSize() - 1;
}

bool IsSet(LFile& file) {
  unsigned char byte = 0;
  return file.Handle().FRead(&byte, 1, OffsetIn(file)) == 1 && byte != 0;
}

void Set(LFile& file, bool on) {
  const unsigned char byte = on ? 1 : 0;
  file.Handle().FWrite(&byte, 1, OffsetIn(file));
}

}  // namespace qvtdb::transaction_marker
