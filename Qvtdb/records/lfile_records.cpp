// Records in a record file: fixed-length records in one slot each, and variable-length
// records whose slots are chained through their next field (first slot: total length as
// marker; continuation slots: remaining length | 0x8000). Chains read from the file are
// checked as they are walked: a link off the data slots, a slot that is not a
// continuation where one must be, or a slot met twice raises 61 instead of looping or
// freeing a slot in use.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_set>

#include "Qvtdb/records/lfile.h"

namespace fmt = qvtdb::lfile_format;

void LFile::CheckPosition(std::int64_t position, int operation) const {
  if (position < header_.first_data_position || position % slot_size_ != 0)
    RaiseError(operation, qvtdb::kMsgWrongPosition);
}

void LFile::CheckNotBeyondEnd(std::int64_t position, int operation) {
  if (position > header_.end && AtOrBeyondEnd(position) && position > header_.end)
    RaiseErrorAt(operation, qvtdb::kMsgWrongPosition, position);
}

bool LFile::IsDataSlot(std::int64_t position) {
  return position >= header_.first_data_position && position % slot_size_ == 0 && !AtOrBeyondEnd(position);
}

bool LFile::AtOrBeyondEnd(std::int64_t position) {
  if (position < header_.end) return false;
  if (trans_depth_ == 0) {
    // Outside a transaction the copy's end may be old: other processes append records.
    // Only the end is taken, without the header lock, so a long transaction of another
    // process does not stop a scan; the end is a stopping hint, nothing is allocated.
    unsigned char bytes[fmt::kHeaderSize] = {};
    try {
      if (handle_.FRead(bytes, layout_->header_size, fmt::kHeaderOffset) == layout_->header_size) {
        const fmt::Header header = fmt::DecodeHeader(*layout_, bytes);
        if (fmt::HeaderProblem(header, slot_size_) == 0 && EndFitsFile(header.end))
          header_.end = header.end;
      }
    } catch (const QVTFileError&) {
      // The copy's end stands; the slot reads that follow report a file that fails.
    }
  }
  return position >= header_.end;
}

void LFile::Read(std::int64_t position, void* destination, const LockOwner* /*owner*/) {
  assert(DataOffset() + record_length_ <= slot_size_);  // the record fits its slot
  CheckPosition(position, qvtdb::kOpLdRead);
  if (HasCache()) {
    ReadSlot(position);
    std::memcpy(destination, RecordBuffer() + DataOffset(),
                static_cast<std::size_t>(record_length_));
    return;
  }
  // Without a cache nothing keeps the slot: the record's bytes go from the file straight to
  // the caller, one copy of the record instead of two of the slot. A slot handed out but
  // never written may lie behind the physical end, and reads as zeros.
  int got = 0;
  try {
    got = handle_.FRead(destination, record_length_, position + DataOffset());
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdLRead, 0);
  }
  if (got < record_length_)
    std::memset(static_cast<unsigned char*>(destination) + got, 0,
                static_cast<std::size_t>(record_length_ - got));
}

void LFile::Write(std::int64_t position, const void* source) {
  assert(DataOffset() + record_length_ <= slot_size_);  // the record fits its slot
  CheckPosition(position, qvtdb::kOpLdWrite);
  unsigned char* slot = RecordBuffer();
  std::memcpy(slot + DataOffset(), source, static_cast<std::size_t>(record_length_));
  SetMarker(slot, record_length_);
  WriteSlot(position);
}

int LFile::ReadDyn(std::int64_t position, void* destination, int* length,
                   const LockOwner* /*owner*/) {
  int capacity = std::max(*length, 0);
  *length = 0;
  CheckPosition(position, qvtdb::kOpLdRead);
  auto* out = static_cast<unsigned char*>(destination);
  // A record below 32768 bytes takes at most this many slots; more means a loop.
  const int most_slots = fmt::kMaxRecordLength / record_length_ + 1;
  for (int slots = 1;; ++slots) {
    if (no_faults_ != 0 && AtOrBeyondEnd(position)) break;
    if (slots > most_slots) RaiseError(qvtdb::kOpLdRead, qvtdb::kMsgRecordMarkDestroyed);
    ReadSlot(position);
    const unsigned char* slot = RecordBuffer();
    const std::int32_t marker = MarkerOf(slot);
    if (marker == 0) return qvtdb::kMsgDeletedRecord;
    const int take = std::min({marker & fmt::kMaxRecordLength, record_length_, capacity});
    std::memcpy(out + *length, slot + DataOffset(), static_cast<std::size_t>(take));
    *length += take;
    capacity -= take;
    const std::int64_t next = NextOf(slot);
    if (next == 0 || capacity <= 0) break;
    if (next < header_.first_data_position || next % slot_size_ != 0)
      RaiseError(qvtdb::kOpLdRead, qvtdb::kMsgRecordMarkDestroyed);
    position = next;
  }
  return 0;
}

