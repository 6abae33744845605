// Segments and their growth check.
#include "Dvclib/code/mac_segment.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "Dvclib/base/compiler_messages.h"
#include "platform/processes/virtual_memory.h"

namespace dvclib {

using dvcommon::Segment;

namespace {

// The whole pages a reservation of `capacity` bytes holds.
std::size_t ReservedSize(std::int32_t capacity) {
  const std::size_t page = platform::PageSize();
  return (static_cast<std::size_t>(capacity) + page - 1) / page * page;
}

// Buffers of ended compiles, zeroed, for the next compile of the process. Giving a
// buffer back to the system costs more than the compile of a small file (the unmapping
// stops every core the process ran on, and the next compile faults the pages in again);
// a compiler run of many files keeps one set. A few per capacity at most, for compiles
// on several threads.
class SegmentBufferPool {
 public:
  std::uint8_t* Take(std::int32_t capacity) {
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t i = 0; i < kept_count_; ++i) {
      if (kept_[i].capacity != capacity) continue;
      std::uint8_t* buffer = kept_[i].buffer;
      kept_[i] = kept_[--kept_count_];
      return buffer;
    }
    return nullptr;
  }
  // False when the pool is full: the caller gives the buffer back to the system.
  bool Keep(std::uint8_t* buffer, std::int32_t capacity) {
    std::lock_guard<std::mutex> guard(lock_);
    if (kept_count_ == kMaxKept) return false;
    kept_[kept_count_++] = Kept{buffer, capacity};
    return true;
  }

 private:
  struct Kept {
    std::uint8_t* buffer;
    std::int32_t capacity;
  };
  static constexpr std::size_t kMaxKept = 4 * dvcommon::kSegmentCount;
  std::mutex lock_;
  Kept kept_[kMaxKept] = {};
  std::size_t kept_count_ = 0;
};

// Never destroyed: segments may end during the process's own end.
SegmentBufferPool& BufferPool() {
  static auto* pool = new SegmentBufferPool;
  return *pool;
}

std::uint8_t* NewSegmentBuffer(std::int32_t capacity) {
  if (std::uint8_t* kept = BufferPool().Take(capacity)) return kept;
  auto* buffer = static_cast<std::uint8_t*>(platform::ReserveAddressSpace(static_cast<std::size_t>(capacity)));
  if (buffer == nullptr) throw std::bad_alloc();
  if (platform::CommitPages(buffer, ReservedSize(capacity)) != 0) {
    platform::ReleaseAddressSpace(buffer, static_cast<std::size_t>(capacity));
    throw std::bad_alloc();
  }
  return buffer;
}

}  // namespace

std::string_view SegmentLabel(std::int32_t number) {
  return dvcommon::IsValidSegment(number) ? dvcommon::SegmentName(static_cast<Segment>(number)) : "UNKNOWN";
}

MacSegment::MacSegment(Segment number, std::int32_t capacity)
    : number_(number), capacity_(capacity), buffer_(NewSegmentBuffer(capacity)) {}

MacSegment::~MacSegment() {
  // Zero again as a fresh buffer is, over the whole capacity: a value placed in the
  // segment may have written past the length.
  std::memset(buffer_, 0, static_cast<std::size_t>(capacity_));
  if (!BufferPool().Keep(buffer_, capacity_)) {
    platform::ReleaseAddressSpace(buffer_, static_cast<std::size_t>(capacity_));
  }
}

bool MacSegment::Fits(std::int32_t n) const {
  return std::int64_t{length_} + RoundToWord(n) <= std::int64_t{Capacity()};
}

void MacSegment::Grow(std::int32_t n) {
  assert(n >= 0);
  if (!Fits(n)) MacError(msg::kSegmentOverflow, Name());
  length_ += static_cast<std::int32_t>(RoundToWord(n));
}

void MacSegment::CutTo(std::int32_t length) {
  assert(length >= 0 && length <= length_);
  std::memset(buffer_ + length, 0, static_cast<std::size_t>(length_ - length));
  length_ = length;
}

void MacSegment::AddRelocation(std::int32_t site, Segment target, std::int32_t target_offset) {
  relocations_.push_back({site, target, target_offset});
}

std::vector<dvcommon::DxRelocation> MacSegment::Relocations() const {
  return {relocations_.rbegin(), relocations_.rend()};
}

void MacSegment::RemoveObject(const MacObject* object) {
  // An object is listed once; the one removed (a CATCH block's variable) is among the
  // last made, and STACK lists the locals of every function compiled so far.
  const auto found = std::find(objects_.rbegin(), objects_.rend(), object);
  if (found != objects_.rend()) objects_.erase(std::next(found).base());
}

SegmentSet::SegmentSet()
    : segments_{MacSegment(Segment::kStack, kCapacities[0]), MacSegment(Segment::kGlobal, kCapacities[1]),
                MacSegment(Segment::kExtern, kCapacities[2]), MacSegment(Segment::kCode, kCapacities[3]),
                MacSegment(Segment::kData, kCapacities[4]), MacSegment(Segment::kConst, kCapacities[5])} {}

MacSegment& SegmentSet::operator[](Segment number) {
  assert(dvcommon::IsValidSegment(static_cast<std::int32_t>(number)));
  return segments_[static_cast<std::size_t>(number) - 1];
}

const MacSegment& SegmentSet::operator[](Segment number) const {
  assert(dvcommon::IsValidSegment(static_cast<std::int32_t>(number)));
  return segments_[static_cast<std::size_t>(number) - 1];
}

}  // namespace dvclib
