// IsamFile: creating and opening index files, the directory and its lock, page records.
// The directory record is read again at every outermost IsamLock. Its head carries the
// directory change counter, which every change of any key path raises; an IsamLock that
// finds another value than this object last left or saw knows that someone else changed
// the index and empties the page cache, so that pages another station changed or freed
// are read again from the file. UseIsamFile and the process-wide list: isamfile_registry.cpp.
#include "Qvtdb/index/isamfile.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_set>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/index/isam_errors.h"
#include "Qvtdb/index/isam_format.h"
#include "Qvtdb/index/isamfile_registry_internal.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/records/table_journal.h"
#include "platform/processes/virtual_memory.h"

namespace fmt = qvtdb::lfile_format;
namespace ifmt = qvtdb::isam_format;

namespace {

// A sixteenth of the machine's memory, within 32 MiB and 512 MiB.
std::int64_t DefaultPageCacheBytes() {
  constexpr std::int64_t kLeast = std::int64_t{32} << 20;
  constexpr std::int64_t kMost = std::int64_t{512} << 20;
  return std::clamp(platform::PhysicalMemoryBytes() / 16, kLeast, kMost);
}

// The page caches of all index files of the process together.
LFileCacheBudget& PageCacheBudget() {
  static LFileCacheBudget budget{DefaultPageCacheBytes()};
  return budget;
}

// The directory change counter in the directory record's slot: none when the marker of
// a record of `record_length` bytes is not there.
std::optional<std::int32_t> CounterInSlot(const fmt::Layout& layout, const unsigned char* slot,
                                          int record_length, int data_offset) {
  if (fmt::SlotMarker(layout, slot) != record_length) return std::nullopt;
  return qvtcom::GetI32(slot + data_offset + ifmt::kDirChangeCounter);
}

// Adds the path to the file's directory, or raises why it cannot (it exists, the
// directory is full). REQUIRES: inside the file's InDirectory.
int AddToDirectory(IsamFile& file, IsamDirectory& directory, int keyLength, const char* name) {
  if (const int refusal = directory.RefusesToAdd(name); refusal != 0)
    file.RaiseIsamError(qvtdb::kOpIsPath, refusal);
  const int added = directory.Add(keyLength, name);
  file.SetPathCount(added);
  file.DirectoryChanged();
  return added;
}

}  // namespace

void AttachedKeyPaths::Attach(KeyPath* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_.push_back(path);
}

void AttachedKeyPaths::Detach(KeyPath* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

void AttachedKeyPaths::LoseFile() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (KeyPath* path : paths_) path->file_ = nullptr;
  paths_.clear();
}

const unsigned char* DirectoryCounterView::Slot(FileHandle& handle, std::int64_t end, std::int64_t position) {
  if (!tried_) {
    tried_ = true;
    (void)handle.ViewHead(end, &view_);
  }
  return SlotIfMade(position);
}

const unsigned char* DirectoryCounterView::SlotIfMade(std::int64_t position) const {
  return view_.mapped() ? view_.data() + position : nullptr;
}

void DirectoryCounterView::Forget() {
  view_ = platform::FileView();
  tried_ = false;
}

IsamFile::IsamFile() : directory_(ifmt::kCurrentIndexLayout) {}

IsamFile511::IsamFile511() {
  layout_ = &fmt::kPreviousLayout;
  directory_.UseLayout(ifmt::kPreviousIndexLayout);
}

void IsamFile511::IsCreate(const char* name, int /*pageSize*/) {
  IsamFile::IsCreate(name, ifmt::kOldIndexPageSize);
}

IsamFile::~IsamFile() {
  paths_.LoseFile();
  if (listed_) qvtdb::UnlistIsamFile(this);
}

void IsamFile::RaiseIsamError(int operation, int code, std::int32_t openFailed) const {
  throw qvtdb::IsamError(name_.Empty() ? "" : name_.GetData(), operation, code, openFailed);
}

void IsamFile::IsCreate(const char* name, int pageSize) {
  try {
    if (pageSize < directory_.Layout().dir_entry_size) {
      name_ = name;
      RaiseError(qvtdb::kOpLdCreate, qvtdb::kMsgWrongRecordLength);
    }
    directory_view_.Forget();
    LCreate(name, pageSize, nullptr, 0);
    InTransaction([&] {
      std::int64_t position = 0;
      GetFree(&position);
      header_.directory_position = position;
      header_.path_count = 0;
      header_.directory_size = pageSize;
      header_changed_ = 1;
      directory_position_ = position;
      directory_.Reset(pageSize, 0);
      WriteDirectory();
    });
    Flush(1);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsCreate, qvtdb::kMsgFileCreation);
  }
  ++use_count_;
}

