// Reading and writing the table transaction's marker byte (see the header).
#include "Qvtdb/tables/transaction_marker_internal.h"

#include "Qvtdb/records/lfile.h"

namespace qvtdb::transaction_marker {

static_assert(kOffset >= lfile_format::kHeaderOffset + lfile_format::kHeaderSize &&
              kOffset < lfile_format::kSlotUnit);

bool IsSet(LFile& file) {
  unsigned char byte = 0;
  return file.FRead(&byte, 1, kOffset) == 1 && byte != 0;
}

void Set(LFile& file, bool on) {
  const unsigned char byte = on ? 1 : 0;
  file.FWrite(&byte, 1, kOffset);
}

}  // namespace qvtdb::transaction_marker
