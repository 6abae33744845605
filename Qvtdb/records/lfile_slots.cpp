// Moving slots between the file, the slot cache and the record buffer. The cache's buffers
// (SlotCache, slot_cache.h) are S-byte buffers, most recently used first and the free ones
// at the back, with an index by position, so a hit costs one hash look-up whatever the
// cache's size. A miss takes a new buffer while the capacity allows, else the least
// recently used one, writing it first when it still holds a write-back slot. The cache is
// private to the process: reads that change the free list or a record's chain bypass its
// valid buffers (ReadSlotForChange), because another process may have changed those
// slots.
//
// The slot cache's own bookkeeping (SlotCache: how many buffers it may make, where their
// bytes come from, which one a miss gets) stands at the end. It is kept in this file
// rather than one of its own: the engine is compiled in batches of sixteen sources, and a
// file more among the record files moves the key paths into another batch than the key
// comparisons, which then are no longer inlined into the tree's search.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "platform/processes/virtual_memory.h"

LFileCacheBuffer* LFile::FindCacheBuffer(std::int64_t position) {
  const auto* found = cache_.Index().Find(position);
  if (found == nullptr || found->buffer->state == LFileCacheBuffer::kFree) return nullptr;
  return &*found->buffer;
}

const unsigned char* LFile::CachedSlot(std::int64_t position) {
  const LFileCacheBuffer* buffer = FindCacheBuffer(position);
  if (buffer == nullptr || buffer->state != LFileCacheBuffer::kValid || buffer->epoch != cache_epoch_)
    return nullptr;
  return buffer->block.data();
}

int LFile::ReadSlotFromFile(std::int64_t position) {
  unsigned char* slot = RecordBuffer();
  int got = 0;
  try {
    got = handle_.FRead(slot, slot_size_, position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdLRead, 0);
  }
  // A slot that was handed out but never written may lie behind the physical end.
  if (got < slot_size_) std::memset(slot + got, 0, static_cast<std::size_t>(slot_size_ - got));
  return got;
}

std::list<LFileCacheBuffer>::iterator LFile::TakeCacheBuffer() {
  if (cache_.FreeAtBack() || cache_.Grow()) return cache_.TakeFree();
  const auto oldest = std::prev(cache_.List().end());
  // A file that outgrew a shared budget is read and written in no order from now on (a
  // miss and an eviction at each step of a long transaction): through calls, so that its
  // pages stay in the file cache rather than in the process.
  if (!cache_.Evicting() && cache_.Budget() != nullptr) handle_.CopyWithoutMapping();
  cache_.StartEvicting();
  if (oldest->state == LFileCacheBuffer::kNotWritten) {
    try {
      handle_.FWrite(oldest->block.data(), slot_size_, oldest->position);
    } catch (const QVTFileError& error) {
      RaiseWrapped(error, qvtdb::kOpLdLWrite, 0);
    }
    NoteSlotWritten(oldest->position);
  }
  cache_.Unindex(oldest);
  oldest->state = LFileCacheBuffer::kFree;
  oldest->checked_as = -1;
  cache_.MoveToFront(oldest, true);
  return cache_.List().begin();
}

const unsigned char* LFile::CachedSlotView(std::int64_t position, LFileCacheBuffer** buffer) {
  *buffer = nullptr;
  if (!HasCache()) return nullptr;
  qvtdb::SlotCache::RecentView& recent = cache_.RecentOf(position);
  std::list<LFileCacheBuffer>::iterator taken;
  if (recent.position == position && recent.buffer->position == position &&
      recent.buffer->state != LFileCacheBuffer::kFree) {
    taken = recent.buffer;
  } else {
    const auto* hit = cache_.Index().Find(position);
    if (hit == nullptr) return nullptr;
    __builtin_prefetch(hit->bytes);
    taken = hit->buffer;
  }
  // A buffer waiting for its write is newer than the file, whatever its epoch.
  if (taken->state != LFileCacheBuffer::kNotWritten &&
      (taken->state != LFileCacheBuffer::kValid || taken->epoch != cache_epoch_))
    return nullptr;
  cache_.MoveToFront(taken);
  recent = {position, taken};
  *buffer = &*taken;
  return taken->block.data();
}

