// RecordFile's life and header: creation, opening and sharing by path, the header lock
// and the header's checks. The header is read at every outermost header lock (other
// processes change it between our locks) and written at its end when it changed.
//
// The previous generation reopened a file whose end had moved at the end of the header
// lock (a need of its system); here that would close the open file and give up every
// record lock held through it, so the handle stays open.
#include "Dvdb51/engine/record_file.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "Dvdb51/engine/engine.h"
#include "platform/base/clock.h"

namespace fmt = qvtdb::lfile_format;

namespace dvdb51 {
namespace {

// Record files open in this process, found by path.
std::vector<std::unique_ptr<RecordFile>>& OpenRecordFiles() {
  static std::vector<std::unique_ptr<RecordFile>> files;
  return files;
}

// The pause after a refused header lock: short at first, for the brief locks of
// another process's operation, then longer, so that a long wait costs no processor time.
std::uint32_t LockPauseMilliseconds(int attempt) {
  return static_cast<std::uint32_t>(std::min(1 << std::min(attempt - 1, 6), 50));
}

}  // namespace

int RecordFile::slot_size_for(int record_length) {
  return fmt::SlotSizeFor(fmt::kPreviousLayout, record_length);
}

void RecordFile::fail(int operation, int code) const { report_error(this, operation, code); }

bool RecordFile::is_slot(std::int64_t position, std::int64_t end) const {
  return position >= slot_size_ && position % slot_size_ == 0 && position < end;
}

int RecordFile::LD_CREATE(const std::string& path, int record_length) {
  // The header keeps the slot size in 16 bits.
  if (record_length < 1 || slot_size_for(record_length) > kMaxRecordLength)
    report_error(path, kOpCreate, kWrongRecordLength);
  platform::File created;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  if (!created.Open(path, options).ok()) report_error(path, kOpCreate, kCannotCreate);
  (void)created.Close();

  std::unique_ptr<RecordFile> file(new RecordFile);
  if (file->register_file(path, kShareDenyNone) != kOk)
    report_error(path, kOpCreate, kCannotCreate);
  const int slot_size = slot_size_for(record_length);
  std::vector<unsigned char> head(static_cast<std::size_t>(slot_size), 0);
  std::memcpy(head.data(), fmt::kBanner1992.data(), fmt::kBanner1992.size());
  fmt::Header header;
  header.slot_size = slot_size;
  header.record_length = record_length;
  header.end = slot_size;
  fmt::EncodeHeader(fmt::kPreviousLayout, header, head.data() + fmt::kHeaderOffset);
  if (file->write(0, head.data(), slot_size) != kOk) report_error(path, kOpCreate, kWriteFailed);
  return kOk;
}

RecordFile* RecordFile::open_shared(const std::string& path, int share_mode) {
  auto& files = OpenRecordFiles();
  for (const auto& file : files) {
    if (file->path() != path) continue;
    if (file->share_mode() != share_mode) file->fail(kOpOpen, kShareModesDiffer);
    ++file->use_count_;
    return file.get();
  }
  std::unique_ptr<RecordFile> file(new RecordFile);
  if (file->LD_OPEN(path, share_mode) != kOk) return nullptr;
  files.push_back(std::move(file));
  return files.back().get();
}

int RecordFile::LD_OPEN(const std::string& path, int share_mode) {
  if (register_file(path, share_mode) != kOk) return kOpenFailed;
  if (const int problem = read_header(); problem != kOk) fail(kOpOpen, problem);
  use_count_ = 1;
  return kOk;
}

void RecordFile::release_file(RecordFile* file) {
  if (file == nullptr || --file->use_count_ > 0) return;
  auto& files = OpenRecordFiles();
  const auto found = std::find_if(files.begin(), files.end(),
                                  [&](const auto& listed) { return listed.get() == file; });
  if (found != files.end()) files.erase(found);  // closes, releasing the locks
}

int RecordFile::header_problem(const fmt::Header& header, std::int64_t file_size) const {
  if (header.record_length < 1 || header.record_length > kMaxRecordLength ||
      header.slot_size != slot_size_for(header.record_length))
    return kWrongRecordLength;
  const std::int64_t slot_size = header.slot_size;
  if (header.end < slot_size || header.end % slot_size != 0 || header.end > file_size)
    return kDirectoryDamaged;
  if (header.free_head != 0 && (header.free_head < slot_size || header.free_head % slot_size != 0 ||
                                header.free_head >= header.end))
    return kFreeRecords;
  return kOk;
}

int RecordFile::read_header() {
  unsigned char bytes[fmt::kOldHeaderSize];
  if (const int read_result = read(fmt::kHeaderOffset, bytes, fmt::kOldHeaderSize);
      read_result != kOk)
    return read_result == kReadFailed ? kNoEngineFile : read_result;
  std::int64_t file_size = 0;
  if (const int sized = size(&file_size); sized != kOk) return sized;
  const fmt::Header header = fmt::DecodeHeader(fmt::kPreviousLayout, bytes);
  if (const int problem = header_problem(header, file_size); problem != kOk) return problem;
  header_ = header;
  header_changed_ = false;
  if (record_length_ != header.record_length) {
    record_length_ = header.record_length;
    slot_size_ = header.slot_size;
    slot_.assign(static_cast<std::size_t>(slot_size_), 0);
  }
  return kOk;
}

int RecordFile::write_header() {
  unsigned char bytes[fmt::kOldHeaderSize];
  fmt::EncodeHeader(fmt::kPreviousLayout, header_, bytes);
  return write(fmt::kHeaderOffset, bytes, fmt::kOldHeaderSize);
}

int RecordFile::LD_LOCK() {
  for (int attempt = 1;; ++attempt) {
    const int result = lock_record(0, this);
    if (result == kOk) return kOk;
    if (result != kLockedByOther) fail(kOpLock, result);
    platform::SleepMilliseconds(LockPauseMilliseconds(attempt));
    if (const LockWaitCallback wait = engine_settings().on_lock_wait; wait != nullptr) {
      if (const int answer = wait(attempt, path().c_str()); answer != 0) return answer;
    }
  }
}

int RecordFile::LD_UNLOCK() {
  const int result = unlock_record(0, this);
  if (result != kOk) fail(kOpUnlock, result);
  return kOk;
}

int RecordFile::LD_GETINDEX() {
  if (const int locked = LD_LOCK(); locked != kOk) return locked;
  if (const int problem = read_header(); problem != kOk) {
    (void)unlock_record(0, this);
    fail(kOpGetIndex, problem);
  }
  return kOk;
}

int RecordFile::LD_WRITEINDEX() {
  if (header_changed_) {
    if (const int written = write_header(); written != kOk) {
      (void)unlock_record(0, this);
      fail(kOpWriteIndex, written);
    }
    header_changed_ = false;
  }
  return LD_UNLOCK();
}

int RecordFile::header_lock() {
  if (header_depth_ == 0) {
    if (const int locked = LD_GETINDEX(); locked != kOk) return locked;
  }
  ++header_depth_;
  return kOk;
}

void RecordFile::header_unlock() {
  if (header_depth_ == 0) return;
  if (--header_depth_ > 0) return;
  (void)LD_WRITEINDEX();
}

void RecordFile::header_abandon() {
  if (header_depth_ == 0) return;
  if (--header_depth_ > 0) return;
  try {
    (void)LD_WRITEINDEX();
  } catch (const std::exception&) {
    // The error that ended the operation is the one its caller gets; LD_WRITEINDEX has
    // released the lock either way.
  }
}

RecordFile::HeaderLockScope::HeaderLockScope(RecordFile& file) : file_(file) {
  if (file_.header_lock() != kOk) file_.fail(kOpLock, kNotLocked);
}

RecordFile::HeaderLockScope::~HeaderLockScope() {
  if (held_) file_.header_abandon();
}

void RecordFile::HeaderLockScope::unlock() {
  held_ = false;
  file_.header_unlock();
}

void RecordFile::set_isam_start(std::int64_t position) {
  header_.directory_position = position;
  header_changed_ = true;
}

void RecordFile::set_key_path_count(int count) {
  header_.path_count = count;
  header_changed_ = true;
}

}  // namespace dvdb51
