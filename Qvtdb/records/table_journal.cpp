// The table journal (see the header; byte layout in docs/table_journal.md).
//
// Order of writes in a journal transaction, which is all a killed process needs: the
// process's writes reach the kernel's page cache in program order and every process reads
// through that cache, so no sync is needed unless durable writes are set.
//   1. the earlier bytes of the part of a region that a write changes are written into the
//      journal (with the journal's header in the first write of the transaction) before
//      the region itself is overwritten; a later write of the region that changes more of
//      it journals the larger part again;
//   2. when the last lock is to be released, the journal's header is zeroed, then the locks
//      go. A journal whose header is valid is thus an unfinished transaction of a process
//      that holds the locks now or died holding them.
// Rolling back: the records are read in order until the first one that is cut off or whose
// check does not match (records of earlier transactions carry other numbers), written back
// in reverse order (the earliest image of a region wins), then the header is zeroed. Bytes
// journaled whose overwrite never happened are written back unchanged. A rollback that is
// itself cut off is done again by the next process.
//
// Regions behind a file's end as the transaction found it need no record: restoring the
// header's end hands them out again, and nothing reads them before that. Bytes a write
// leaves as they were need none either: of a page, a directory or a header, a write
// changes a part, often a small one.
//
// With durable writes (qvtdb::DurableWrites) the journal is synced before the bytes it
// covers are overwritten, and the files are synced before the journal's header is zeroed.
//
// The journal is read and written through a shared mapping, like the table's files: a copy
// into it is in the page cache at once, in program order with the copies into the files,
// which is the order above. It grows ahead in steps (zeros, which end the record list as a
// cut-off record does), so that a transaction's records land inside the mapping.
#include "Qvtdb/records/table_journal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <random>
#include <utility>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/records/lfile.h"
#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"