const unsigned char* LFile::LinkedSlotView(std::int64_t position, LFileCacheBuffer* from,
                                           std::size_t link, LFileCacheBuffer** buffer) {
  // While the cache evicts, each use moves its buffer to the front of the list, which
  // needs the look-up's iterator.
  if (from != nullptr && !cache_.Evicting() && link < from->links.size()) {
    const LFileCacheBuffer::Link& hint = from->links[link];
    LFileCacheBuffer* linked = hint.buffer;
    if (linked != nullptr) __builtin_prefetch(hint.bytes);
    // The checks of CachedSlotView's recent views: the buffer still holds the slot, and as
    // a current copy.
    if (linked != nullptr && linked->position == position &&
        (linked->state == LFileCacheBuffer::kNotWritten ||
         (linked->state == LFileCacheBuffer::kValid && linked->epoch == cache_epoch_))) {
      *buffer = linked;
      return linked->block.data();
    }
  }
  const unsigned char* bytes = CachedSlotView(position, buffer);
  if (from != nullptr && *buffer != nullptr && from != *buffer) {
    if (link >= from->links.size()) from->links.resize(link + 1);
    from->links[link] = {*buffer, (*buffer)->block.data()};
  }
  return bytes;
}

const unsigned char* LFile::SlotView(std::int64_t position, LFileCacheBuffer** buffer) {
  // Linux reads are never refused by another owner's record lock, so the whole slot is
  // read, true marker included, whoever holds the record.
  *buffer = nullptr;
  if (!HasCache()) {
    ReadSlotFromFile(position);
    return RecordBuffer();
  }
  if (const unsigned char* cached = CachedSlotView(position, buffer)) return cached;
  std::list<LFileCacheBuffer>::iterator taken;
  if (const auto* hit = cache_.Index().Find(position)) {
    taken = hit->buffer;  // stale (CachedSlotView would have served it): read again,
    cache_.MoveToFront(taken, true);  // into the same buffer
    cache_.Index().Erase(position);
    taken->state = LFileCacheBuffer::kFree;
    taken->checked_as = -1;
  } else {
    taken = TakeCacheBuffer();
  }
  // Callers check positions against the header: a slot read into the cache never starts in
  // slot 0 (the header) or across two slots.
  assert(position >= slot_size_ && position % slot_size_ == 0);
  int got = 0;
  try {
    got = handle_.FRead(taken->block.data(), slot_size_, position);
  } catch (const QVTFileError& error) {
    cache_.Return(taken);
    RaiseWrapped(error, qvtdb::kOpLdLRead, 0);
  }
  // A slot that was handed out but never written may lie behind the physical end.
  if (got < slot_size_)
    std::memset(taken->block.data() + got, 0, static_cast<std::size_t>(slot_size_ - got));
  taken->position = position;
  taken->state = LFileCacheBuffer::kValid;
  taken->epoch = cache_epoch_;
  cache_.Index().Set(position, cache_.RefTo(taken));
  cache_.RecentOf(position) = {position, taken};
  *buffer = &*taken;
  return taken->block.data();
}

void LFile::ReadSlot(std::int64_t position) {
  LFileCacheBuffer* buffer = nullptr;
  const unsigned char* slot = SlotView(position, &buffer);
  if (slot != RecordBuffer()) std::memcpy(RecordBuffer(), slot, static_cast<std::size_t>(slot_size_));
}

void LFile::ReadSlotForChange(std::int64_t position) {
  LFileCacheBuffer* held = HasCache() ? FindCacheBuffer(position) : nullptr;
  if (held != nullptr && held->state == LFileCacheBuffer::kNotWritten) {
    std::memcpy(RecordBuffer(), held->block.data(), held->block.size());
    return;
  }
  ReadSlotFromFile(position);
  if (held != nullptr) {
    std::memcpy(held->block.data(), RecordBuffer(), held->block.size());
    held->checked_as = -1;
    held->epoch = cache_epoch_;
  }
}