int IsamFile::IsOpen(const char* name, int share, int cacheBuffers, int openMode) {
  directory_view_.Forget();
  try {
    LOpen(name, share, cacheBuffers, openMode);
  } catch (const QVTFileError&) {
    name_ = name;
    RaiseIsamError(qvtdb::kOpIsOpen, qvtdb::kMsgFileOpening, 1);
  }
  // The directory lock (byte 0) excludes every other writer of the index file.
  handle_.SetLockReach(SlotSize(), true);
  return LoadDirectory() ? 0 : 1;
}

bool IsamFile::LoadDirectory() {
  const std::int32_t size = header_.directory_size;
  const std::int32_t count = header_.path_count;
  // The directory fills one record, and the pages are records of the same size.
  if (size < directory_.Layout().dir_entry_size || size != record_length_) return false;
  if (!fmt::IsDataSlot(header_, slot_size_, header_.directory_position)) return false;
  directory_.Reset(size, 0);
  if (!directory_.PathCountFits(count)) return false;
  directory_.SetPathCount(count);
  directory_position_ = header_.directory_position;
  if (!listed_) {
    qvtdb::ListIsamFile(this);
    listed_ = true;
  }
  return true;
}

void IsamFile::ReadDirectory() {
  try {
    // Not from a valid cache buffer: another process may have written the directory.
    ReadSlotForChange(directory_position_);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
  }
  const unsigned char* slot = RecordBuffer();
  if (MarkerOf(slot) != record_length_)
    RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
  // A slot waiting in a write-back cache is no image of the file.
  NoteDirectoryForJournal(cache_mode_ < kWriteBack ? slot : nullptr);
  std::memcpy(directory_.Bytes().data(), slot + DataOffset(), directory_.Bytes().size());
  directory_counter_ = directory_.CounterOfRecord();
}

void IsamFile::NoteDirectoryForJournal(const unsigned char* slot) {
  if (journal_ == nullptr) return;
  // The directory is written back at the end of nearly every change, and its entries in
  // use are what a change rewrites.
  const int entry_size = directory_.Layout().dir_entry_size;
  const int entries = std::min(header_.path_count + 1, directory_.Size() / entry_size);
  journal_->NoteImage(*this, directory_position_, slot,
                      DataOffset() + directory_.BytesInUse(header_.path_count), 0,
                      DataOffset() + entries * entry_size);
}

const unsigned char* IsamFile::DirectoryInView() {
  if (journal_ == nullptr) return nullptr;
  // The view shows what a read under the lock returns (no writer of this machine can be
  // inside the bytes while it is held), without the read's call and page marks. Bytes of a
  // file cut short behind the view's back read as zeros there, as behind a short read.
  const std::int64_t end = directory_position_ + DataOffset() + directory_.BytesInUse(header_.path_count);
  return HeadInView(end) ? header_view_.data() + directory_position_ : nullptr;
}

std::int32_t IsamFile::ReadDirectoryCounter() {
  // The view covers the file up to where the counter ends.
  const std::int64_t end = directory_position_ + DataOffset() + ifmt::kDirChangeCounter + 4;
  if (const unsigned char* slot = directory_view_.Slot(handle_, end, directory_position_)) {
    const std::optional<std::int32_t> counter = CounterInSlot(*layout_, slot, record_length_, DataOffset());
    if (!counter.has_value()) RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
    return *counter;
  }
  // The slot head (its marker) and the head entry up to its counter, in one read.
  unsigned char bytes[fmt::kSlotHeadSize + ifmt::kDirChangeCounter + 4] = {};
  const int wanted = DataOffset() + ifmt::kDirChangeCounter + 4;
  int got = 0;
  try {
    got = handle_.FRead(bytes, wanted, directory_position_);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
  }
  if (got != wanted || MarkerOf(bytes) != record_length_)
    RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
  return qvtcom::GetI32(bytes + DataOffset() + ifmt::kDirChangeCounter);
}

int IsamFile::HeaderReadTail() const {
  if (!directory_.Layout().named_paths || lock_count_ > 0 || directory_.Size() == 0 ||
      directory_position_ != slot_size_)
    return 0;
  const int behind_header = static_cast<int>(fmt::kHeaderOffset) + layout_->header_size;
  return slot_size_ + DataOffset() + ifmt::kDirChangeCounter + 4 - behind_header;
}

