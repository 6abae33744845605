// RecordFile's free list: free slots (marker 0) chained through their links from the
// header's free-list head, and the end behind which no slot was ever used. Both change
// only under the header lock. A slot taken at the end is made part of the file at once
// (as a free slot), so the header's end never lies behind the file's length; a header
// that says otherwise is damaged.
#include <algorithm>
#include <vector>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/record_file.h"

namespace fmt = qvtdb::lfile_format;

namespace dvdb51 {
namespace {

// Positions are stored in 32 bits.
constexpr std::int64_t kMaxPosition = 0x7FFFFFFF;

}  // namespace

std::int64_t RecordFile::LD_GETFREE() {
  HeaderLockScope scope(*this);
  std::int64_t position = 0;
  if (header_.free_head != 0) {
    position = header_.free_head;
    LD_LREAD(position);
    const std::int64_t link = fmt::SlotNext(fmt::kPreviousLayout, slot());
    if (link == position) fail(kOpGetFree, kFreeRecords);
    if (fmt::SlotMarker(fmt::kPreviousLayout, slot()) != 0) fail(kOpGetFree, kWrongBlockType);
    if (link != 0 && !is_slot(link, header_.end)) fail(kOpGetFree, kFreeRecords);
    header_.free_head = link;
    if (header_.free_count > 0) --header_.free_count;
  } else {
    position = header_.end;
    if (position > kMaxPosition - slot_size_) fail(kOpGetFree, kCannotExtend);
    const std::vector<unsigned char> free_slot(static_cast<std::size_t>(slot_size_), 0);
    if (write(position, free_slot.data(), slot_size_) != kOk) fail(kOpGetFree, kCannotExtend);
    header_.end += slot_size_;
  }
  header_changed_ = true;
  scope.unlock();
  return position;
}

void RecordFile::LD_SETFREE(std::int64_t position) {
  HeaderLockScope scope(*this);
  check_position(position, header_.end, kOpSetFree);
  if (position == header_.free_head) fail(kOpSetFree, kFreeRecords);
  std::fill(slot_.begin(), slot_.end(), 0);
  fmt::SetSlotNext(fmt::kPreviousLayout, slot(), header_.free_head);
  LD_LWRITE(position);  // before the header changes, so a failed write frees nothing
  header_.free_head = position;
  ++header_.free_count;
  header_changed_ = true;
  scope.unlock();
}

}  // namespace dvdb51