void LFile::WriteSlot(std::int64_t position) {
  // Callers check positions against the header: a slot write never lands on slot 0 (the
  // header) or across two slots.
  assert(position >= slot_size_ && position % slot_size_ == 0);
  // The record buffer holds a whole slot: the copies below take slot_size_ bytes from it.
  assert(record_buffer_->size() >= static_cast<std::size_t>(slot_size_));
  // Every slot written lies inside the file or at its end (a damaged link, index page
  // position or client's position must not lengthen the file to wherever it points).
  CheckNotBeyondEnd(position, qvtdb::kOpLdLWrite);
  // The buffer that holds the slot, or else a free one (a new one while the capacity
  // allows): a write never evicts another slot.
  LFileCacheBuffer* target = nullptr;
  if (HasCache()) {
    if (const auto* hit = cache_.Index().Find(position)) {
      cache_.MoveToFront(hit->buffer);
      target = &*hit->buffer;
    } else if (cache_.FreeAtBack() || cache_.Grow()) {
      const auto taken = cache_.TakeFree();  // nothing is written, nothing evicted
      taken->position = position;
      if (cache_mode_ >= kWriteBack) {
        taken->state = LFileCacheBuffer::kNotWritten;
        cache_.Index().Set(position, cache_.RefTo(taken));
      }
      target = &*taken;
    }
  }
  if (target != nullptr && cache_mode_ >= kWriteBack) {
    assert(target->block.size() == static_cast<std::size_t>(slot_size_));  // a cache buffer holds one slot
    std::memcpy(target->block.data(), RecordBuffer(), target->block.size());
    target->position = position;
    target->state = LFileCacheBuffer::kNotWritten;
    target->checked_as = -1;
    target->epoch = cache_epoch_;
    cache_unwritten_ = true;
    return;
  }
  try {
    // A slot at or behind the end that this transaction's header showed was appended
    // under the header lock held since: no record of another holder lies there.
    if (trans_depth_ > 0 && position >= trans_start_end_)
      handle_.FWriteAppended(RecordBuffer(), slot_size_, position);
    else
      handle_.FWrite(RecordBuffer(), slot_size_, position);
  } catch (const QVTFileError& error) {
    if (target != nullptr && target->state == LFileCacheBuffer::kFree)
      cache_.Return(cache_.List().begin());  // the free buffer just taken sits first
    RaiseWrapped(error, qvtdb::kOpLdLWrite, 0);
  }
  NoteSlotWritten(position);
  if (target != nullptr) {  // write-through: the cache learns the slot once the file has it
    std::memcpy(target->block.data(), RecordBuffer(), target->block.size());
    target->checked_as = -1;
    target->epoch = cache_epoch_;
    if (target->state == LFileCacheBuffer::kFree)
      cache_.Index().Set(position, cache_.RefTo(cache_.List().begin()));
    target->position = position;
    target->state = LFileCacheBuffer::kValid;
  }
}

bool LFile::WriteSlotStart(std::int64_t position, int n) {
  assert(position >= slot_size_ && position % slot_size_ == 0 && n > 0 && n <= slot_size_);
  if (cache_mode_ >= kWriteBack) return false;
  LFileCacheBuffer* cached = HasCache() ? FindCacheBuffer(position) : nullptr;
  // A buffer that holds the slot takes the bytes as well, if the rest of it is the file's.
  if (cached != nullptr &&
      (cached->state != LFileCacheBuffer::kValid || cached->epoch != cache_epoch_ ||
       cached->position != position))
    return false;
  CheckNotBeyondEnd(position, qvtdb::kOpLdLWrite);
  try {
    handle_.FWrite(RecordBuffer(), n, position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdLWrite, 0);
  }
  if (cached != nullptr) {
    std::memcpy(cached->block.data(), RecordBuffer(), static_cast<std::size_t>(n));
    cached->checked_as = -1;
  }
  return true;
}

void LFile::NoteEarlierBytes(const LFileCacheBuffer& buffer, std::int64_t position) {
  // A current buffer holds the file's bytes: the journal keeps them from here rather than
  // reading them back from the file when the slot is written. Where the file's mapping
  // shows the slot, the journal takes them in place from there at the write (the file
  // holds them until then), and the slot is not copied here.
  if (journal_ != nullptr && buffer.epoch == cache_epoch_ &&
      handle_.MappedBytes(position, slot_size_) == nullptr)
    journal_->NoteImage(*this, position, buffer.block.data(), slot_size_, 0, 0);
}

void LFile::NoteWaitingWrite(LFileCacheBuffer& buffer, std::int64_t position) {
  // A transaction longer than the cache writes evicted buffers and makes them wait again:
  // before the list outgrows the cache, entries of buffers written since go, and so do
  // repeated ones, which leaves at most one a buffer.
  if (waiting_writes_.size() >= 2 * cache_.List().size() + 64) {
    std::erase_if(waiting_writes_, [](const WaitingWrite& entry) {
      return entry.buffer->state != LFileCacheBuffer::kNotWritten ||
             entry.buffer->position != entry.position;
    });
    std::sort(waiting_writes_.begin(), waiting_writes_.end(),
              [](const WaitingWrite& a, const WaitingWrite& b) { return a.position < b.position; });
    waiting_writes_.erase(
        std::unique(waiting_writes_.begin(), waiting_writes_.end(),
                    [](const WaitingWrite& a, const WaitingWrite& b) {
                      return a.position == b.position && a.buffer == b.buffer;
                    }),
        waiting_writes_.end());
  }
  waiting_writes_.push_back({&buffer, position});
}

unsigned char* LFile::CachedSlotForChange(std::int64_t position, LFileCacheBuffer** buffer) {
  if (CachedSlotView(position, buffer) == nullptr) return nullptr;
  return ChangeViewedSlot(**buffer, position);
}