namespace qvtdb {
namespace {

namespace fmt = lfile_format;

// The header's mark of an unfinished change: "QVTJRNL" and the version of the records'
// check, '2' as written now; '1' is still rolled back, from a journal that an older
// program left behind.
constexpr char kJournalMagic[8] = {'Q', 'V', 'T', 'J', 'R', 'N', 'L', '2'};
constexpr std::size_t kJournalMagicStem = 7;

// The version of a header that marks an unfinished change, else 0. '3' is the change of
// a table within a store of several tables: its records are checked as version 2's, and
// its first record names the store's commit record (kUnitRecord).
int JournalVersion(const unsigned char* header) {
  if (std::memcmp(header, kJournalMagic, kJournalMagicStem) != 0) return 0;
  switch (header[kJournalMagicStem]) {
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    default: return 0;
  }
}
constexpr unsigned char kUnitVersion = '3';
// The file number of the record that names the store's commit record (its path as bytes).
constexpr std::int32_t kUnitRecord = 3;
// Where a version-3 header holds the number of its store.
constexpr int kUnitAt = 24;
// The commit record of a store: this mark and the store's number.
constexpr char kUnitMagic[8] = {'Q', 'V', 'T', 'U', 'N', 'I', 'T', '1'};
constexpr int kJournalHeaderSize = 32;
constexpr int kJournalRecordHeadSize = 24;
// A region is at most one slot; anything larger in a record is damage.
constexpr int kJournalLargestRegion = 1 << 24;
// The journal grows ahead to at least this, and then by doubling.
constexpr std::int64_t kJournalGrowth = 64 * 1024;

// A little-endian 64-bit word at any address, as one load: the check and the comparisons
// below pass every journaled byte through it, and the byte-wise helper of byte_order.h is
// several times slower there.
std::uint64_t JournalWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// Version 1: FNV-1a over 64-bit little-endian words (the transaction number, the first 16
// bytes of the record head, the bytes zero-padded to whole words).
std::uint64_t JournalCheckV1(std::uint64_t transaction, const unsigned char* head,
                             const unsigned char* bytes, int n) {
  std::uint64_t hash = kFnvBasis;
  hash = (hash ^ transaction) * kFnvPrime;
  hash = (hash ^ JournalWord(head)) * kFnvPrime;
  hash = (hash ^ JournalWord(head + 8)) * kFnvPrime;
  int i = 0;
  for (; i + 8 <= n; i += 8) hash = (hash ^ JournalWord(bytes + i)) * kFnvPrime;
  if (i < n) {
    unsigned char tail[8] = {};
    std::memcpy(tail, bytes + i, static_cast<std::size_t>(n - i));
    hash = (hash ^ JournalWord(tail)) * kFnvPrime;
  }
  return hash;
}

// Version 2: the same words in four FNV-1a lanes, word k into lane k mod 4, then FNV-1a
// over the four lane values. One lane waits for a multiplication at every word; four
// independent ones let the processor overlap them, which made the check about a quarter
// of its time, and the check runs over every journaled byte.
std::uint64_t JournalCheckV2(std::uint64_t transaction, const unsigned char* head,
                             const unsigned char* bytes, int n) {
  std::uint64_t lane[4] = {kFnvBasis, kFnvBasis, kFnvBasis, kFnvBasis};
  std::size_t k = 0;  // number of the next word
  const auto take = [&](std::uint64_t word) {
    lane[k % 4] = (lane[k % 4] ^ word) * kFnvPrime;
    ++k;
  };
  take(transaction);
  take(JournalWord(head));
  take(JournalWord(head + 8));
  int i = 0;
  if (i + 8 <= n) {
    take(JournalWord(bytes));  // word 3: the next word starts lane 0 again
    i += 8;
  }
  if (k % 4 == 0) {
    std::uint64_t l0 = lane[0], l1 = lane[1], l2 = lane[2], l3 = lane[3];
    for (; i + 32 <= n; i += 32) {
      l0 = (l0 ^ JournalWord(bytes + i)) * kFnvPrime;
      l1 = (l1 ^ JournalWord(bytes + i + 8)) * kFnvPrime;
      l2 = (l2 ^ JournalWord(bytes + i + 16)) * kFnvPrime;
      l3 = (l3 ^ JournalWord(bytes + i + 24)) * kFnvPrime;
    }
    lane[0] = l0, lane[1] = l1, lane[2] = l2, lane[3] = l3;
  }
  for (; i + 8 <= n; i += 8) take(JournalWord(bytes + i));
  if (i < n) {
    unsigned char tail[8] = {};
    std::memcpy(tail, bytes + i, static_cast<std::size_t>(n - i));
    take(JournalWord(tail));
  }
  std::uint64_t hash = kFnvBasis;
  for (std::uint64_t value : lane) hash = (hash ^ value) * kFnvPrime;
  return hash;
}

std::uint64_t JournalCheck(int version, std::uint64_t transaction, const unsigned char* head,
                           const unsigned char* bytes, int n) {
  return version == 1 ? JournalCheckV1(transaction, head, bytes, n)
                      : JournalCheckV2(transaction, head, bytes, n);
}

// Whether n bytes at a and b are equal: the library's vectorised comparison, kept a call
// (no inlining, no constant size propagated into it) so that the compiler does not expand
// it into a word-by-word sequence.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
bool JournalBytesEqual(const unsigned char* a, const unsigned char* b,
                                      std::size_t n) {
  return std::memcmp(a, b, n) == 0;
}

// The first and one behind the last byte in which a and b differ; {n, n} when none does.
// Equal runs are skipped a block at a time, then narrowed word by word: most of a page or
// directory slot is equal before and after a change.
constexpr int kJournalCompareBlock = 256;

std::pair<int, int> JournalChangedPart(const unsigned char* a, const unsigned char* b, int n) {
  int low = 0;
  while (low + kJournalCompareBlock <= n && JournalBytesEqual(a + low, b + low, kJournalCompareBlock))
    low += kJournalCompareBlock;
  while (low + 8 <= n && std::memcmp(a + low, b + low, 8) == 0) low += 8;
  while (low < n && a[low] == b[low]) ++low;
  if (low == n) return {n, n};
  int high = n;
  while (high - kJournalCompareBlock >= low &&
         JournalBytesEqual(a + high - kJournalCompareBlock, b + high - kJournalCompareBlock,
                           kJournalCompareBlock))
    high -= kJournalCompareBlock;
  while (high - 8 >= low && std::memcmp(a + high - 8, b + high - 8, 8) == 0) high -= 8;
  while (a[high - 1] == b[high - 1]) --high;
  return {low, high};
}

std::uint64_t FirstTransactionNumber() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

SString TableJournal::PathFor(const SString& base) { return base + SString(".JNL"); }

SString TableJournal::FolderOf(const SString& path) {
  std::string native;
  if (!platform::NativePath(path.View(), &native).ok()) native = std::string(path.View());
  const std::size_t slash = native.find_last_of("/\\");
  return slash == std::string::npos ? SString() : SString(native.substr(0, slash + 1).c_str());
}

std::unique_ptr<TableJournal> TableJournal::Open(const SString& path, LFile* records,
                                                 LFile* index) {
  if (records == nullptr || records->Handle().IsReadOnly() ||
      (index != nullptr && index->Handle().IsReadOnly()))
    return nullptr;
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  if (!file.Open(path.GetData(), options).ok()) return nullptr;
  platform::FileView view;
  // A view of a file shorter than the view must not be read: the header's bytes first.
  if (file.Reserve(kJournalHeaderSize).ok())
    (void)platform::FileView::Map(file, kJournalHeaderSize, &view);
  std::unique_ptr<TableJournal> journal(new TableJournal(std::move(file), path, records, index));
  journal->header_view_ = std::move(view);
  return journal;
}

TableJournal::TableJournal(platform::File journal, SString path, LFile* records, LFile* index)
    : journal_(std::move(journal)), path_(std::move(path)), transaction_(FirstTransactionNumber()) {
  files_[kRecords] = records;
  files_[kIndex] = index;
  if (index != nullptr) index_handle_ = &index->Handle();
  for (LFile* file : files_)
    if (file != nullptr) file->AttachJournal(this);
}

TableJournal::~TableJournal() {
  for (LFile* file : files_)
    if (file != nullptr) file->AttachJournal(nullptr);
  mapping_.Reset();
  (void)journal_.Close();
}

platform::FileStatus TableJournal::ReadJournal(std::int64_t at, void* dst, std::size_t n,
                                               std::size_t* got) {
  if (mapping_.Read(journal_, at, dst, n)) {
    *got = n;
    return platform::FileStatus::Ok();
  }
  return journal_.ReadAt(at, dst, n, got);
}

platform::FileStatus TableJournal::WriteJournal(std::int64_t at, const void* src, std::size_t n) {
  const std::int64_t end = at + static_cast<std::int64_t>(n);
  if (end > mapping_.writable_size()) {
    std::int64_t size = std::max(kJournalGrowth, 2 * mapping_.writable_size());
    while (size < end) size *= 2;
    (void)mapping_.Grow(journal_, size);  // where it cannot, the write below is a call
  }
  if (mapping_.Write(journal_, at, src, n)) return platform::FileStatus::Ok();
  return journal_.WriteAt(at, src, n);
}

int TableJournal::Which(const FileHandle& file) const {
  return &file == index_handle_ ? kIndex : kRecords;
}

int TableJournal::LockFile(int which) {
  LFile& file = *files_[which];
  const int result = file.Lock(0, &file.OwnLockOwner());
  if (result == 0) held_[which] = true;
  return result;
}

void TableJournal::UnlockFile(int which) {
  if (!held_[which]) return;
  LFile& file = *files_[which];
  (void)file.Handle().FUnlock(0, &file.OwnLockOwner());
  held_[which] = false;
}

void TableJournal::ReleaseAll() {
  // The index file's lock first: the reverse of the order in which they are taken.
  UnlockFile(kIndex);
  UnlockFile(kRecords);
}

int TableJournal::Enter(LFile& file) {
  const int which = Which(file.Handle());
  // A held transaction goes on where its table's own transaction ended: its locks and the
  // records already journaled stay, and it still ends with FinishHeld or RollBackHeld.
  if (depth_ == 0 && !hold_) {
    if (const int result = Begin(which); result != 0) return result;
  } else if (!held_[which]) {
    if (which == kRecords) {
      // The index file's lock is held: waiting for the record file's could deadlock with a
      // writer that holds it and waits for the index file's, so it is only tried.
      LFile& records = *files_[kRecords];
      if (records.Handle().FLock(0, &records.OwnLockOwner()) != 0) return 1;
      held_[kRecords] = true;
    } else if (const int result = LockFile(which); result != 0) {
      return result;
    }
  }
  assert(held_[which]);  // every level holds the lock of the file it entered by
  ++depth_;
  return 0;
}

bool TableJournal::Leave(LFile& /*file*/) {
  if (depth_ == 0) return true;
  if (--depth_ > 0) return true;
  if (hold_) return true;  // FinishHeld or RollBackHeld ends it
  const bool finished = !started_ || MarkFinished();
  started_ = false;
  ReleaseAll();
  return finished;
}

int TableJournal::Begin(int which) {
  assert(depth_ == 0 && !hold_);  // a new change starts outside every level and every store's hold
  if (const int result = LockFile(which); result != 0) return result;
  try {
    if (IsHot()) {
      if (which == kIndex) {
        // Rolling back needs both locks, and the record file's comes first.
        UnlockFile(kIndex);
        if (const int result = LockFile(kRecords); result != 0) return result;
        if (const int result = LockFile(kIndex); result != 0) {
          UnlockFile(kRecords);
          return result;
        }
        if (IsHot()) RollBack();
        UnlockFile(kRecords);
      } else {
        if (files_[kIndex] != nullptr) {
          if (const int result = LockFile(kIndex); result != 0) {
            UnlockFile(kRecords);
            return result;
          }
        }
        RollBack();
        UnlockFile(kIndex);
      }
    }
  } catch (...) {
    ReleaseAll();
    throw;
  }
  ++transaction_;
  region_count_ = 0;
  if (!region_index_.empty()) region_index_.clear();
  likely_pending_.clear();
  begin_end_[kRecords] = begin_end_[kIndex] = -1;
  write_offset_ = kJournalHeaderSize;
  started_ = false;
  return 0;
}

void TableJournal::JoinUnit(std::uint64_t unit, const SString& unitFile) {
  unit_ = unit;
  unit_file_ = unitFile;
}

void TableJournal::EndHold() {
  started_ = false;
  hold_ = false;
  unit_ = 0;
  ReleaseAll();
}

bool TableJournal::FinishHeld() {
  assert(hold_);  // only a journal its store holds is finished by the store
  if (depth_ > 0) return false;  // the tables' own transaction has not ended
  const bool finished = !started_ || MarkFinished();
  EndHold();
  return finished;
}

void TableJournal::RollBackHeld() {
  assert(hold_);  // only a journal its store holds is taken back by the store
  if (depth_ > 0) return;
  try {
    if (started_) RollBack(true);
  } catch (...) {
    EndHold();  // the journal stays unfinished: the next taker of the locks rolls it back
    throw;
  }
  EndHold();
}

bool TableJournal::UnitCommitted(const unsigned char* header, const std::vector<unsigned char>& unitFile) const {
  // A name without a folder lies beside the journal.
  std::string path(unitFile.begin(), unitFile.end());
  if (path.find_first_of("/\\") == std::string::npos) path = std::string(FolderOf(path_).View()) + path;
  platform::File file;
  if (!file.Open(path.c_str(), platform::OpenOptions{}).ok()) return false;
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  const bool read = file.ReadAt(0, bytes, sizeof bytes, &got).ok() && got == sizeof bytes;
  (void)file.Close();
  return read && std::memcmp(bytes, kUnitMagic, sizeof kUnitMagic) == 0 &&
         qvtcom::GetU64(bytes + 8) == qvtcom::GetU64(header + kUnitAt);
}

void TableJournal::Settle() {
  if (depth_ > 0 || hold_) return;
  if (Begin(kRecords) != 0) return;
  ReleaseAll();
}

bool TableJournal::HeaderMayBeUnfinished() const {
  return !header_view_.mapped() || header_view_.Lost() ||
         JournalVersion(header_view_.data()) != 0;
}

bool TableJournal::IsHot() {
  // A view that lost its page (the journal was cut short) shows zeros: the file decides.
  if (header_view_.mapped() && !header_view_.Lost())
    return JournalVersion(header_view_.data()) != 0;
  unsigned char header[kJournalHeaderSize] = {};
  std::size_t got = 0;
  const platform::FileStatus status = ReadJournal(0, header, sizeof header, &got);
  if (!status.ok()) Raise(status);
  return got == sizeof header && JournalVersion(header) != 0;
}

void TableJournal::RollBack(bool ownAbort) {
  unsigned char header[kJournalHeaderSize] = {};
  std::size_t got = 0;
  platform::FileStatus status = ReadJournal(0, header, sizeof header, &got);
  if (!status.ok()) Raise(status);
  const std::uint64_t transaction = qvtcom::GetU64(header + 8);
  const int version = JournalVersion(header);
  struct Image {
    int which;
    std::int64_t offset;
    std::vector<unsigned char> bytes;
  };
  std::vector<Image> images;
  // A region lies inside its file as the change found it; the part of a record behind the
  // file's end now was never there (a region read there reads as zeros) and is not
  // written back, which would lengthen the file or scatter bytes far behind its end.
  std::int64_t sizes[2] = {0, 0};
  for (int which : {kRecords, kIndex})
    if (files_[which] != nullptr) sizes[which] = files_[which]->Handle().FileSize();
  std::int64_t at = kJournalHeaderSize;
  for (;;) {
    unsigned char head[kJournalRecordHeadSize];
    status = ReadJournal(at, head, sizeof head, &got);
    if (!status.ok()) Raise(status);
    if (got < sizeof head) break;
    const std::int32_t file = qvtcom::GetI32(head);
    const std::int32_t n = qvtcom::GetI32(head + 4);
    const std::int64_t offset = qvtcom::GetI64(head + 8);
    const bool unitRecord = version == 3 && at == kJournalHeaderSize;
    if (unitRecord != (file == kUnitRecord)) break;
    if ((file != 1 && file != 2 && !unitRecord) || n <= 0 || n > kJournalLargestRegion || offset < 0) break;
    const int which = file == 1 ? kRecords : kIndex;
    if (!unitRecord && files_[which] == nullptr) break;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
    status = ReadJournal(at + kJournalRecordHeadSize, bytes.data(), bytes.size(), &got);
    if (!status.ok()) Raise(status);
    if (got < bytes.size()) break;
    if (version == 0 ||
        JournalCheck(version, transaction, head, bytes.data(), n) != qvtcom::GetU64(head + 16))
      break;
    at += kJournalRecordHeadSize + n;
    if (unitRecord) {
      // The change of a store whose commit record was written is complete in every table
      // of the store: it stays.
      if (!ownAbort && UnitCommitted(header, bytes)) {
        images.clear();
        break;
      }
      continue;
    }
    images.push_back({which, offset, std::move(bytes)});
  }
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    const std::int64_t inside = sizes[image->which] - image->offset;
    if (inside <= 0) continue;
    const auto n = static_cast<int>(std::min<std::int64_t>(inside, static_cast<std::int64_t>(image->bytes.size())));
    files_[image->which]->Handle().FRestore(image->bytes.data(), n, image->offset);
  }
  if (DurableWrites()) {
    for (LFile* file : files_)
      if (file != nullptr) (void)file->Handle().SyncNow();
  }
  for (LFile* file : files_)
    if (file != nullptr) file->ForgetCachedState();
  const unsigned char zeros[sizeof kJournalMagic] = {};
  status = WriteJournal(0, zeros, sizeof zeros);
  if (!status.ok()) Raise(status);
  if (DurableWrites()) (void)journal_.Sync();
}

bool TableJournal::MarkFinished() {
  // Only the end of the outermost level finishes a change that has records.
  assert(depth_ == 0 && started_ && write_offset_ > kJournalHeaderSize);
  if (DurableWrites()) {
    for (LFile* file : files_)
      if (file != nullptr && file->Handle().SyncNow() != 0) return false;
  }
  const unsigned char zeros[sizeof kJournalMagic] = {};
  if (!WriteJournal(0, zeros, sizeof zeros).ok()) return false;
  if (DurableWrites() && !journal_.Sync().ok()) return false;
  return true;
}

void TableJournal::NoteImage(LFile& file, std::int64_t offset, const unsigned char* bytes,
                             int n, int likelyLow, int likelyHigh) {
  if (depth_ == 0 || n <= 0) return;
  const int which = Which(file.Handle());
  // Bytes behind the file's end as the transaction found it need no record (BeforeWrite).
  if (begin_end_[which] >= 0 && offset >= begin_end_[which]) return;
  if (FindRegion(which, offset, n) != nullptr) return;
  SetLikely(AddRegion(which, offset, bytes, n), likelyLow, likelyHigh);
}

void TableJournal::SetLikely(Region& region, int low, int high) {
  region.likely_low = std::clamp(low, 0, region.n);
  region.likely_high = std::clamp(high, region.likely_low, region.n);
  if (region.likely_low < region.likely_high)
    likely_pending_.push_back(static_cast<std::size_t>(&region - regions_.data()));
}

TableJournal::Region* TableJournal::FindRegion(int which, std::int64_t offset, int n) {
  if (region_count_ <= kWalkedRegions) {
    for (std::size_t i = 0; i < region_count_; ++i) {
      Region& region = regions_[i];
      if (region.offset == offset && region.file == which && region.n == n) return &region;
    }
    return nullptr;
  }
  const auto found = region_index_.find(RegionKey{which, offset, n});
  return found != region_index_.end() ? &regions_[found->second] : nullptr;
}

TableJournal::Region& TableJournal::AddRegion(int which, std::int64_t offset,
                                              const unsigned char* bytes, int n) {
  const LFile& file = *files_[which];
  if (bytes != nullptr && begin_end_[which] < 0 && offset == fmt::kHeaderOffset &&
      n == file.Layout().header_size)
    begin_end_[which] = fmt::DecodeHeader(file.Layout(), bytes).end;
  if (region_count_ == regions_.size()) regions_.emplace_back();
  const std::size_t index = region_count_++;
  if (region_count_ > kWalkedRegions) {
    if (region_index_.empty()) {
      // The walk ends here: the map takes the regions so far.
      for (std::size_t i = 0; i < index; ++i)
        region_index_.emplace(RegionKey{regions_[i].file, regions_[i].offset, regions_[i].n}, i);
    }
    region_index_.emplace(RegionKey{which, offset, n}, index);
  }
  Region& region = regions_[index];
  region.file = which;
  region.offset = offset;
  region.n = n;
  region.fetched = bytes != nullptr;
  if (bytes != nullptr) region.earlier.assign(bytes, bytes + n);
  region.low = region.high = 0;
  region.likely_low = region.likely_high = 0;
  return region;
}

void TableJournal::BeforeWrite(FileHandle& handle, std::int64_t position, const void* src, int n) {
  if (depth_ == 0) return;  // outside a transaction nothing can be undone
  const int which = Which(handle);
  LFile& file = *files_[which];
  if (begin_end_[which] < 0) {
    // The header as the transaction found it: nothing of this transaction changed it yet,
    // since changing it would have noted it.
    const int header_size = file.Layout().header_size;
    unsigned char header[fmt::kHeaderSize] = {};
    if (file.Handle().FRead(header, header_size, fmt::kHeaderOffset) == header_size &&
        FindRegion(which, fmt::kHeaderOffset, header_size) == nullptr)
      SetLikely(AddRegion(which, fmt::kHeaderOffset, header, header_size), 0, header_size);
  }
  if (begin_end_[which] >= 0 && position >= begin_end_[which]) return;
  Region* region = FindRegion(which, position, n);
  if (region == nullptr) region = &AddRegion(which, position, nullptr, n);
  // A region wholly in the journal takes any write as it is.
  if (region->low == 0 && region->high == region->n) return;
  // A region without a likely part needs its earlier bytes for this write alone (its copy
  // is released below), and the file holds them until the write: they are taken in place
  // from the file's mapping, where it shows them, instead of a copy (an index page's two
  // kilobytes, at its first change in the cache or here). Nothing touches the file between
  // here and the write. Nor can another writer be inside the bytes: they are the ones
  // this process overwrites under its locks.
  const unsigned char* in_file = nullptr;
  if (!region->fetched && region->likely_low >= region->likely_high)
    in_file = handle.MappedBytes(position, n);
  if (in_file == nullptr && !region->fetched) Fetch(*region);
  // Only the bytes this write changes need their earlier state kept.
  auto [low, high] = JournalChangedPart(static_cast<const unsigned char*>(src),
                                        in_file != nullptr ? in_file : region->earlier.data(), n);
  if (low == n) return;
  if (region->low < region->high) {
    if (low >= region->low && high <= region->high) return;
    // Written again beyond its journaled part (an index page that left the cache in a long
    // transaction and was changed again): the whole region goes into the journal, so that
    // it needs no further record however often it comes back.
    low = 0;
    high = n;
  }
  if (in_file != nullptr && handle.MappedBytesLost()) {
    // The file was cut short behind the mapping, whose lost pages showed zeros: the read
    // reports it, as it did before any bytes were taken in place.
    in_file = nullptr;
    Fetch(*region);
    low = 0;
    high = n;
  }
  Journal(*region, low, high, in_file);
  // Every byte the write changes has its earlier state in the journal before the write.
  assert(started_ && region->low <= low && region->high >= high);
  // The journal holds all of the region's earlier bytes now: their copy is not needed again.
  // Nor is it for a page or record written once in part: the bytes outside the journaled
  // part are still the earlier ones in the file, where a later write fetches them; the
  // journaled part it then fetches newer, but the rollback puts each region's images back
  // from the last to the first, so the first image of a byte, the earlier one, wins. A
  // long transaction thus keeps no copy of the pages it wrote. (Regions with a likely part,
  // headers and the directory, are few and keep theirs.)
  if ((region->low == 0 && region->high == region->n) || region->likely_low >= region->likely_high)
    ReleaseEarlier(*region);
}

void TableJournal::ReleaseEarlier(Region& region) {
  if (static_cast<std::size_t>(&region - regions_.data()) < kWalkedRegions)
    region.earlier.clear();  // its buffer serves the next transactions
  else
    std::vector<unsigned char>().swap(region.earlier);
  region.fetched = false;
}

void TableJournal::Fetch(Region& region) {
  LFile& file = *files_[region.file];
  const unsigned char* cached =
      region.n == file.SlotSize() ? file.CachedSlot(region.offset) : nullptr;
  if (cached != nullptr) {
    region.earlier.assign(cached, cached + region.n);
  } else {
    // Bytes behind the file's end stay zero.
    region.earlier.assign(static_cast<std::size_t>(region.n), 0);
    (void)file.Handle().FRead(region.earlier.data(), region.n, region.offset);
  }
  region.fetched = true;
}

void TableJournal::Journal(Region& region, int low, int high, const unsigned char* inFile) {
  if (!held_[kRecords]) {
    // The journal is written only under the record file's lock.
    LFile& records = *files_[kRecords];
    if (records.Handle().FLock(0, &records.OwnLockOwner()) != 0)
      throw RecordFileError(files_[kIndex]->GetName().GetData(), kOpLdWrite, kMsgRecordNotLocked);
    held_[kRecords] = true;
  }
  auto covered = [](const Region& r) {
    return r.low < r.high && r.low <= r.likely_low && r.high >= r.likely_high;
  };
  // Every read comes before the first byte of the records: they are built in place in the
  // journal's mapping (below), and nothing may fail between their first byte and their
  // last. A read may move the region's file's mapping, where inFile lies.
  bool read = false;
  for (std::size_t i : likely_pending_) {
    Region& other = regions_[i];
    if (&other == &region || covered(other) || other.fetched) continue;
    Fetch(other);
    read = true;
  }
  if (read && inFile != nullptr) {
    inFile = files_[region.file]->Handle().MappedBytes(region.offset, region.n);
    if (inFile == nullptr) Fetch(region);
  }
  // The records go straight into the journal's mapping where it can take them, instead of
  // a buffer that is copied there: the same stores, in the same order before the write
  // they cover (RecordSpace falls back to the buffer where the mapping cannot grow).
  const std::int64_t at = started_ ? write_offset_ : 0;
  record_size_ = 0;
  record_at_ = at;
  in_place_ = mapping_.WritableBytesAt(at, 0);
  if (!started_) {
    unsigned char* header = RecordSpace(kJournalHeaderSize);
    std::memset(header, 0, kJournalHeaderSize);
    std::memcpy(header, kJournalMagic, sizeof kJournalMagic);
    qvtcom::PutU64(header + 8, transaction_);
    qvtcom::PutI32(header + 16, kJournalHeaderSize);
    if (unit_ != 0) {
      header[kJournalMagicStem] = kUnitVersion;
      qvtcom::PutU64(header + kUnitAt, unit_);
      const auto n = static_cast<int>(unit_file_.Len());
      unsigned char* head = RecordSpace(kJournalRecordHeadSize + static_cast<std::size_t>(n));
      qvtcom::PutI32(head, kUnitRecord);
      qvtcom::PutI32(head + 4, n);
      qvtcom::PutI64(head + 8, 0);
      std::memcpy(head + kJournalRecordHeadSize, unit_file_.GetData(), static_cast<std::size_t>(n));
      qvtcom::PutU64(head + 16, JournalCheckV2(transaction_, head, head + kJournalRecordHeadSize, n));
    }
  }
  // A region whose likely part is not in the journal yet takes it into this record: it
  // would otherwise follow as a record of its own with the next write.
  if (region.likely_low < region.likely_high) {
    low = std::min(low, region.likely_low);
    high = std::max(high, region.likely_high);
  }
  AppendRecord(region, low, high, inFile);
  region.low = low;
  region.high = high;
  for (std::size_t i : likely_pending_) {
    Region& other = regions_[i];
    if (&other == &region || covered(other)) continue;
    const int from = other.low < other.high ? std::min(other.low, other.likely_low) : other.likely_low;
    const int to = std::max(other.high, other.likely_high);
    AppendRecord(other, from, to, nullptr);
    other.low = from;
    other.high = to;
  }
  // A region's journaled part only grows: one that holds its likely part is done.
  std::erase_if(likely_pending_, [&](std::size_t i) { return covered(regions_[i]); });
  platform::FileStatus status = platform::FileStatus::Ok();
  if (std::exchange(in_place_, nullptr) != nullptr) {
    if (!mapping_.Stored(at, record_size_))
      status = platform::FileStatus(platform::FileCode::kIoError, 0,
                                    "the journal was cut short by another program");
  } else {
    status = WriteJournal(at, record_.data(), record_size_);
  }
  if (!status.ok()) Raise(status);
  started_ = true;
  write_offset_ = at + static_cast<std::int64_t>(record_size_);
  if (DurableWrites()) {
    status = journal_.Sync();
    if (!status.ok()) Raise(status);
  }
}

void TableJournal::AppendRecord(const Region& region, int low, int high,
                                const unsigned char* inFile) {
  // The record's bytes lie in the file (inFile) or in the region's earlier copy, fetched
  // before it is journaled.
  assert((inFile != nullptr ||
          (region.fetched && region.earlier.size() == static_cast<std::size_t>(region.n))) &&
         0 <= low && low <= high && high <= region.n);
  const unsigned char* earlier = inFile != nullptr ? inFile : region.earlier.data();
  const int n = high - low;
  unsigned char* head = RecordSpace(kJournalRecordHeadSize + static_cast<std::size_t>(n));
  qvtcom::PutI32(head, region.file == kRecords ? 1 : 2);
  qvtcom::PutI32(head + 4, n);
  qvtcom::PutI64(head + 8, region.offset + low);
  std::memcpy(head + kJournalRecordHeadSize, earlier + low, static_cast<std::size_t>(n));
  qvtcom::PutU64(head + 16, JournalCheckV2(transaction_, head, head + kJournalRecordHeadSize, n));
}

unsigned char* TableJournal::RecordSpace(std::size_t n) {
  const std::size_t end = record_size_ + n;
  if (in_place_ != nullptr) {
    if (record_at_ + static_cast<std::int64_t>(end) > mapping_.writable_size()) {
      // The journal grows ahead (which may move its mapping); the part built so far is
      // kept aside in the buffer, where the records go on if the mapping cannot take them.
      if (record_.size() < end) record_.resize(end);
      std::memcpy(record_.data(), in_place_, record_size_);
      std::int64_t size = std::max(kJournalGrowth, 2 * mapping_.writable_size());
      while (size < record_at_ + static_cast<std::int64_t>(end)) size *= 2;
      (void)mapping_.Grow(journal_, size);
      in_place_ = mapping_.WritableBytesAt(record_at_, end);
    }
    if (in_place_ != nullptr) {
      unsigned char* space = in_place_ + record_size_;
      record_size_ = end;
      return space;
    }
  }
  // The buffer only grows, and is not cleared: every byte handed out is written.
  if (record_.size() < record_size_ + n) record_.resize(record_size_ + n);
  unsigned char* space = record_.data() + record_size_;
  record_size_ += n;
  return space;
}

void TableJournal::Raise(const platform::FileStatus& status) const {
  throw QVTFileError(
      (path_ + SString(" : ") + SString(status.text().c_str())).GetData(), 0);
}

}  // namespace qvtdb
