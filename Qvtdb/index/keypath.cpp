// KeyPath's life, its lock, and the small steps the tree operations are made of: pages,
// the stack of frames, the current entry and the work entry. The operations themselves:
// keypath_search.cpp (Search, Next), keypath_insert.cpp, keypath_delete.cpp; the checker:
// keypath_check.cpp.
//
// Position: (current page, current index) plus a stack of frames, each the (page, index)
// through which the search went down. StartSearch pushes (root, 1) first; popping that
// bottom frame means running off the top of the tree. After a Search or Next that found
// an entry, the current position is pushed as well, so a path with a position has at
// least two frames.
#include "Qvtdb/index/keypath.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/index/isam_errors.h"
#include "Qvtdb/index/isamfile.h"

namespace ifmt = qvtdb::isam_format;

namespace {

std::string CutName(const char* name) {
  if (name == nullptr) return {};
  return std::string(name, ::strnlen(name, ifmt::kDirNameSize));
}

// A stored key that a request compares with in place, without a copy on each step of a
// search: one at least as long as the request's key length, for a request that reads no
// byte behind it (within: its ComparesWithinKeyLength). Null when the key must be padded
// (PaddedKey).
const char* KeyInPlace(const ifmt::IndexLayout& layout, const unsigned char* entry,
                       int request_length, bool within) {
  if (within && request_length > 0 && ifmt::EntryKeyLength(layout, entry) >= request_length)
    return reinterpret_cast<const char*>(ifmt::EntryKey(layout, entry));
  return nullptr;
}

}  // namespace

KeyPath::KeyPath(IsamFile* file, int keyLength, const char* name, const LockOwner* owner)
    : file_(file), name_(CutName(name)) {
  if (file == nullptr)
    throw qvtdb::IsamError("", qvtdb::kOpIsPath, qvtdb::kMsgIsamRequestWithoutFile);
  shape_.layout = &file->IndexFormat();
  if (keyLength < 0 || keyLength > kMaxKeyLength)
    Raise(qvtdb::kOpIsPath, qvtdb::kMsgWrongRecordLength);
  entry_index_ = file->FindOrAddPath(keyLength, name_.c_str(), owner);
  const ifmt::DirectoryEntry entry = ifmt::DecodeDirectoryEntry(Layout(), Entry());
  if (entry.key_length < 0 || entry.key_length > kMaxKeyLength ||
      file->DirectorySize() < ifmt::MinPageSize(Layout(), entry.key_length))
    Raise(qvtdb::kOpIsPath, qvtdb::kMsgWrongRecordLength);
  shape_.page_size = file->DirectorySize();
  shape_.fixed_key_length = entry.key_length;
  seen_counter_ = entry.change_counter;
  const auto page_size = static_cast<std::size_t>(shape_.page_size);
  page_.assign(2 * page_size, 0);
  view_ = page_.data();
  left_image_.assign(page_size, 0);
  right_image_.assign(page_size, 0);
  file->paths_.Attach(this);
}

KeyPath::~KeyPath() {
  if (file_ != nullptr) file_->paths_.Detach(this);
}

void KeyPath::Raise(int operation, int code) const {
  throw qvtdb::IsamError(file_ != nullptr ? file_->GetName().GetData() : "", operation, code);
}

void KeyPath::CheckRequest(const DBKeyRequest& request, int operation) const {
  // The work entry and the key buffers hold at most 128 key bytes.
  if (request.KeyLength() < 0 || request.KeyLength() > kMaxKeyLength ||
      request.KeyBytes() == nullptr)
    Raise(operation, qvtdb::kMsgWrongRecordLength);
}

// --- lock -----------------------------------------------------------------------------

bool KeyPath::LockPath(int operation, const LockOwner* owner) {
  if (file_ == nullptr) throw qvtdb::IsamError("", operation, qvtdb::kMsgIsamRequestWithoutFile);
  if (operation == qvtdb::kOpIsSearch || operation == qvtdb::kOpIsNext) {
    file_->IsamLockForReading(owner);
  } else {
    file_->IsamLock(owner);
  }
  const ifmt::DirectoryEntry entry = ifmt::DecodeDirectoryEntry(Layout(), Entry());
  if (entry.key_length != shape_.fixed_key_length || entry.root < 0 || entry.entry_count < 0) {
    file_->IsamUnlock(owner);
    Raise(qvtdb::kOpIsIsamLock, qvtdb::kMsgDirectoryDamaged);
  }
  touched_ = false;
  const bool changed = entry.change_counter != seen_counter_;
  seen_counter_ = entry.change_counter;
  return changed;
}

