// IsamIndex's set-up and locks: creating and opening the index, adding key paths, the
// path lock with the start record, and the error message. The start record holds one
// 14-byte descriptor per key path (entry count, change counter, root page, key length);
// path 1's change counter is also the index's, raised by every change on any path.
//
// A process learns that another one changed the index when the start record it reads
// under the lock differs from the one it left at its last unlock. (The whole record is
// compared, not only path 1's counter: a writer that raises only its own path's counter
// is noticed as well.)
#include "Dvdb51/engine/isam_index.h"

#include <cstring>
#include <exception>
#include <string>

#include "Dvdb51/engine/engine.h"
#include "Qvtcom/store/qvterror.h"

namespace ifmt = qvtdb::isam_format;

namespace dvdb51 {
namespace {

const ifmt::IndexLayout& StartRecordLayout() { return ifmt::kPreviousIndexLayout; }

constexpr int kDescriptorSize = 14;
// The largest entry: a key of 128 bytes and the 10-byte entry head.
constexpr int kMaxEntrySize = IsamIndex::kMaxKeyLength + 10;
// A page that overflows by one entry must split into two non-empty halves that fit.
constexpr int kMinPageSize = 3 * kMaxEntrySize + 8;

}  // namespace

int compare_key_prefix(const char* entry_key, const char* search_key, int search_length) {
  return std::strncmp(entry_key, search_key, static_cast<std::size_t>(search_length));
}

IsamIndex::IsamIndex() = default;

IsamIndex::~IsamIndex() { close(); }

void IsamIndex::setup(RecordFile* file, int page_size) {
  file_ = file;
  index_path_ = file->path();
  page_size_ = page_size;
  start_record_.assign(static_cast<std::size_t>(page_size), 0);
  start_at_unlock_ = start_record_;
  page_.assign(static_cast<std::size_t>(2 * page_size + kMaxEntrySize), 0);
  key_buffer_.assign(static_cast<std::size_t>(kMaxEntrySize + 1), 0);
  current_key_.clear();
  compares_.clear();
  path_number_ = 0;
  compare_ = nullptr;
  stack_.clear();
  clear_current();
  lock_depth_ = 0;
}

void IsamIndex::check_page_size(const char* operation, int page_size) const {
  if (page_size < kMinPageSize ||
      RecordFile::slot_size_for(page_size) > RecordFile::kMaxRecordLength)
    isam_error(operation, "Falsche Seitengröße");
}

void IsamIndex::IS_CREATE(const std::string& path, int page_size) {
  close();
  index_path_ = path;
  check_page_size("IS_CREATE", page_size);
  RecordFile* file = nullptr;
  try {
    RecordFile::LD_CREATE(path, page_size);
    file = RecordFile::open_shared(path, EngineFile::kShareDenyNone);
  } catch (const QVTError&) {
    file = nullptr;
  }
  if (file == nullptr) isam_error("IS_CREATE", "Dateianlage");
  setup(file, page_size);
  try {
    RecordFile::HeaderLockScope scope(*file_);
    const std::int64_t start = file_->LD_GETFREE();
    file_->set_isam_start(start);
    file_->set_key_path_count(0);
    file_->LD_WRITE(start, start_record_.data());
    scope.unlock();
  } catch (...) {
    close();
    throw;
  }
  path_count_ = 0;
}

int IsamIndex::IS_OPEN(const std::string& path, int share_mode, int page_size) {
  close();
  index_path_ = path;
  check_page_size("IS_OPEN", page_size);
  RecordFile* file = RecordFile::open_shared(path, share_mode);
  if (file == nullptr) return 1;
  const auto& header = file->header();
  const bool sound = file->record_length() == page_size && header.directory_position != 0 &&
                     header.directory_position % file->slot_size() == 0 &&
                     header.directory_position < header.end && header.path_count >= 0 &&
                     header.path_count * kDescriptorSize < page_size;
  if (!sound) {
    RecordFile::release_file(file);
    isam_error("IS_OPEN", "Dateieroeffnung");
  }
  setup(file, page_size);
  path_count_ = header.path_count;
  return 0;
}

void IsamIndex::close() {
  if (file_ == nullptr) return;
  if (lock_depth_ > 0) {  // abandoned: nothing of it raises
    lock_depth_ = 1;
    path_abandon();
  }
  RecordFile* file = file_;
  file_ = nullptr;
  RecordFile::release_file(file);
}

void IsamIndex::IS_SETCOMP(int n, KeyCompare compare) {
  if (n < 1) isam_error("IS_SETCOMP", "Schlüsselpfad existiert nicht");
  if (compares_.size() < static_cast<std::size_t>(n)) compares_.resize(static_cast<std::size_t>(n));
  compares_[static_cast<std::size_t>(n - 1)] = compare;
  if (n == path_number_) compare_ = compare;
}

void IsamIndex::IS_PATH(int n, int key_length, KeyCompare compare) {
  if (compare == nullptr) isam_error("IS_PATH", "Keine Vergleichfunktion");
  if (key_length < 0 || key_length > kMaxKeyLength) isam_error("IS_PATH", "Schlüssel zu lang");
  IS_PATHLOCK("IS_PATH");
  try {
    if (n != path_count_ + 1) isam_error("IS_PATH", "Schlüsselpfad existiert bereits");
    if (n * kDescriptorSize >= page_size_) isam_error("IS_PATH", "Zu viele Schlüsselpfade");
    path_count_ = n;
    file_->set_key_path_count(n);
    ifmt::DirectoryEntry entry;
    entry.key_length = key_length;
    ifmt::EncodeDirectoryEntry(StartRecordLayout(), entry, descriptor(n));
    unsigned char* first = descriptor(1);
    ifmt::PutField(first, StartRecordLayout().dir_change_counter,
                   ifmt::NextCounter(static_cast<std::int32_t>(
                       ifmt::GetField(first, StartRecordLayout().dir_change_counter))));
    IS_SETCOMP(n, compare);
  } catch (...) {
    path_abandon();
    throw;
  }
  path_unlock();
}

void IsamIndex::IS_PATHLOCK(const char* operation) {
  if (file_ == nullptr) isam_error(operation, "Datei nicht geöffnet");
  if (lock_depth_ > 0) {
    ++lock_depth_;
    return;
  }
  if (file_->header_lock() != kOk) isam_error(operation, "Record nicht gesperrt");
  lock_depth_ = 1;
  try {
    const auto& header = file_->header();
    if (header.path_count < 0 || header.path_count * kDescriptorSize >= page_size_)
      isam_error("IS_PATHLOCK", "ISAM-Startsatz defekt");
    path_count_ = header.path_count;
    if (file_->LD_READ(header.directory_position, start_record_.data()) != kOk)
      isam_error("IS_PATHLOCK", "ISAM-Startsatz wurde gelöscht!");
    counter_at_lock_ = index_counter();
  } catch (...) {
    lock_depth_ = 0;
    file_->header_abandon();
    throw;
  }
}

void IsamIndex::write_start_record() {
  file_->LD_WRITE(file_->header().directory_position, start_record_.data());
}

void IsamIndex::path_unlock() {
  if (lock_depth_ == 0) return;
  if (--lock_depth_ > 0) return;
  try {
    if (index_counter() != counter_at_lock_) write_start_record();
  } catch (...) {
    file_->header_abandon();
    throw;
  }
  start_at_unlock_ = start_record_;
  file_->header_unlock();
}

void IsamIndex::path_abandon() {
  if (lock_depth_ == 0) return;
  if (--lock_depth_ > 0) return;
  // What the failed operation changed already stays described: its pages may be written.
  try {
    if (index_counter() != counter_at_lock_) write_start_record();
  } catch (const std::exception&) {
    // The error that ended the operation is the one its caller gets.
  }
  start_at_unlock_.clear();  // the next lock takes the index as changed
  file_->header_abandon();
}

bool IsamIndex::select_path(const char* operation, int n) {
  if (n < 1) isam_error(operation, "Schlüsselpfad existiert nicht");
  if (compares_.size() < static_cast<std::size_t>(n) ||
      compares_[static_cast<std::size_t>(n - 1)] == nullptr)
    isam_error(operation, "Keine Vergleichfunktion");
  IS_PATHLOCK(operation);
  try {
    if (n > path_count_) isam_error(operation, "Schlüsselpfad existiert nicht");
    if (n != path_number_) {
      path_number_ = n;
      stack_.clear();
      clear_current();
    }
    compare_ = compares_[static_cast<std::size_t>(n - 1)];
    key_length_ =
        static_cast<int>(ifmt::GetField(descriptor(n), StartRecordLayout().dir_key_length));
    if (key_length_ < 0 || key_length_ > kMaxKeyLength)
      isam_error(operation, "ISAM-Startsatz defekt");
  } catch (...) {
    path_abandon();
    throw;
  }
  return start_record_ != start_at_unlock_;
}

unsigned char* IsamIndex::descriptor(int n) {
  return start_record_.data() + static_cast<std::ptrdiff_t>(n - 1) * kDescriptorSize;
}

const unsigned char* IsamIndex::descriptor(int n) const {
  return start_record_.data() + static_cast<std::ptrdiff_t>(n - 1) * kDescriptorSize;
}

ifmt::DirectoryEntry IsamIndex::path_descriptor(int n) const {
  return ifmt::DecodeDirectoryEntry(StartRecordLayout(), descriptor(n));
}

std::int64_t IsamIndex::root() const {
  return ifmt::GetField(descriptor(path_number_), StartRecordLayout().dir_root);
}

void IsamIndex::set_root(std::int64_t page) {
  ifmt::PutField(descriptor(path_number_), StartRecordLayout().dir_root, page);
}

std::int32_t IsamIndex::index_counter() const {
  return static_cast<std::int32_t>(
      ifmt::GetField(descriptor(1), StartRecordLayout().dir_change_counter));
}

void IsamIndex::count_change(int entries_delta) {
  unsigned char* own = descriptor(path_number_);
  ifmt::PutField(own, StartRecordLayout().dir_entry_count,
                 ifmt::GetField(own, StartRecordLayout().dir_entry_count) + entries_delta);
  const auto raise = [](unsigned char* desc) {
    const auto counter =
        static_cast<std::int32_t>(ifmt::GetField(desc, StartRecordLayout().dir_change_counter));
    ifmt::PutField(desc, StartRecordLayout().dir_change_counter, ifmt::NextCounter(counter));
  };
  raise(own);
  if (path_number_ != 1) raise(descriptor(1));
}

void IsamIndex::isam_error(const char* operation, const char* utf8) const {
  const std::string text = engine_text(utf8);
  std::string message = engine_text("\nISAM-Datei : ");
  message += index_path_;
  message += engine_text(" , Schlüsselpfad : ");
  message += std::to_string(path_number_);
  message += "\n";
  message += std::string(operation).substr(0, 15);
  message += " : ";
  message += text.substr(0, 60);
  message += "\n";
  report_message(message);
}

}  // namespace dvdb51