void IsamFile::TookHeaderReadTail(const unsigned char* tail, int length) {
  // Without a counter IsamLock reads it itself, and reports a lost directory.
  header_read_counter_.reset();
  if (const int wanted = HeaderReadTail(); wanted != 0 && length >= wanted) {
    const int behind_header = static_cast<int>(fmt::kHeaderOffset) + layout_->header_size;
    const unsigned char* slot = tail + (slot_size_ - behind_header);
    header_read_counter_ = CounterInSlot(*layout_, slot, record_length_, DataOffset());
  }
}

bool IsamFile::TailLooksCut(const unsigned char* tail, int length) const {
  const int wanted = HeaderReadTail();
  if (wanted == 0 || length < wanted) return true;
  const int behind_header = static_cast<int>(fmt::kHeaderOffset) + layout_->header_size;
  const std::optional<std::int32_t> counter =
      CounterInSlot(*layout_, tail + (slot_size_ - behind_header), record_length_, DataOffset());
  return !counter.has_value() || *counter == 0;
}

void IsamFile::AllocBuffers(int recordLength, int cacheBuffers) {
  LFile::AllocBuffers(recordLength, cacheBuffers);
  if (cacheBuffers > 0 && slot_size_ > 0)
    cache_.SetBudget(&PageCacheBudget());
}

void IsamFile::FillSlot(const unsigned char* bytes, int n) {
  // Head and tail zeroed around the bytes, not the whole slot first: a page is most of it.
  unsigned char* slot = RecordBuffer();
  assert(n >= 0 && DataOffset() + n <= slot_size_);  // a page or the directory is one record long
  std::memset(slot, 0, static_cast<std::size_t>(DataOffset()));
  SetMarker(slot, record_length_);
  std::memcpy(slot + DataOffset(), bytes, static_cast<std::size_t>(n));
  std::memset(slot + DataOffset() + n, 0, static_cast<std::size_t>(slot_size_ - DataOffset() - n));
}

void IsamFile::WriteDirectory() {
  FillSlot(directory_.Bytes().data(), static_cast<int>(directory_.Bytes().size()));
  WriteSlot(directory_position_);
}

void IsamFile::WriteDirectoryInUse() {
  // The counter changes with every change of the index: writing (and journaling) the
  // whole slot for it moved ten times the bytes.
  const int n = directory_.BytesInUse(header_.path_count);
  unsigned char* slot = RecordBuffer();
  std::memset(slot, 0, static_cast<std::size_t>(DataOffset()));
  SetMarker(slot, record_length_);
  std::memcpy(slot + DataOffset(), directory_.Bytes().data(), static_cast<std::size_t>(n));
  if (!WriteSlotStart(directory_position_, DataOffset() + n)) WriteDirectory();
}

void IsamFile::IsamLock(const LockOwner* owner) { LockDirectory(owner, false); }

void IsamFile::IsamLockForReading(const LockOwner* owner) { LockDirectory(owner, true); }

void IsamFile::LockDirectory(const LockOwner* owner, bool reading) {
  if (lock_count_ > 0) {
    ++lock_count_;
    return;
  }
  if ((reading ? LockHeaderForReading() : LockHeader()) != 0) {
    // The lock-wait call-back gave up: working on the tree unlocked would corrupt it.
    RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgRecordNotLocked);
  }
  lock_count_ = 1;
  lock_owner_ = owner;
  try {
    // The directory copy is current while the counter is the one this object left or saw.
    // Inside a transaction the header lock has been held since TransOn read the counter.
    // (The counter is taken as a flag and a plain value: g++ -O1 saw an optional here as
    // maybe uninitialized.)
    const bool have_counter = trans_depth_ != 0 && header_read_counter_.has_value();
    const std::int32_t counter = header_read_counter_.value_or(0);
    header_read_counter_.reset();
    const bool current =
        directory_.Layout().named_paths && known_counter_.has_value() &&
        (have_counter ? counter : ReadDirectoryCounter()) == *known_counter_;
    if (current) {
      directory_counter_ = *known_counter_;
      NoteDirectoryForJournal(DirectoryInView());
    } else {
      ReadDirectory();
    }
    counter_at_lock_ = directory_counter_;
    if (!known_counter_.has_value() || *known_counter_ != directory_counter_) {
      InvalidateCache();
      known_counter_ = directory_counter_;
    }
  } catch (...) {
    lock_count_ = 0;
    lock_owner_ = nullptr;
    known_counter_.reset();
    UnlockHeader();
    throw;
  }
}