void KeyPath::UnlockPath(const LockOwner* owner) {
  const std::int32_t counter = static_cast<std::int32_t>(ifmt::GetField(Entry(), Layout().dir_change_counter));
  if (counter != seen_counter_) {
    seen_counter_ = counter;
    file_->DirectoryChanged();
  }
  file_->IsamUnlock(owner);
}

unsigned char* KeyPath::Entry() const { return file_->DirectoryEntryBytes(entry_index_); }

std::int64_t KeyPath::Root() const { return ifmt::GetField(Entry(), Layout().dir_root); }

void KeyPath::SetRoot(std::int64_t root) {
  Touch();
  ifmt::PutField(Entry(), Layout().dir_root, root);
}

void KeyPath::Touch() {
  // Every change of a path runs inside Locked, under the directory lock LockPath took.
  assert(file_->DirectoryLocked());
  if (touched_) return;
  // Raised before the first page changes: should the operation fail half-way, other
  // processes still learn that the path changed.
  const ifmt::Field counter = Layout().dir_change_counter;
  ifmt::PutField(Entry(), counter,
                 ifmt::NextCounter(static_cast<std::int32_t>(ifmt::GetField(Entry(), counter))));
  touched_ = true;
}

void KeyPath::CountKeys(int delta) {
  Touch();
  unsigned char* count = Entry() + ifmt::kDirEntryCount;
  qvtcom::PutI64(count, qvtcom::GetI64(count) + delta);
}

// --- pages ----------------------------------------------------------------------------

void KeyPath::ReadPage(const LockOwner* owner) {
  // Only a run from the cache alone misses a page.
  if (!VisitPage(owner)) Raise(qvtdb::kOpIsRead, qvtdb::kMsgIsamReadError);
}

bool KeyPath::VisitPage(const LockOwner* /*owner*/, LFileCacheBuffer* parent, int link) {
  IsamFile::PageView page;
  if (parent != nullptr) page = file_->LinkedPage(pos_, parent, static_cast<std::size_t>(link));
  if (page.bytes == nullptr) page = cache_only_ ? file_->CachedPage(pos_) : file_->ViewPage(pos_);
  view_buffer_ = page.buffer;
  if (page.bytes == nullptr) return false;
  // A page is checked when it comes from the file (and again for a path of another key
  // length, should a damaged tree lead there), not at every visit.
  if (page.buffer == nullptr || page.buffer->checked_as != shape_.fixed_key_length) {
    if (qvtdb::isam_page::CheckPage(page.bytes, shape_) != nullptr)
      Raise(qvtdb::kOpIsRead, qvtdb::kMsgIsamReadError);
    if (page.buffer != nullptr) page.buffer->checked_as = shape_.fixed_key_length;
  }
  // Without a cache buffer the bytes are the record buffer, which the next slot operation
  // of any file may overwrite: copied as well.
  if (copy_pages_ || page.buffer == nullptr) {
    std::memcpy(page_.data(), page.bytes, static_cast<std::size_t>(shape_.page_size));
    view_ = page_.data();
  } else {
    view_ = page.bytes;
  }
  return true;
}