unsigned char* LFile::ChangeViewedSlot(LFileCacheBuffer& held, std::int64_t position) {
  if (held.state != LFileCacheBuffer::kNotWritten) {
    NoteEarlierBytes(held, position);
    held.state = LFileCacheBuffer::kNotWritten;
    NoteWaitingWrite(held, position);
  }
  held.checked_as = -1;
  cache_unwritten_ = true;
  return held.block.data();
}

void LFile::WriteSlotLater(std::int64_t position) {
  assert(position >= slot_size_ && position % slot_size_ == 0);
  CheckNotBeyondEnd(position, qvtdb::kOpLdLWrite);
  LFileCacheBuffer* target = nullptr;
  if (HasCache()) {
    if (const auto* hit = cache_.Index().Find(position)) {
      cache_.MoveToFront(hit->buffer);
      target = &*hit->buffer;
    } else if (cache_.FreeAtBack() || cache_.Grow()) {
      const auto taken = cache_.TakeFree();  // nothing is written, nothing evicted
      cache_.Index().Set(position, cache_.RefTo(taken));
      target = &*taken;
    }
  }
  if (target == nullptr) {
    WriteSlot(position);
    return;
  }
  if (target->state == LFileCacheBuffer::kValid && target->position == position)
    NoteEarlierBytes(*target, position);
  assert(target->block.size() == static_cast<std::size_t>(slot_size_));  // a cache buffer holds one slot
  std::memcpy(target->block.data(), RecordBuffer(), target->block.size());
  if (target->state != LFileCacheBuffer::kNotWritten || target->position != position)
    NoteWaitingWrite(*target, position);
  target->position = position;
  target->state = LFileCacheBuffer::kNotWritten;
  target->checked_as = -1;
  target->epoch = cache_epoch_;
  cache_unwritten_ = true;
}

void LFile::DiscardChangesInPlace() {
  for (const WaitingWrite& changed : waiting_writes_) {
    LFileCacheBuffer& buffer = *changed.buffer;
    if (buffer.position != changed.position || buffer.state != LFileCacheBuffer::kNotWritten)
      continue;
    const auto* entry = cache_.Index().Find(buffer.position);
    if (entry != nullptr && &*entry->buffer == &buffer) cache_.Index().Erase(buffer.position);
    buffer.state = LFileCacheBuffer::kFree;
    buffer.checked_as = -1;
  }
  waiting_writes_.clear();
}

void LFile::WriteWaitingBuffer(LFileCacheBuffer& buffer) {
  if (buffer.state != LFileCacheBuffer::kNotWritten) return;
  assert(buffer.position >= slot_size_ && buffer.position % slot_size_ == 0);
  try {
    handle_.FWrite(buffer.block.data(), slot_size_, buffer.position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdFlush, 0);
  }
  NoteSlotWritten(buffer.position);
  buffer.state = LFileCacheBuffer::kValid;
}

void LFile::Flush(int keep) {
  // Write-through files hold no buffer waiting for its write but those changed in place
  // or written later: Flush(1) writes those (the list names them), and is free without.
  if (keep != 0 && !cache_unwritten_) return;
  if (keep != 0 && cache_mode_ < kWriteBack) {
    // In the order of the file: neighbouring slots share the file's pages.
    std::sort(waiting_writes_.begin(), waiting_writes_.end(),
              [](const WaitingWrite& a, const WaitingWrite& b) { return a.position < b.position; });
    std::size_t written = 0;
    try {
      for (; written < waiting_writes_.size(); ++written) {
        const WaitingWrite& changed = waiting_writes_[written];
        if (changed.buffer->position == changed.position) WriteWaitingBuffer(*changed.buffer);
      }
    } catch (...) {
      waiting_writes_.erase(waiting_writes_.begin(),
                              waiting_writes_.begin() + static_cast<std::ptrdiff_t>(written));
      throw;
    }
    waiting_writes_.clear();
    cache_unwritten_ = false;
    return;
  }
  for (LFileCacheBuffer& buffer : cache_.List()) {
    WriteWaitingBuffer(buffer);
    if (keep == 0) buffer.state = LFileCacheBuffer::kFree;
  }
  waiting_writes_.clear();
  cache_unwritten_ = false;
  if (keep == 0) cache_.Index().Clear();
}

void LFile::InvalidateCache() {
  Flush(1);
  ++cache_epoch_;
}

