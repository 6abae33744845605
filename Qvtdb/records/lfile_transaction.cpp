// The record file's header transaction. The header lock (the record lock of byte 0 for
// the file's own lock owner) is held exactly while the transaction depth is above 0:
//
//   depth 0 --TransOn: Lock(0), ReadHeader--> depth 1 --TransOn--> depth 2 ...
//   depth 1 --TransOff: grow ahead, WriteHeader (write when changed, unlock),
//                       with durable writes Commit when anything changed --> 0
//   depth 1 --AbandonTransaction (an operation's own level raised)--> 0, lock released
//
// The header is read from the file at every outermost TransOn (through a shared view of
// the file head once one is made): other processes change it between our transactions,
// so the copy kept in between is only a hint.
//
// Growth: the file is extended ahead of the header's end in steps of an eighth of its size
// (at least kMinGrowth), under the header lock. The bytes behind the end are zeros, free
// slots that nobody reads: scans and the free list stop at the header's end. Where writes
// go through the file's mapping, GetFree extends a file longer than one step as soon as it
// hands out a slot behind the physical end, so that the slot's write lands inside the file
// (a copy).
//
// Commit (a sync) only with durable writes. Every process sees a new length and the bytes
// behind it at once through the kernel, and without durable writes no change is made
// durable anyway (a killed writer loses nothing either way), so a sync of an extension
// alone bought nothing; it cost the whole file's write-back, once per growth step, and
// the kernel then took the right to write from every page of the file's mapping, so that
// the next store into each written page faulted (half the faults of a run of inserts).
// An end that lies behind the file after a crash of the machine is allowed for
// (EndFitsFile): the slots behind read as zeros.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"

namespace fmt = qvtdb::lfile_format;

namespace {

constexpr std::int64_t kMinGrowth = 64 * 1024;
// How far a header's end may lie behind the file's physical end, beside a growth step.
constexpr std::int64_t kEndSlack = std::int64_t{16} << 20;

}  // namespace

void LFile::TransOn() {
  if (trans_depth_ == 0) {
    ReadHeader();  // raises with the lock released
    trans_start_end_ = header_.end;
  }
  ++trans_depth_;
}

void LFile::TransOff() {
  if (trans_depth_ == 0) return;
  if (--trans_depth_ > 0) return;
  const bool wrote = header_changed_ != 0;
  const bool extended = std::exchange(extended_, false);
  bool grew = false;
  if (header_.end != trans_start_end_) {
    try {
      grew = GrowAheadOfEnd();
    } catch (const QVTFileError&) {
      WriteHeader();
      throw;
    }
  }
  WriteHeader();  // releases the header lock, also when it raises
  if ((wrote || extended || grew) && qvtdb::DurableWrites()) {
    // Makes length and data durable. 4 only means that record locks are held on this
    // handle, which is no failure of the transaction.
    [[maybe_unused]] const int committed = handle_.Commit();
  }
}

bool LFile::EndFitsFile(std::int64_t end) {
  auto fits = [&] { return end <= physical_end_ + std::max(kEndSlack, physical_end_ / 8); };
  if (fits()) return true;
  physical_end_ = std::max(physical_end_, handle_.FileSize());  // others may have grown it
  return fits();
}

bool LFile::GrowAheadOfEnd() {
  if (header_.end <= physical_end_) return false;
  physical_end_ = handle_.FileSize();  // another process may have extended it
  if (header_.end <= physical_end_) return false;
  std::int64_t target = std::max(header_.end, physical_end_ + std::max(kMinGrowth, physical_end_ / 8));
  target = (target + slot_size_ - 1) / slot_size_ * slot_size_;
  handle_.ExtendTo(target, qvtdb::kOpLdWriteIndex);
  physical_end_ = target;
  return true;
}

void LFile::GrowBeforeAppend() {
  // Only a slot inside the file can be written as a copy through the file's mapping, so a
  // mapped file that has grown past the first step is extended before the slot is
  // written. Otherwise (and while the file is small, which keeps small files small)
  // writing the slot behind the end extends the file, without a size query.
  if (handle_.MappingAllowed() && physical_end_ >= kMinGrowth && GrowAheadOfEnd()) extended_ = true;
}

void LFile::AbandonTransaction() {
  if (trans_depth_ == 0) return;
  if (--trans_depth_ > 0) return;
  extended_ = false;  // the extension holds zeros only: no commit is owed for it
  // The header is written all the same: slots that the failed operation already took
  // from the free list must not be handed out a second time. The file grows to its end
  // first (where it can), so the header never names slots behind the file.
  try {
    (void)GrowAheadOfEnd();
  } catch (const QVTError&) {
    // A full disk: the end lies a few slots behind the file, as EndFitsFile allows.
  }
  try {
    WriteHeader();
  } catch (const QVTError&) {
    // The error that ended the operation is the one the caller gets; WriteHeader has
    // released the header lock either way.
  }
}

int LFile::LockHeader() {
  return journal_ != nullptr ? journal_->Enter(*this) : Lock(0, &own_owner_);
}

int LFile::LockHeaderForReading() {
  // A journal may have a dead writer's change to take back when its lock is taken: that
  // needs the lock alone.
  return journal_ != nullptr ? journal_->Enter(*this) : LockWaiting(0, &own_owner_, true);
}

bool LFile::UnlockHeader() {
  if (journal_ != nullptr) return journal_->Leave(*this);
  Unlock(&own_owner_);
  return true;
}

