#include "Qvt/app/maintenance/lookups/record_link_reads.h"

#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"

namespace verwlinks {

namespace {
// Every part of a key is written back into the fields.
constexpr std::uint32_t kAllKeyParts = 0xFFFF;
}  // namespace

bool ReadByLink(QVTMask& mask, std::int64_t link, std::int32_t n) {
  if (!mask.IsOpenFile()) return false;
  std::int64_t position = link;
  try {
    // A read by link does not move the table; it is made current before its key path is
    // read, which the table checks against the current record.
    return mask.DRead(&position, 0) == 0 && mask.File()->MakeCurrent(position) == 0 && mask.ReadKeyPath(n) == 0;
  } catch (const QVTError&) {
    return false;
  }
}

void WriteCurrentKey(QVTMask& mask, DField* field, std::unique_ptr<QVTMaskKey>& holder) {
  // A key made for the mask starts empty: it takes the table's key of the record read.
  holder = std::make_unique<QVTMaskKey>(mask.FieldFace(), 1);
  holder->Set(std::string(mask.File()->Keys().BuildKey(1), static_cast<std::size_t>(holder->GetLen())).c_str());
  holder->Key2Fields(field, kAllKeyParts);
}

}  // namespace verwlinks