int LFile::WriteDyn(std::int64_t position, const void* source, int length,
                    const LockOwner* /*owner*/) {
  CheckPosition(position, qvtdb::kOpLdWrite);
  if (length < 0 || length > fmt::kMaxRecordLength)
    RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgWrongRecordLength);
  const auto* in = static_cast<const unsigned char*>(source);
  InTransaction([&] {
    if (position >= header_.end) RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgWrongPosition);
    std::unordered_set<std::int64_t> seen;  // slots of the new chain and of the old one
    std::int32_t flag = 0;
    int remaining = length;
    int offset = 0;
    bool on_old_chain = false;  // this slot continues the record's previous chain
    std::int64_t old_rest = 0;
    for (;;) {
      if (!seen.insert(position).second)
        RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgRecordMarkDestroyed);
      // A slot at or behind the end this transaction began with was taken in it: its
      // bytes are no record of ours (after ResetFile they are an old one's).
      std::int64_t old_next = 0;
      if (position < trans_start_end_) {
        ReadSlotForChange(position);
        const std::int32_t marker = MarkerOf(RecordBuffer());
        if (on_old_chain && (marker & fmt::kContinuationFlag) == 0)
          RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgRecordMarkDestroyed);
        if (marker != 0) old_next = NextOf(RecordBuffer());
        if (old_next != 0 && !fmt::IsDataSlot(header_, slot_size_, old_next))
          RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgRecordMarkDestroyed);
      }
      const int take = std::min(record_length_, remaining);
      std::int64_t next = 0;
      bool next_on_old_chain = false;
      if (remaining > take) {
        if (old_next != 0) {
          next = old_next;
          next_on_old_chain = true;
        } else {
          GetFree(&next);  // reads into the record buffer: the slot is built afterwards
          ++header_.continuation_count;
        }
        old_next = 0;
      }
      unsigned char* slot = RecordBuffer();
      assert(take >= 0 && DataOffset() + take <= slot_size_);  // a part never exceeds one record
      SetMarker(slot, remaining | flag);
      SetNext(slot, next);
      std::memcpy(slot + DataOffset(), in + offset, static_cast<std::size_t>(take));
      WriteSlot(position);
      if (remaining == take) {
        old_rest = old_next;
        break;
      }
      position = next;
      flag = fmt::kContinuationFlag;
      remaining -= take;
      offset += take;
      on_old_chain = next_on_old_chain;
    }
    FreeContinuations(old_rest, qvtdb::kOpLdWrite, seen);
  });
  return 0;
}

int LFile::DeleteDyn(std::int64_t position, const LockOwner* /*owner*/) {
  int result = 0;
  InTransaction([&] {
    if (!fmt::IsDataSlot(header_, slot_size_, position))
      RaiseError(qvtdb::kOpLdKill, qvtdb::kMsgWrongPosition);
    ReadSlotForChange(position);
    if (MarkerOf(RecordBuffer()) == 0) {
      // Already free (deleted twice, perhaps by two stations): freeing it again would
      // put it on the free list twice and hand it out to two records.
      result = qvtdb::kMsgDeletedRecord;
      return;
    }
    const std::int64_t next = NextOf(RecordBuffer());
    SetFree(position);
    std::unordered_set<std::int64_t> seen{position};
    FreeContinuations(next, qvtdb::kOpLdKill, seen);
  });
  return result;
}

void LFile::FreeContinuations(std::int64_t position, int operation,
                              std::unordered_set<std::int64_t>& seen) {
  assert(trans_depth_ > 0);  // the header's counts change only under its lock (WriteDyn, DeleteDyn)
  while (position != 0) {
    if (!fmt::IsDataSlot(header_, slot_size_, position) || !seen.insert(position).second)
      RaiseError(operation, qvtdb::kMsgRecordMarkDestroyed);
    ReadSlotForChange(position);
    if ((MarkerOf(RecordBuffer()) & fmt::kContinuationFlag) == 0)
      RaiseError(operation, qvtdb::kMsgRecordMarkDestroyed);
    const std::int64_t next = NextOf(RecordBuffer());
    SetFree(position);
    --header_.continuation_count;
    header_changed_ = 1;
    position = next;
  }
}

int LFile::NextRecord(std::int64_t* position) {
  std::int64_t candidate;
  if (*position == 0)
    candidate = header_.first_data_position != 0 ? header_.first_data_position : slot_size_;
  else
    candidate = *position + slot_size_;
  for (;; candidate += slot_size_) {
    if (AtOrBeyondEnd(candidate)) return -1;
    // The slot's head tells whether a record starts here; the record itself is read by
    // whoever reads it, so only the head is read.
    unsigned char* head = RecordBuffer();
    const int head_size = DataOffset();
    int got = 0;
    try {
      got = handle_.FRead(head, head_size, candidate);
    } catch (const QVTFileError&) {
      if (no_faults_ != 0) continue;  // reorganisation skips what it cannot read
      *position = candidate;
      return qvtdb::kMsgReadFailed;
    }
    // Behind the physical end every slot reads as free: a header whose end lies far
    // beyond the file (damaged, or slots handed out but never written) would make the
    // scan step through empty slots for hours.
    if (got == 0) return -1;
    if (got < head_size) std::memset(head + got, 0, static_cast<std::size_t>(head_size - got));
    if (fmt::IsRecordMarker(MarkerOf(head))) {
      *position = candidate;
      return 0;
    }
  }
}