void IsamFile::IsamUnlock(const LockOwner* owner) {
  if (lock_count_ == 0 || owner != lock_owner_) return;
  if (--lock_count_ > 0) return;
  try {
    if (directory_counter_ != counter_at_lock_) {
      if (directory_.Layout().named_paths)
        qvtcom::PutI32(directory_.Bytes().data() + ifmt::kDirChangeCounter, directory_counter_);
      WriteDirectoryInUse();
      // Pages that waited in the cache may lie behind the file's end (a new index grows
      // by its pages): the file grows to the header's end first, in one step, so that
      // their writes are copies into its mapping.
      if (!waiting_writes_.empty() && GrowAheadOfEnd()) extended_ = true;
      Flush(1);
    } else if (!waiting_writes_.empty()) {
      Flush(1);  // no page waits without a changed counter; should one, it is written all the same
    }
  } catch (...) {
    // Pages changed in place that could not be written are not written later, outside
    // this transaction: the cache reads them from the file again.
    DiscardChangesInPlace();
    known_counter_.reset();  // what the file holds is no longer known
    lock_owner_ = nullptr;
    UnlockHeader();
    throw;
  }
  known_counter_ = directory_counter_;
  lock_owner_ = nullptr;
  if (!UnlockHeader()) {
    known_counter_.reset();
    RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgWriteFailed);
  }
}

void IsamFile::ForgetCachedState() {
  LFile::ForgetCachedState();
  known_counter_.reset();
  header_read_counter_.reset();
}

void IsamFile::DirectoryChanged() {
  assert(lock_count_ > 0);  // the changed directory is written by the outermost IsamUnlock
  directory_counter_ = ifmt::NextCounter(directory_counter_);
}

void IsamFile::SetPathCount(int count) {
  assert(trans_depth_ > 0);  // a changed header is written by the outermost TransOff
  header_.path_count = count;
  header_changed_ = 1;
  directory_.SetPathCount(count);
}

template <typename Body>
void IsamFile::InDirectory(const LockOwner* owner, Body&& body) {
  InTransaction([&] {
    IsamLock(owner);
    try {
      // The path count is the header's, read by this transaction: other processes may
      // have added paths since the file was opened.
      const int count = header_.path_count;
      if (!directory_.PathCountFits(count))
        RaiseError(qvtdb::kOpIsPath, qvtdb::kMsgDirectoryDamaged);
      directory_.SetPathCount(count);
      body();
    } catch (...) {
      try {
        IsamUnlock(owner);
      } catch (const QVTError&) {
        // The error that ended the body is the one the caller gets; the lock is released.
      }
      throw;
    }
    IsamUnlock(owner);
  });
}

int IsamFile::FindPath(const char* name, const LockOwner* owner) {
  int found = 0;
  InDirectory(owner, [&] { found = directory_.Find(name); });
  return found;
}

int IsamFile::AddPath(int keyLength, const char* name, const LockOwner* owner) {
  if (!directory_.KeyLengthFits(keyLength)) RaiseIsamError(qvtdb::kOpIsPath, qvtdb::kMsgWrongRecordLength);
  int added = 0;
  InDirectory(owner, [&] { added = AddToDirectory(*this, directory_, keyLength, name); });
  return added;
}

int IsamFile::FindOrAddPath(int keyLength, const char* name, const LockOwner* owner) {
  int index = 0;
  InDirectory(owner, [&] {
    index = directory_.Find(name);
    if (index == 0) {
      if (!directory_.KeyLengthFits(keyLength))
        RaiseIsamError(qvtdb::kOpIsPath, qvtdb::kMsgWrongRecordLength);
      index = AddToDirectory(*this, directory_, keyLength, name);
    }
  });
  return index;
}

void IsamFile::ReadPage(std::int64_t position, unsigned char* page, const LockOwner* /*owner*/) {
  if (position % slot_size_ != 0 || position < header_.first_data_position ||
      position == directory_position_)
    RaiseError(qvtdb::kOpIsRead, qvtdb::kMsgWrongPosition);
  try {
    ReadSlot(position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsRead, qvtdb::kMsgIsamDeletedEntry);
  }
  const unsigned char* slot = RecordBuffer();
  if (MarkerOf(slot) != record_length_)
    RaiseError(qvtdb::kOpIsRead, qvtdb::kMsgIsamDeletedEntry);
  std::memcpy(page, slot + DataOffset(), static_cast<std::size_t>(record_length_));
}