void KeyPath::PrefetchForSearch() const {
  // A search bisects the page: its probes land on lines far apart, each a miss of its own
  // when the page is not in the processor's caches. Asked for together, they arrive
  // together. (A step to the next entry reads the page in order and asks for nothing.)
  // Only the lines of the page's entries: the rest of a page is never probed. Eight lines
  // a round, as the loop costs more than the requests (a request behind the end asks for
  // a line nobody reads, and never faults).
  constexpr int kLine = 64;
  const int end = std::min(shape_.page_size, Layout().page_head_size + std::max(Used(), 0));
  for (int offset = 0; offset < end; offset += 8 * kLine) {
    __builtin_prefetch(view_ + offset);
    __builtin_prefetch(view_ + offset + kLine);
    __builtin_prefetch(view_ + offset + 2 * kLine);
    __builtin_prefetch(view_ + offset + 3 * kLine);
    __builtin_prefetch(view_ + offset + 4 * kLine);
    __builtin_prefetch(view_ + offset + 5 * kLine);
    __builtin_prefetch(view_ + offset + 6 * kLine);
    __builtin_prefetch(view_ + offset + 7 * kLine);
  }
  // The links to the children lie apart from the page: the one the search picks is read
  // only after the bisection, a miss of its own on every level unless asked for with the
  // page's lines. Those of the page's children only (count + 1).
  if (view_buffer_ != nullptr && !view_buffer_->links.empty()) {
    const auto* links = reinterpret_cast<const unsigned char*>(view_buffer_->links.data());
    const std::size_t children = std::min(view_buffer_->links.size(),
                                          static_cast<std::size_t>(std::max(Count(), 0)) + 1);
    const std::size_t bytes = children * sizeof(LFileCacheBuffer::Link);
    for (std::size_t offset = 0; offset < bytes; offset += 4 * kLine) {
      __builtin_prefetch(links + offset);
      __builtin_prefetch(links + offset + kLine);
      __builtin_prefetch(links + offset + 2 * kLine);
      __builtin_prefetch(links + offset + 3 * kLine);
    }
  }
}

void KeyPath::WritePage(const unsigned char* image) {
  assert(PageFits(image));
  Touch();
  file_->WritePage(pos_, image);
  // Built here from checked pages: sound for this path's shape without a check.
  if (LFileCacheBuffer* cached = file_->FindCacheBuffer(pos_))
    cached->checked_as = shape_.fixed_key_length;
}

bool KeyPath::PageFits(const unsigned char* page) const {
  const int used = ifmt::PageUsed(Layout(), page);
  const int count = ifmt::PageCount(Layout(), page);
  if (used < 0 || used > shape_.Capacity() || count < 0) return false;
  return shape_.fixed_key_length == 0 ||
         used == count * (shape_.fixed_key_length + Layout().entry_head_size);
}

std::int64_t KeyPath::ChildAt(int index) const {
  if (index <= Count())
    return ifmt::EntryLeft(Layout(), view_ + qvtdb::isam_page::EntryOffset(view_, shape_, index));
  return ifmt::PageRightmost(Layout(), view_);
}

// --- stack ----------------------------------------------------------------------------

bool KeyPath::CacheCurrent() const { return file_ != nullptr && file_->CacheCurrentWithoutLock(); }

void KeyPath::SavePosition() {
  saved_.stack.assign(stack_.begin(), stack_.end());
  saved_.pos = pos_;
  saved_.idx = idx_;
  saved_.entry_offset = entry_offset_;
  saved_.place = place_;
  saved_.view = view_;
  saved_.seen_counter = seen_counter_;
}

void KeyPath::RestorePosition() {
  stack_.assign(saved_.stack.begin(), saved_.stack.end());
  pos_ = saved_.pos;
  idx_ = saved_.idx;
  entry_offset_ = saved_.entry_offset;
  place_ = saved_.place;
  view_ = saved_.view;
  seen_counter_ = saved_.seen_counter;
}

void KeyPath::Pop() {
  if (stack_.empty()) Raise(qvtdb::kOpIsPop, qvtdb::kMsgIsamStackError);
  pos_ = stack_.back().page;
  idx_ = stack_.back().index;
  stack_.pop_back();
}

// --- entries --------------------------------------------------------------------------

void KeyPath::CopyCurrentPage() {
  if (view_ == page_.data()) return;
  std::memcpy(page_.data(), view_, static_cast<std::size_t>(shape_.page_size));
  view_ = page_.data();
}

void KeyPath::RemoveFromPage() {
  assert(view_ == page_.data());  // the entry offset was measured on the copy being edited
  qvtdb::isam_page::RemoveAt(Layout(), page_.data(), entry_offset_);
}

