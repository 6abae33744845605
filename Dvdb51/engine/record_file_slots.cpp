// RecordFile's slots and records: whole slots, fixed-length records in one slot, and
// variable-length records in chains of slots. A chain's first slot carries the record's
// length as its marker, every further slot the length that remains from it on with the
// continuation bit 0x8000; links join the slots, 0 ends the chain.
//
// Reads do not look at record locks: locks here keep writers apart and never stop a read,
// so a slot is always read whole. Every walk along links is checked slot by slot (a slot
// position of the file, the marker a chain slot must have) and bounded by the number of
// slots the file has, so a damaged chain ends in an error, never in a loop.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/record_file.h"

namespace fmt = qvtdb::lfile_format;

namespace dvdb51 {
namespace {

constexpr std::int32_t kContinuation = fmt::kContinuationFlag;
constexpr std::int64_t kLastPosition = 0x7FFFFFFF;

}  // namespace

void RecordFile::check_position(std::int64_t position, std::int64_t end, int operation) const {
  if (!is_slot(position, end)) fail(operation, kWrongPosition);
}

std::int64_t RecordFile::physical_end(int operation) {
  std::int64_t end = 0;
  if (const int sized = size(&end); sized != kOk) fail(operation, sized);
  return std::min(end, kLastPosition);
}

std::int64_t RecordFile::next_in_chain(std::int64_t position, std::int64_t end, std::int64_t* steps,
                                       int operation) {
  if (!is_slot(position, end)) fail(operation, kRecordMarkDamaged);
  if (++*steps > end / slot_size_) fail(operation, kRecordMarkDamaged);
  return position;
}

void RecordFile::LD_LREAD(std::int64_t position) {
  if (const int result = read(position, slot(), slot_size_); result != kOk) fail(kOpLRead, result);
}

void RecordFile::LD_LWRITE(std::int64_t position) {
  if (const int result = write(position, slot(), slot_size_); result != kOk)
    fail(kOpLWrite, result);
}

int RecordFile::LD_READ(std::int64_t position, void* destination) {
  check_position(position, kLastPosition, kOpRead);
  LD_LREAD(position);
  if (fmt::SlotMarker(fmt::kPreviousLayout, slot()) == 0) return kDeletedRecord;
  std::memcpy(destination, slot() + fmt::kOldSlotData, static_cast<std::size_t>(record_length_));
  return kOk;
}

void RecordFile::LD_WRITE(std::int64_t position, const void* source) {
  check_position(position, kLastPosition, kOpWrite);
  std::fill(slot_.begin(), slot_.end(), 0);
  fmt::SetSlotMarker(fmt::kPreviousLayout, slot(), record_length_);
  std::memcpy(slot() + fmt::kOldSlotData, source, static_cast<std::size_t>(record_length_));
  LD_LWRITE(position);
}

int RecordFile::LD_READCHAIN(std::int64_t position, void* destination, int* length) {
  check_position(position, kLastPosition, kOpRead);
  const std::int64_t end = physical_end(kOpRead);
  auto* out = static_cast<unsigned char*>(destination);
  const int wanted = std::max(*length, 0);
  int delivered = 0;
  std::int64_t steps = 0;
  std::int64_t current = next_in_chain(position, end, &steps, kOpRead);
  for (bool first = true;; first = false) {
    LD_LREAD(current);
    const std::int32_t marker = fmt::SlotMarker(fmt::kPreviousLayout, slot());
    if (marker == 0) {
      *length = delivered;
      return kDeletedRecord;
    }
    // A first slot without, and every further slot with the continuation bit.
    if (((marker & kContinuation) != 0) == first) fail(kOpRead, kRecordMarkDamaged);
    const int share = std::min({record_length_, marker & ~kContinuation, wanted - delivered});
    std::memcpy(out + delivered, slot() + fmt::kOldSlotData, static_cast<std::size_t>(share));
    delivered += share;
    const std::int64_t link = fmt::SlotNext(fmt::kPreviousLayout, slot());
    if (link == 0 || delivered == wanted) break;
    current = next_in_chain(link, end, &steps, kOpRead);
  }
  *length = delivered;
  return kOk;
}

void RecordFile::LD_WRITECHAIN(std::int64_t position, const void* data, int length) {
  if (length < 0 || length > kMaxRecordLength) fail(kOpWrite, kWrongRecordLength);
  HeaderLockScope scope(*this);
  check_position(position, header_.end, kOpWrite);
  const auto* in = static_cast<const unsigned char*>(data);
  std::vector<std::int64_t> written;  // the slots of the new chain, in order
  int remaining = length;
  std::int64_t current = position;
  std::int64_t old_link = 0;  // where the record's old chain goes on behind `current`
  for (;;) {
    // The slot's own link continues the old chain when the slot holds the record now:
    // the first slot when it is in use, every further one reached through the old chain.
    LD_LREAD(current);
    const std::int32_t marker = fmt::SlotMarker(fmt::kPreviousLayout, slot());
    const bool first = written.empty();
    const bool on_old_chain = first ? marker != 0 : old_link == current;
    if (on_old_chain && (marker == 0 || ((marker & kContinuation) != 0) == first))
      fail(kOpWrite, kRecordMarkDamaged);
    old_link = on_old_chain ? fmt::SlotNext(fmt::kPreviousLayout, slot()) : 0;
    if (old_link != 0 && (!is_slot(old_link, header_.end) ||
                          std::find(written.begin(), written.end(), old_link) != written.end() ||
                          old_link == current))
      fail(kOpWrite, kRecordMarkDamaged);
    written.push_back(current);

    const int take = std::min(record_length_, remaining);
    std::int64_t next = 0;
    if (remaining > take) {
      if (old_link != 0) {
        next = old_link;
      } else {
        next = LD_GETFREE();  // uses the slot buffer: before the slot is filled
        ++header_.continuation_count;
      }
    }
    std::fill(slot_.begin(), slot_.end(), 0);
    fmt::SetSlotMarker(fmt::kPreviousLayout, slot(),
                       first ? remaining : (remaining | kContinuation));
    fmt::SetSlotNext(fmt::kPreviousLayout, slot(), next);
    std::memcpy(slot() + fmt::kOldSlotData, in + (length - remaining),
                static_cast<std::size_t>(take));
    LD_LWRITE(current);
    remaining -= take;
    if (next == 0) break;
    if (next != old_link) old_link = 0;
    current = next;
  }
  // The old chain's slots behind the new chain's end are no longer needed.
  if (old_link != 0) free_continuations(old_link);
  header_changed_ = true;
  scope.unlock();
}

void RecordFile::free_continuations(std::int64_t position) {
  std::int64_t steps = 0;
  std::int64_t current = next_in_chain(position, header_.end, &steps, kOpSetFree);
  for (;;) {
    LD_LREAD(current);
    const std::int32_t marker = fmt::SlotMarker(fmt::kPreviousLayout, slot());
    if ((marker & kContinuation) == 0) fail(kOpSetFree, kRecordMarkDamaged);
    const std::int64_t link = fmt::SlotNext(fmt::kPreviousLayout, slot());
    LD_SETFREE(current);
    if (header_.continuation_count > 0) --header_.continuation_count;
    if (link == 0) break;
    current = next_in_chain(link, header_.end, &steps, kOpSetFree);
  }
}

int RecordFile::LD_FREECHAIN(std::int64_t position) {
  HeaderLockScope scope(*this);
  check_position(position, header_.end, kOpSetFree);
  LD_LREAD(position);
  const std::int32_t marker = fmt::SlotMarker(fmt::kPreviousLayout, slot());
  if (marker == 0) {
    scope.unlock();
    return kDeletedRecord;
  }
  if ((marker & kContinuation) != 0) fail(kOpSetFree, kRecordMarkDamaged);
  const std::int64_t link = fmt::SlotNext(fmt::kPreviousLayout, slot());
  LD_SETFREE(position);
  if (link != 0) free_continuations(link);
  scope.unlock();
  return kOk;
}

}  // namespace dvdb51