IsamFile::PageView IsamFile::ViewPage(std::int64_t position) {
  if (position % slot_size_ != 0 || position < header_.first_data_position ||
      position == directory_position_)
    RaiseError(qvtdb::kOpIsRead, qvtdb::kMsgWrongPosition);
  PageView view;
  const unsigned char* slot = nullptr;
  try {
    slot = SlotView(position, &view.buffer);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsRead, qvtdb::kMsgIsamDeletedEntry);
  }
  if (MarkerOf(slot) != record_length_)
    RaiseError(qvtdb::kOpIsRead, qvtdb::kMsgIsamDeletedEntry);
  view.bytes = slot + DataOffset();
  return view;
}

bool IsamFile::CacheCurrentWithoutLock() {
  if (lock_count_ > 0 || trans_depth_ > 0 || !known_counter_.has_value() ||
      !directory_.Layout().named_paths)
    return false;
  const unsigned char* slot = directory_view_.SlotIfMade(directory_position_);
  if (slot == nullptr) return false;
  if (journal_ != nullptr && journal_->MayBeUnfinished()) return false;
  return CounterInSlot(*layout_, slot, record_length_, DataOffset()) == known_counter_;
}

IsamFile::PageView IsamFile::LinkedPage(std::int64_t position, LFileCacheBuffer* parent,
                                        std::size_t link) {
  PageView view;
  if (position % slot_size_ != 0 || position < header_.first_data_position ||
      position == directory_position_)
    return view;
  const unsigned char* slot = LinkedSlotView(position, parent, link, &view.buffer);
  if (slot == nullptr || MarkerOf(slot) != record_length_) {
    view.buffer = nullptr;
    return view;
  }
  view.bytes = slot + DataOffset();
  return view;
}

unsigned char* IsamFile::PageForChange(std::int64_t position, LFileCacheBuffer** buffer) {
  assert(lock_count_ > 0);
  *buffer = nullptr;
  if (position % slot_size_ != 0 || position < header_.first_data_position ||
      position == directory_position_)
    return nullptr;
  // Looked at first: a slot that holds no page is not taken for a change.
  LFileCacheBuffer* cached = nullptr;
  const unsigned char* slot = CachedSlotView(position, &cached);
  if (slot == nullptr || MarkerOf(slot) != record_length_) return nullptr;
  unsigned char* changed = ChangeViewedSlot(*cached, position);
  assert(changed == slot);
  *buffer = cached;
  return changed + DataOffset();
}

void IsamFile::WritePage(std::int64_t position, const unsigned char* page) {
  if (position % slot_size_ != 0 || position < header_.first_data_position ||
      position == directory_position_)
    RaiseError(qvtdb::kOpLdWrite, qvtdb::kMsgWrongPosition);
  FillSlot(page, record_length_);
  // Under the directory lock a page waits in the cache and is written at the outermost
  // IsamUnlock: a page that splits again and again in a long transaction (the last leaf
  // of ascending keys) reaches the file once.
  if (lock_count_ > 0)
    WriteSlotLater(position);
  else
    WriteSlot(position);
}

std::int64_t IsamFile::NewPage() {
  std::int64_t position = 0;
  GetFree(&position);
  return position;
}

void IsamFile::FreePage(std::int64_t position) {
  // A freed page keeps no key bytes: SetFree writes the record buffer as it finds it.
  std::memset(RecordBuffer(), 0, static_cast<std::size_t>(slot_size_));
  SetFree(position);
}

std::vector<std::int64_t> IsamFile::FreeListPositions() {
  std::vector<std::int64_t> positions;
  InTransaction([&] {
    // A damaged list may loop; the header's end is no bound when it lies far beyond the
    // file, so every slot met is remembered.
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t position = header_.free_head; position != 0;
         position = NextOf(RecordBuffer())) {
      if (!fmt::IsDataSlot(header_, slot_size_, position) || !seen.insert(position).second)
        RaiseError(qvtdb::kOpLdGetFree, qvtdb::kMsgFreeRecords);
      positions.push_back(position);
      ReadSlotForChange(position);
    }
  });
  return positions;
}

std::int64_t IsamCacheBytes() { return PageCacheBudget().limit.load(); }

std::int64_t SetIsamCacheBytes(std::int64_t bytes) {
  return PageCacheBudget().limit.exchange(std::max<std::int64_t>(bytes, 1));
}