void LFile::AttachJournal(qvtdb::TableJournal* journal) {
  journal_ = journal;
  handle_.SetWriteObserver(journal);
}

void LFile::ForgetCachedState() {
  // A transaction's changes may wait in the cache, and its header copy is what it writes.
  assert(trans_depth_ == 0);
  for (LFileCacheBuffer& buffer : cache_.List()) {
    if (buffer.state == LFileCacheBuffer::kFree) continue;
    cache_.Index().Erase(buffer.position);
    buffer.state = LFileCacheBuffer::kFree;
    buffer.checked_as = -1;
  }
  cache_unwritten_ = false;
  ++cache_epoch_;
}

void LFile::ReadHeader() {
  if (LockHeader() != 0) {
    // A lock-wait call-back gave up without the lock: working on the header unlocked
    // would let two stations hand out the same slots.
    RaiseError(qvtdb::kOpLdLock, qvtdb::kMsgRecordNotLocked);
  }
  const int tail = std::max(HeaderReadTail(), 0);
  const int wanted = layout_->header_size + tail;
  const unsigned char* bytes = nullptr;
  int got = 0;
  // The view shows what a read under the lock returns, without the call and the page
  // marks' checks of a read (no writer of this machine can be inside the bytes while the
  // lock is held), and without a copy: the tail is about a slot long, and only the
  // directory's counter at its end is taken from it. A tail that looks cut off there is
  // read from the file, whose short read tells the caller that the file ends inside it.
  bool viewed = false;
  if (HeadInView(fmt::kHeaderOffset + wanted)) {
    bytes = header_view_.data() + fmt::kHeaderOffset;
    got = wanted;
    viewed = tail == 0 || !TailLooksCut(bytes + layout_->header_size, tail);
  }
  if (!viewed) {
    // Kept from one transaction to the next.
    if (header_read_.size() < static_cast<std::size_t>(wanted))
      header_read_.resize(static_cast<std::size_t>(wanted));
    unsigned char* read = header_read_.data();
    bytes = read;
    try {
      got = handle_.FRead(read, wanted, fmt::kHeaderOffset);
      // A copy through the mapping does not show a file cut off behind this open's back
      // (the rest of the last page reads as zeros): when the tail looks so, the size query
      // drops the mapping, and the read again comes back short.
      if (tail > 0 && handle_.MappingAllowed() &&
          TailLooksCut(read + layout_->header_size, got - layout_->header_size)) {
        (void)handle_.FileSize();
        got = handle_.FRead(read, wanted, fmt::kHeaderOffset);
      }
    } catch (const QVTFileError& error) {
      UnlockHeader();
      RaiseWrapped(error, qvtdb::kOpLdGetIndex, 0);
    }
    // What a short read left out reads as zeros.
    got = std::max(got, 0);
    if (got < wanted) std::memset(read + got, 0, static_cast<std::size_t>(wanted - got));
  }
  const fmt::Header header = fmt::DecodeHeader(*layout_, bytes);
  int problem = fmt::HeaderProblem(header, slot_size_);
  if (problem == 0 && header.record_length != record_length_)
    problem = qvtdb::kMsgWrongRecordLength;  // the file was created again meanwhile
  if (problem != 0) {
    UnlockHeader();
    RaiseError(qvtdb::kOpLdGetIndex, problem);
  }
  bool fits = false;
  try {
    fits = EndFitsFile(header.end);
  } catch (const QVTFileError&) {
    UnlockHeader();
    throw;
  }
  if (!fits) {
    UnlockHeader();
    RaiseErrorAt(qvtdb::kOpLdGetIndex, qvtdb::kMsgFreeRecords, header.end);
  }
  if (journal_ != nullptr) {
    journal_->NoteImage(*this, fmt::kHeaderOffset, bytes, layout_->header_size, 0,
                        layout_->header_size);
  }
  header_ = header;
  header_changed_ = 0;
  TookHeaderReadTail(bytes + layout_->header_size,
                     tail > 0 ? std::max(got - layout_->header_size, 0) : 0);
}

bool LFile::HeadInView(std::int64_t length) {
  // A view that lost its page to a file cut short by another program shows zeros: the
  // file is read instead, and its short read reports the damage.
  if (header_view_.Lost()) ForgetHeaderView();
  if (header_view_.mapped() && static_cast<std::int64_t>(header_view_.size()) >= length)
    return true;
  if (length <= header_view_refused_) return false;
  platform::FileView view;
  if (!handle_.ViewHead(length, &view)) {
    header_view_refused_ = length;
    return false;
  }
  header_view_ = std::move(view);
  return true;
}

void LFile::ForgetHeaderView() {
  header_view_ = platform::FileView();
  header_view_refused_ = 0;
}

void LFile::WriteHeader() {
  assert(trans_depth_ == 0);  // only the outermost level's end writes the header and unlocks it
  if (header_changed_ != 0) {
    unsigned char bytes[fmt::kHeaderSize];
    fmt::EncodeHeader(*layout_, header_, bytes);
    try {
      handle_.FWrite(bytes, layout_->header_size, fmt::kHeaderOffset);
    } catch (const QVTFileError& error) {
      UnlockHeader();
      RaiseWrapped(error, qvtdb::kOpLdWriteIndex, 0);
    }
    header_changed_ = 0;
  }
  if (!UnlockHeader()) RaiseError(qvtdb::kOpLdWriteIndex, qvtdb::kMsgWriteFailed);
}