namespace qvtdb {

namespace {

// All slot caches of the process together: buffers beyond the count a cache's opener
// asked for are made only while this total allows.
constexpr std::int64_t kProcessSlotCacheBytes = std::int64_t{1} << 30;
std::atomic<std::int64_t> g_slot_cache_bytes{0};

// Slots per arena of cache buffers at most: 64 index pages of 2 KB are 128 KB.
constexpr int kCacheArenaSlots = 64;

}  // namespace

void SlotCache::Reset(int slotSize, int buffers) {
  Drop();
  slot_size_ = slotSize;
  capacity_ = std::max(buffers, 0);  // the buffers are made as they are needed
  floor_ = capacity_;
}

void SlotCache::Drop() {
  index_.Clear();
  recent_.fill(RecentView{});
  buffers_.clear();
  arenas_.clear();
  arena_slots_ = 0;
  arena_slots_used_ = 0;
  evicting_ = false;
  g_slot_cache_bytes.fetch_sub(bytes_, std::memory_order_relaxed);
  if (budget_ != nullptr) budget_->used.fetch_sub(bytes_, std::memory_order_relaxed);
  bytes_ = 0;
}

bool SlotCache::Grow() {
  const auto size = static_cast<int>(buffers_.size());
  if (size >= capacity_) return false;
  const std::int64_t bytes = slot_size_;
  if (size >= floor_ && size > 0 &&
      (g_slot_cache_bytes.load(std::memory_order_relaxed) + bytes > kProcessSlotCacheBytes ||
       (budget_ != nullptr &&
        budget_->used.load(std::memory_order_relaxed) + bytes >
            budget_->limit.load(std::memory_order_relaxed))))
    return false;
  g_slot_cache_bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (budget_ != nullptr) budget_->used.fetch_add(bytes, std::memory_order_relaxed);
  bytes_ += bytes;
  return true;
}

SlotCache::Arena::Arena(std::size_t size, bool large) : size_(size) {
  if (large) {
    bytes_ = static_cast<unsigned char*>(platform::AllocateLargePageBlock(size));
    large_ = bytes_ != nullptr;
  }
  if (bytes_ == nullptr) bytes_ = new unsigned char[size];
}

SlotCache::Arena::~Arena() {
  if (large_) {
    platform::FreeLargePageBlock(bytes_, size_);
  } else {
    delete[] bytes_;
  }
}

LFileCacheBuffer::Block SlotCache::NewBlock() {
  const auto size = static_cast<std::size_t>(slot_size_);
  if (arenas_.empty() || arena_slots_used_ == arena_slots_) {
    // A small cache gets no more than it may hold.
    const int room = capacity_ - static_cast<int>(buffers_.size()) + 1;
    arena_slots_ = std::clamp(room, 1, kCacheArenaSlots);
    // A cache that already holds megabytes and may hold more (the index of a table of
    // millions of records, whose pages a look-up visits in no order) takes a large page
    // at a time: with small pages each visit of a page would wait for its address
    // translation as well.
    const std::size_t large = platform::LargePageSize();
    const auto large_slots = static_cast<int>(large / size);
    const bool take_large = large_slots > kCacheArenaSlots &&
                            buffers_.size() * size >= large && room >= large_slots;
    if (take_large) arena_slots_ = large_slots;
    arenas_.emplace_back(size * static_cast<std::size_t>(arena_slots_), take_large);
    // Filled buffer by buffer as the cache grows (a long transaction's new pages): its
    // memory given at once costs one call instead of a fault for each of its pages.
    platform::PrepareForStores(arenas_.back().data(), arenas_.back().size());
    arena_slots_used_ = 0;
  }
  // Not cleared: every taker fills the whole block (a read, with zeros behind a short one,
  // or a copy of the slot) before the buffer holds a slot.
  unsigned char* bytes =
      arenas_.back().data() + size * static_cast<std::size_t>(arena_slots_used_++);
  return {bytes, size};
}

SlotCache::Iterator SlotCache::TakeFree() {
  if (buffers_.empty() || buffers_.back().state != LFileCacheBuffer::kFree) {
    buffers_.emplace_front().block = NewBlock();
    buffers_.front().moved_at = ++front_moves_;
    return buffers_.begin();
  }
  const auto free_buffer = std::prev(buffers_.end());
  Unindex(free_buffer);  // a buffer made free elsewhere may still be indexed
  free_buffer->checked_as = -1;
  MoveToFront(free_buffer, true);
  return buffers_.begin();
}

void SlotCache::Unindex(Iterator buffer) {
  // A buffer made free elsewhere may still be indexed: the index entry goes only when it
  // names this buffer.
  const auto* entry = index_.Find(buffer->position);
  if (entry != nullptr && entry->buffer == buffer) index_.Erase(buffer->position);
}

}  // namespace qvtdb
