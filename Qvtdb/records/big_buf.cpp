// BigBuf over memory chunks and a temporary record file. Lines live in memory as long
// as the process-wide budget allows, since a line in memory costs a copy where a record
// costs a trip through the record layer's cache, locks and page marks. The file is
// created by MakeTemp exclusively, so no other process can take or redirect the name,
// then opened without sharing in write-back cache mode; the header transaction opened by
// Construct is held until Close, so the header is written only once and record writes
// stay in the cache as long as it has room. It is created with the buffer even though
// most buffers never use it, so a folder it cannot be made in is reported at once and
// not at some later line. Once open, the file's name is removed: the buffer works through
// its open file, and a process that is killed leaves no file behind. The name may then be
// handed out again, so the buffer never deletes by it afterwards, and it opens its file
// on its own rather than through UseFile, which in the table server's process would give
// a later buffer of the same name this one's file. Lines are numbered from 1;
// lines_[n - 1] is line n's slot.
#include "Qvtdb/records/big_buf.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/records/lfile.h"
#include "platform/files/file_operations.h"

namespace {

constexpr int kBigBufShareExclusive = 16;
constexpr const char* kBigBufExtension = ".$BB";
constexpr const char* kBigBufUnwrittenLine = "Fehler : Lesen falscher Cache - Record";
// A chunk of memory slots holds a power of two of lines, at most this many bytes unless
// one line is longer.
constexpr std::size_t kBigBufChunkBytes = 64 * 1024;

std::atomic<std::size_t> bigBufMemoryBudget{32 * 1024 * 1024};
std::atomic<std::size_t> bigBufMemoryTaken{0};

// Takes bytes from the budget; false when they do not fit into what is left.
bool TakeBigBufMemory(std::size_t bytes) {
  std::size_t taken = bigBufMemoryTaken.load();
  do {
    if (taken + bytes > bigBufMemoryBudget.load() || taken + bytes < taken) return false;
  } while (!bigBufMemoryTaken.compare_exchange_weak(taken, taken + bytes));
  return true;
}

// The buffer's own record file, shared with nobody (see above); LClose ends it as it ends
// a file of UseFile.
LFile* OpenOwnFile(const char* name, int cacheBuffers) {
  std::unique_ptr<LFile> file(new LFile);
  file->LOpen(name, kBigBufShareExclusive, cacheBuffers, LFile::kWriteBack);
  file->TBLServUnlock();
  return file.release();
}

}  // namespace

std::size_t BigBuf::SetMemoryBudget(std::size_t bytes) { return bigBufMemoryBudget.exchange(bytes); }

BigBuf::BigBuf() = default;

BigBuf::BigBuf(void* buffer, int lineLength, int maximum, int cacheBuffers) {
  Construct(buffer, lineLength, maximum, cacheBuffers);
}

BigBuf::~BigBuf() {
  try {
    Close();
  } catch (const QVTError&) {
    // Only the temporary file's last slots were lost; Close deleted the file anyway.
  }
}

void BigBuf::Construct(void* buffer, int lineLength, int maximum, int cacheBuffers) {
  buffer_ = buffer;
  line_length_ = lineLength;
  maximum_ = std::max(maximum, 1);
  cache_buffers_ = cacheBuffers;
  lines_.assign(static_cast<std::size_t>(maximum_) + 2, 0);
  count_ = 0;
  const auto lineBytes = static_cast<std::size_t>(lineLength);
  chunk_shift_ = 0;
  while ((std::size_t{2} << chunk_shift_) * lineBytes <= kBigBufChunkBytes) ++chunk_shift_;
  chunk_bytes_ = (std::size_t{1} << chunk_shift_) * lineBytes;
  name_ = MakeTemp(kBigBufExtension);
  try {
    std::unique_ptr<LFile> creator(new LFile);
    creator->LCreate(name_.GetData(), lineLength, nullptr, 0);
  } catch (const QVTFileError&) {
    FileDelete(name_.GetData());
    throw QVTError(sformat("BIGBUF - Cannot create : %s", name_.GetData()).GetData());
  }
  LFile* file = nullptr;
  try {
    file = OpenOwnFile(name_.GetData(), cacheBuffers);
    file->TransOn();
  } catch (...) {
    if (file != nullptr) LClose(file);
    FileDelete(name_.GetData());
    throw;
  }
  file_ = file;
  // Where the name cannot be removed, the file stays until Close deletes it, as before.
  name_removed_ = platform::DeleteOpenOwnFile(name_.GetData()).ok();
}