void KeyPath::InsertIntoPage() {
  // Pages hold at most P - 16 bytes of entries, merged pages at most one and a half of
  // that: one more entry always fits into the two pages of the buffer.
  assert(Layout().page_head_size + Used() + WorkSize() <= static_cast<int>(page_.size()));
  assert(view_ == page_.data());  // the entry offset was measured on the copy being edited
  qvtdb::isam_page::InsertAt(Layout(), page_.data(), entry_offset_, work_.data(), WorkSize());
}

const char* KeyPath::PaddedKey(const unsigned char* entry, const DBKeyRequest& request) {
  return PaddedKey(entry, request.KeyLength(), request.ComparesWithinKeyLength());
}

const char* KeyPath::PaddedKey(const unsigned char* entry, int request_length, bool within) {
  if (const char* key = KeyInPlace(Layout(), entry, request_length, within)) return key;
  const int k = ifmt::EntryKeyLength(Layout(), entry);
  std::memcpy(padded_key_.data(), ifmt::EntryKey(Layout(), entry), static_cast<std::size_t>(k));
  const int end = std::max(k, request_length);
  std::memset(padded_key_.data() + k, 0, static_cast<std::size_t>(end - k + 1));
  return padded_key_.data();
}

void KeyPath::LoadWork(const DBKeyRequest& request) {
  const int k = shape_.fixed_key_length != 0 ? shape_.fixed_key_length : request.KeyLength();
  const int n = std::min(k, request.KeyLength());
  unsigned char* key = work_.data() + Layout().entry_head_size;
  std::memcpy(key, request.KeyBytes(), static_cast<std::size_t>(n));
  std::memset(key + n, 0, static_cast<std::size_t>(k - n + 1));
  ifmt::SetEntryHead(Layout(), work_.data(), k, 0, request.Position());
  // Every entry of a checked page of fixed keys has the path's key length, so whether the
  // request compares with the stored keys in place holds for the whole operation.
  work_within_key_ = request.ComparesWithinKeyLength();
  work_in_place_ = shape_.fixed_key_length != 0 && request.KeyLength() > 0 &&
                   shape_.fixed_key_length >= request.KeyLength() && work_within_key_;
  request.PrepareComparisons();
  work_lead_ = request.PreparedLead();
}

int KeyPath::CompareEntry(const DBKeyRequest& request) {
  // The operation loaded the work entry from this request (LoadWork) before it compares.
  const unsigned char* entry = Current();
  const std::int64_t theirs = ifmt::EntryRecord(Layout(), entry);
  const char* key = work_in_place_ ? reinterpret_cast<const char*>(ifmt::EntryKey(Layout(), entry))
                                   : PaddedKey(entry, request.KeyLength(), work_within_key_);
  entry_key_equal_ = false;
  // Most entries differ from the request in the lead word: no call through the request.
  // Where the word is the whole order, the one that equals the request's (the entry a
  // look-up finds) needs no call either: the positions decide, as ComparePrepared's do.
  bool key_equal = false;
  if (work_lead_.of != nullptr) {
    const std::uint64_t word = work_lead_.of(key + work_lead_.offset);
    if (const int lead = LeadOrder(word); lead != 0) return lead;
    key_equal = word != 0 && work_lead_.whole;
  }
  if (key_equal) {
    const std::int64_t wanted = request.Position();
    if (wanted != 0 && theirs != wanted) return theirs > wanted ? 1 : -1;
  } else {
    const int order = request.ComparePrepared(key, theirs);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  entry_key_equal_ = true;
  const std::int64_t mine = ifmt::EntryRecord(Layout(), work_.data());
  return theirs < mine ? -1 : (theirs > mine ? 1 : 0);
}

void KeyPath::GetEntry(DBKeyRequest& request) {
  const unsigned char* entry = Current();
  const int length = request.KeyLength();
  const int n = std::min(ifmt::EntryKeyLength(Layout(), entry), length);
  std::memcpy(request.KeyBytes(), ifmt::EntryKey(Layout(), entry), static_cast<std::size_t>(n));
  // Entries of a path of fixed keys are as long as its requests: mostly nothing to fill.
  if (length > n) std::memset(request.KeyBytes() + n, 0, static_cast<std::size_t>(length - n));
  request.SetPosition(ifmt::EntryRecord(Layout(), entry));
}
