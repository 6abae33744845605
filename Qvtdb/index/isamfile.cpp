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

// Case-sensitive comparison of a stored name field with the wanted name cut to its 16
// characters: a name of 16 characters has no terminating zero in its field.
bool NameMatches(const unsigned char* entry, const char* name) {
  return std::strncmp(reinterpret_cast<const char*>(entry + ifmt::kDirName), name,
                      ifmt::kDirNameSize) == 0;
}

// The path number of a previous-generation path name: the number after its first point,
// when that is 1..most; else 0 (no such path).
int PathNumberIn(const char* name, int most) {
  const char* point = name != nullptr ? std::strchr(name, '.') : nullptr;
  if (point == nullptr) return 0;
  long long number = 0;
  const char* digit = point + 1;
  if (*digit < '0' || *digit > '9') return 0;
  for (; *digit >= '0' && *digit <= '9'; ++digit) {
    number = number * 10 + (*digit - '0');
    if (number > most) return 0;
  }
  return number >= 1 ? static_cast<int>(number) : 0;
}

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

}  // namespace

IsamFile::IsamFile() : index_layout_(&ifmt::kCurrentIndexLayout) {}

IsamFile511::IsamFile511() {
  layout_ = &fmt::kPreviousLayout;
  index_layout_ = &ifmt::kPreviousIndexLayout;
}

void IsamFile511::IsCreate(const char* name, int /*pageSize*/) {
  IsamFile::IsCreate(name, ifmt::kOldIndexPageSize);
}

IsamFile::~IsamFile() {
  std::lock_guard<std::mutex> lock(paths_mutex_);
  for (KeyPath* path : paths_) path->file_ = nullptr;
  paths_.clear();
  if (listed_) qvtdb::UnlistIsamFile(this);
}

void IsamFile::RaiseIsamError(int operation, int code, std::int32_t openFailed) const {
  throw qvtdb::IsamError(name_.Empty() ? "" : name_.GetData(), operation, code, openFailed);
}

void IsamFile::IsCreate(const char* name, int pageSize) {
  try {
    if (pageSize < index_layout_->dir_entry_size) {
      name_ = name;
      RaiseError(qvtdb::kOpLdCreate, qvtdb::kMsgWrongRecordLength);
    }
    ForgetDirectoryView();
    LCreate(name, pageSize, nullptr, 0);
    InTransaction([&] {
      std::int64_t position = 0;
      GetFree(&position);
      header_.directory_position = position;
      header_.path_count = 0;
      header_.directory_size = pageSize;
      header_changed_ = 1;
      directory_position_ = position;
      directory_size_ = pageSize;
      path_count_ = 0;
      directory_.assign(static_cast<std::size_t>(pageSize), 0);
      WriteDirectory();
    });
    Flush(1);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpIsCreate, qvtdb::kMsgFileCreation);
  }
  ++use_count_;
}

int IsamFile::IsOpen(const char* name, int share, int cacheBuffers, int openMode) {
  ForgetDirectoryView();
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
  if (size < index_layout_->dir_entry_size || size != record_length_) return false;
  if (!fmt::IsDataSlot(header_, slot_size_, header_.directory_position)) return false;
  directory_size_ = size;
  if (!PathCountFits(count)) return false;
  directory_size_ = size;
  directory_position_ = header_.directory_position;
  path_count_ = count;
  directory_.assign(static_cast<std::size_t>(size), 0);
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
  std::memcpy(directory_.data(), slot + DataOffset(), directory_.size());
  directory_counter_ = DirectoryCounterOfRecord();
}

void IsamFile::NoteDirectoryForJournal(const unsigned char* slot) {
  if (journal_ == nullptr) return;
  // The directory is written back at the end of nearly every change, and its entries in
  // use are what a change rewrites.
  const int entries =
      std::min(header_.path_count + 1, directory_size_ / index_layout_->dir_entry_size);
  journal_->NoteImage(*this, directory_position_, slot, DataOffset() + DirectoryBytesInUse(), 0,
                      DataOffset() + entries * index_layout_->dir_entry_size);
}

const unsigned char* IsamFile::DirectoryInView() {
  if (journal_ == nullptr) return nullptr;
  // The view shows what a read under the lock returns (no writer of this machine can be
  // inside the bytes while it is held), without the read's call and page marks. Bytes of a
  // file cut short behind the view's back read as zeros there, as behind a short read.
  const std::int64_t end = directory_position_ + DataOffset() + DirectoryBytesInUse();
  return HeadInView(end) ? header_view_.data() + directory_position_ : nullptr;
}