BigBuf* BigBuf::Clone() const {
  return new BigBuf(buffer_, line_length_, maximum_, cache_buffers_);
}

void BigBuf::Close() {
  lines_.clear();
  count_ = 0;
  ReleaseMemory();
  maximum_ = 0;  // every line number is out of range from now on
  LFile* file = file_;
  file_ = nullptr;
  std::exception_ptr failure;
  if (file != nullptr) {
    try {
      file->TransOff();
    } catch (const QVTError&) {
      failure = std::current_exception();
    }
    try {
      LClose(file);  // deletes the object even when its flush fails
    } catch (const QVTError&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (!name_.Empty() && !name_removed_) FileDelete(name_.GetData());
  name_removed_ = false;
  if (failure) std::rethrow_exception(failure);
}

void BigBuf::RaiseLineError(int line) const {
  throw QVTError(sformat("BIGBUF - Zeile %d ausserhalb 1..%d", line, maximum_).GetData());
}

void BigBuf::ReleaseMemory() {
  bigBufMemoryTaken.fetch_sub(chunks_.size() * chunk_bytes_);
  chunks_.clear();
  free_memory_.clear();
  memory_used_ = 0;
  file_lines_ = 0;
}

bool BigBuf::GrowMemory() {
  if (!TakeBigBufMemory(chunk_bytes_)) return false;
  try {
    // Not zeroed: a slot is read only after a line was written into it.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk_bytes_));
  } catch (...) {
    bigBufMemoryTaken.fetch_sub(chunk_bytes_);
    throw;
  }
  return true;
}

std::int64_t BigBuf::NewSlotElsewhere() {
  if (!free_memory_.empty()) {
    const std::int64_t slot = free_memory_.back();
    free_memory_.pop_back();
    return slot;
  }
  if (memory_used_ < static_cast<std::int64_t>(chunks_.size() << chunk_shift_) || GrowMemory())
    return -++memory_used_;
  std::int64_t position = 0;
  file_->GetFree(&position);
  ++file_lines_;
  return position;
}

void BigBuf::FreeSlot(std::int64_t slot) {
  if (slot < 0) {
    free_memory_.push_back(slot);
  } else if (slot > 0) {
    file_->SetFree(slot);
    --file_lines_;
  }
}

void BigBuf::Clear() {
  if (file_ != nullptr) file_->ResetFile();
  std::fill(lines_.begin(), lines_.end(), 0);
  count_ = 0;
  // Memory goes back to the budget as soon as no line is in it, so a buffer that once
  // held a huge document does not leave the others the file only.
  ReleaseMemory();
}

void BigBuf::Read(int line) {
  if (line < 1 || line > maximum_ || Slot(line) == 0) throw QVTError(kBigBufUnwrittenLine);
  const std::int64_t slot = Slot(line);
  if (slot < 0) {
    std::memcpy(buffer_, MemoryLine(slot), static_cast<std::size_t>(line_length_));
  } else {
    file_->Read(slot, buffer_, &owner_);
  }
}

void BigBuf::Write(int line) {
  if (line < 1 || line > maximum_) RaiseLineError(line);
  std::int64_t& slot = Slot(line);
  if (slot == 0) slot = NewSlot();
  if (slot < 0) {
    std::memcpy(MemoryLine(slot), buffer_, static_cast<std::size_t>(line_length_));
  } else {
    file_->Write(slot, buffer_);
  }
}

void BigBuf::Insert(int line) {
  if (line < 1 || line > count_ + 1 || count_ >= maximum_) RaiseLineError(line);
  // Entries line - 1 .. count - 1 move up by one; the new line has no record yet.
  const auto first = lines_.begin() + (line - 1);
  std::move_backward(first, lines_.begin() + count_, lines_.begin() + count_ + 1);
  *first = 0;
  ++count_;
}

void BigBuf::Delete(int line) {
  // A line that does not exist is left alone: lowering the count for it would drop the
  // last line without freeing its record.
  if (line < 1 || line > count_) return;
  FreeSlot(Slot(line));
  // Entries line .. count move down by one, the one behind the last line included.
  std::move(lines_.begin() + line, lines_.begin() + count_ + 1, lines_.begin() + (line - 1));
  lines_[static_cast<std::size_t>(count_)] = 0;
  --count_;
}

int BigBuf::GetCount() { return count_; }

int BigBuf::SetCount(int count) {
  if (count < 0 || count > maximum_) RaiseLineError(count);
  count_ = count;
  return count_;
}

int BigBuf::GetMaxLine() { return maximum_ - 1; }
