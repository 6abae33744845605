// Moving slots between the file, the slot cache and the record buffer. The cache is a
// list of S-byte buffers, most recently used first; a miss takes the least recently used
// buffer, writing it first when it still holds a write-back slot. The cache is private to
// the process: reads that change the free list or a record's chain bypass its valid
// buffers (ReadSlotForChange), because another process may have changed those slots.
#include <algorithm>
#include <cstring>

#include "Qvtdb/records/lfile.h"

namespace {

bool Holds(const LFileCacheBuffer& buffer, std::int64_t position) {
  return buffer.state != LFileCacheBuffer::kFree && buffer.position == position;
}

}  // namespace

LFileCacheBuffer* LFile::FindCacheBuffer(std::int64_t position) {
  for (LFileCacheBuffer& buffer : cache_)
    if (Holds(buffer, position)) return &buffer;
  return nullptr;
}

int LFile::ReadSlotFromFile(std::int64_t position) {
  unsigned char* slot = RecordBuffer();
  int got = 0;
  try {
    got = FRead(slot, slot_size_, position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdLRead, 0);
  }
  // A slot that was handed out but never written may lie behind the physical end.
  if (got < slot_size_) std::memset(slot + got, 0, static_cast<std::size_t>(slot_size_ - got));
  return got;
}

void LFile::ReadSlot(std::int64_t position) {
  // Linux reads are never refused by another owner's record lock, so the whole slot is
  // read, true marker included, whoever holds the record.
  LFileCacheBuffer* taken = nullptr;
  if (cache_mode_ != kNoCache && !cache_.empty()) {
    const auto hit = std::find_if(cache_.begin(), cache_.end(),
                                  [&](const LFileCacheBuffer& b) { return Holds(b, position); });
    if (hit != cache_.end()) {
      std::memcpy(RecordBuffer(), hit->block.data(), hit->block.size());
      cache_.splice(cache_.begin(), cache_, hit);
      return;
    }
    const auto oldest = std::prev(cache_.end());
    if (oldest->state == LFileCacheBuffer::kNotWritten) {
      try {
        FWrite(oldest->block.data(), slot_size_, oldest->position);
      } catch (const QVTFileError& error) {
        RaiseWrapped(error, qvtdb::kOpLdLWrite, 0);
      }
    }
    oldest->state = LFileCacheBuffer::kFree;
    cache_.splice(cache_.begin(), cache_, oldest);
    taken = &cache_.front();
  }
  ReadSlotFromFile(position);
  if (taken != nullptr) {
    std::memcpy(taken->block.data(), RecordBuffer(), taken->block.size());
    taken->position = position;
    taken->state = LFileCacheBuffer::kValid;
  }
}

void LFile::ReadSlotForChange(std::int64_t position) {
  LFileCacheBuffer* held = cache_mode_ != kNoCache ? FindCacheBuffer(position) : nullptr;
  if (held != nullptr && held->state == LFileCacheBuffer::kNotWritten) {
    std::memcpy(RecordBuffer(), held->block.data(), held->block.size());
    return;
  }
  ReadSlotFromFile(position);
  if (held != nullptr) std::memcpy(held->block.data(), RecordBuffer(), held->block.size());
}

void LFile::WriteSlot(std::int64_t position) {
  LFileCacheBuffer* target = nullptr;
  if (cache_mode_ != kNoCache && !cache_.empty()) {
    target = FindCacheBuffer(position);
    if (target == nullptr) {
      const auto free_buffer = std::find_if(
          cache_.begin(), cache_.end(),
          [](const LFileCacheBuffer& b) { return b.state == LFileCacheBuffer::kFree; });
      if (free_buffer != cache_.end()) target = &*free_buffer;
    }
  }
  if (target != nullptr && cache_mode_ >= kWriteBack) {
    std::memcpy(target->block.data(), RecordBuffer(), target->block.size());
    target->position = position;
    target->state = LFileCacheBuffer::kNotWritten;
    return;
  }
  try {
    FWrite(RecordBuffer(), slot_size_, position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdLWrite, 0);
  }
  if (target != nullptr) {  // write-through: the cache learns the slot once the file has it
    std::memcpy(target->block.data(), RecordBuffer(), target->block.size());
    target->position = position;
    target->state = LFileCacheBuffer::kValid;
  }
}

void LFile::Flush(int keep) {
  for (LFileCacheBuffer& buffer : cache_) {
    if (buffer.state == LFileCacheBuffer::kNotWritten) {
      try {
        FWrite(buffer.block.data(), slot_size_, buffer.position);
      } catch (const QVTFileError& error) {
        RaiseWrapped(error, qvtdb::kOpLdFlush, 0);
      }
      buffer.state = keep != 0 ? LFileCacheBuffer::kValid : LFileCacheBuffer::kFree;
    } else if (keep == 0) {
      buffer.state = LFileCacheBuffer::kFree;
    }
  }
}