std::int64_t IsamFile::DirectoryCounterEnd() const {
  return directory_position_ + DataOffset() + ifmt::kDirChangeCounter + 4;
}

void IsamFile::ForgetDirectoryView() {
  directory_view_ = platform::FileView();
  directory_view_tried_ = false;
}

std::int32_t IsamFile::ReadDirectoryCounter() {
  // Made under the directory lock, when the directory record is in the file for sure.
  if (!directory_view_tried_) {
    directory_view_tried_ = true;
    (void)handle_.ViewHead(DirectoryCounterEnd(), &directory_view_);
  }
  if (directory_view_.mapped()) {
    const unsigned char* slot = directory_view_.data() + directory_position_;
    if (MarkerOf(slot) != record_length_)
      RaiseError(qvtdb::kOpIsIsamLock, qvtdb::kMsgIsamStartDeleted);
    return qvtcom::GetI32(slot + DataOffset() + ifmt::kDirChangeCounter);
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
  if (!index_layout_->named_paths || lock_count_ > 0 || directory_size_ == 0 ||
      directory_position_ != slot_size_)
    return 0;
  const int behind_header = static_cast<int>(fmt::kHeaderOffset) + layout_->header_size;
  return slot_size_ + DataOffset() + ifmt::kDirChangeCounter + 4 - behind_header;
}

std::optional<std::int32_t> IsamFile::CounterInTail(const unsigned char* tail, int length) const {
  const int wanted = HeaderReadTail();
  if (wanted == 0 || length < wanted) return std::nullopt;
  const int behind_header = static_cast<int>(fmt::kHeaderOffset) + layout_->header_size;
  const unsigned char* slot = tail + (slot_size_ - behind_header);
  if (MarkerOf(slot) != record_length_) return std::nullopt;
  return qvtcom::GetI32(slot + DataOffset() + ifmt::kDirChangeCounter);
}

void IsamFile::TookHeaderReadTail(const unsigned char* tail, int length) {
  // Without a counter IsamLock reads it itself, and reports a lost directory.
  header_read_counter_ = CounterInTail(tail, length);
}

bool IsamFile::TailLooksCut(const unsigned char* tail, int length) const {
  const std::optional<std::int32_t> counter = CounterInTail(tail, length);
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
  FillSlot(directory_.data(), static_cast<int>(directory_.size()));
  WriteSlot(directory_position_);
}

int IsamFile::DirectoryBytesInUse() const {
  const int paths = std::max(path_count_, header_.path_count);
  const int entries = paths + (index_layout_->named_paths ? 2 : 1);
  return std::clamp(entries * index_layout_->dir_entry_size, 0, directory_size_);
}

void IsamFile::WriteDirectoryInUse() {
  // The counter changes with every change of the index: writing (and journaling) the
  // whole slot for it moved ten times the bytes.
  const int n = DirectoryBytesInUse();
  unsigned char* slot = RecordBuffer();
  std::memset(slot, 0, static_cast<std::size_t>(DataOffset()));
  SetMarker(slot, record_length_);
  std::memcpy(slot + DataOffset(), directory_.data(), static_cast<std::size_t>(n));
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
        index_layout_->named_paths && known_counter_.has_value() &&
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
      if (index_layout_->named_paths)
        qvtcom::PutI32(directory_.data() + ifmt::kDirChangeCounter, directory_counter_);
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
  path_count_ = count;
}

unsigned char* IsamFile::DirectoryEntryBytes(int index) {
  // The current directory's entry 0 is its head; the previous generation's has none.
  const int slot = index_layout_->named_paths ? index : index - 1;
  return directory_.data() + static_cast<std::size_t>(slot) * index_layout_->dir_entry_size;
}

template <typename Body>
void IsamFile::InDirectory(const LockOwner* owner, Body&& body) {
  InTransaction([&] {
    IsamLock(owner);
    try {
      // The path count is the header's, read by this transaction: other processes may
      // have added paths since the file was opened.
      const int count = header_.path_count;
      if (!PathCountFits(count))
        RaiseError(qvtdb::kOpIsPath, qvtdb::kMsgDirectoryDamaged);
      path_count_ = count;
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

bool IsamFile::PathCountFits(std::int64_t count) const {
  const int entries = index_layout_->named_paths ? 1 : 0;  // the head
  return count >= 0 && (count + entries) * index_layout_->dir_entry_size <= directory_size_;
}

std::int32_t IsamFile::DirectoryCounterOfRecord() const {
  if (index_layout_->named_paths)
    return qvtcom::GetI32(directory_.data() + ifmt::kDirChangeCounter);
  std::uint32_t sum = static_cast<std::uint32_t>(path_count_);
  for (int i = 1; i <= path_count_ && PathCountFits(i); ++i) {
    const unsigned char* entry = directory_.data() + static_cast<std::size_t>(i - 1) *
                                                         index_layout_->dir_entry_size;
    sum += static_cast<std::uint32_t>(ifmt::GetField(entry, index_layout_->dir_change_counter));
  }
  return static_cast<std::int32_t>(sum);
}

int IsamFile::FindEntry(const char* name) {
  if (!index_layout_->named_paths) return PathNumberIn(name, path_count_);
  int found = 0;
  for (int i = 1; i <= path_count_; ++i)
    if (NameMatches(DirectoryEntryBytes(i), name)) found = i;
  return found;
}

int IsamFile::AddEntry(int keyLength, const char* name) {
  const ifmt::IndexLayout& layout = *index_layout_;
  // A numbered path is added only as the next number: its number is its entry.
  const bool exists = layout.named_paths ? FindEntry(name) != 0
                                         : PathNumberIn(name, path_count_ + 1) != path_count_ + 1;
  if (exists) RaiseIsamError(qvtdb::kOpIsPath, qvtdb::kMsgKeyPathExists);
  if (path_count_ * layout.dir_entry_size + layout.dir_reserve >= directory_size_)
    RaiseIsamError(qvtdb::kOpIsPath, qvtdb::kMsgTooManyKeyPaths);
  ifmt::DirectoryEntry entry;
  entry.key_length = keyLength;
  std::memcpy(entry.name, name, ::strnlen(name, ifmt::kDirNameSize));
  const int added = path_count_ + 1;
  // The check against the reserve leaves room in the directory record for the entry and,
  // in a named directory, for the byte behind it that ends a name of 16 characters.
  assert(PathCountFits(added) &&
         (!layout.named_paths ||
          static_cast<std::size_t>(added + 1) * static_cast<std::size_t>(layout.dir_entry_size) <
              directory_.size()));
  ifmt::EncodeDirectoryEntry(layout, entry, DirectoryEntryBytes(added));
  if (layout.named_paths) *DirectoryEntryBytes(added + 1) = 0;  // ends a name of 16 characters
  SetPathCount(added);
  DirectoryChanged();
  return added;
}

void IsamFile::CheckKeyLength(int keyLength) const {
  // Keys of up to 128 bytes, and pages that split into two halves that fit.
  if (keyLength < 0 || keyLength > kMaxKeyLength || directory_size_ < ifmt::MinPageSize(*index_layout_, keyLength))
    RaiseIsamError(qvtdb::kOpIsPath, qvtdb::kMsgWrongRecordLength);
}

int IsamFile::FindPath(const char* name, const LockOwner* owner) {
  int found = 0;
  InDirectory(owner, [&] { found = FindEntry(name); });
  return found;
}

int IsamFile::AddPath(int keyLength, const char* name, const LockOwner* owner) {
  CheckKeyLength(keyLength);
  int added = 0;
  InDirectory(owner, [&] { added = AddEntry(keyLength, name); });
  return added;
}

int IsamFile::FindOrAddPath(int keyLength, const char* name, const LockOwner* owner) {
  int index = 0;
  InDirectory(owner, [&] {
    index = FindEntry(name);
    if (index == 0) {
      CheckKeyLength(keyLength);
      index = AddEntry(keyLength, name);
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
      !index_layout_->named_paths || !directory_view_.mapped())
    return false;
  if (journal_ != nullptr && journal_->MayBeUnfinished()) return false;
  const unsigned char* slot = directory_view_.data() + directory_position_;
  if (MarkerOf(slot) != record_length_) return false;
  return qvtcom::GetI32(slot + DataOffset() + ifmt::kDirChangeCounter) == *known_counter_;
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

void IsamFile::AttachPath(KeyPath* path) {
  std::lock_guard<std::mutex> lock(paths_mutex_);
  paths_.push_back(path);
}

void IsamFile::DetachPath(KeyPath* path) {
  std::lock_guard<std::mutex> lock(paths_mutex_);
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

std::int64_t IsamCacheBytes() { return PageCacheBudget().limit.load(); }

std::int64_t SetIsamCacheBytes(std::int64_t bytes) {
  return PageCacheBudget().limit.exchange(std::max<std::int64_t>(bytes, 1));
}
