// BigBuf over a temporary record file. The file is created by MakeTemp exclusively, so
// no other process can take or redirect the name, then opened without sharing in
// write-back cache mode; the header transaction opened by Construct is held until Close,
// so the header is written only once and slot writes stay in the cache as long as it
// has room. Lines are numbered from 1; lines_[n - 1] is line n's record position.
#include "Qvtdb/records/big_buf.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/records/lfile.h"

namespace {

constexpr int kBigBufShareExclusive = 16;
constexpr const char* kBigBufExtension = ".$BB";
constexpr const char* kBigBufUnwrittenLine = "Fehler : Lesen falscher Cache - Record";

}  // namespace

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
    file = UseFile(name_.GetData(), kBigBufShareExclusive, cacheBuffers, LFile::kWriteBack, 0);
    file->TransOn();
  } catch (...) {
    if (file != nullptr) LClose(file);
    FileDelete(name_.GetData());
    throw;
  }
  file_ = file;
}

BigBuf* BigBuf::Clone() const {
  return new BigBuf(buffer_, line_length_, maximum_, cache_buffers_);
}

void BigBuf::Close() {
  lines_.clear();
  count_ = 0;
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
  if (!name_.Empty()) FileDelete(name_.GetData());
  if (failure) std::rethrow_exception(failure);
}

void BigBuf::RaiseLineError(int line) const {
  throw QVTError(sformat("BIGBUF - Zeile %d ausserhalb 1..%d", line, maximum_).GetData());
}

void BigBuf::Clear() {
  if (file_ != nullptr) file_->ResetFile();
  std::fill(lines_.begin(), lines_.end(), 0);
  count_ = 0;
}

void BigBuf::Read(int line) {
  if (line < 1 || line > maximum_ || Slot(line) == 0) throw QVTError(kBigBufUnwrittenLine);
  file_->Read(Slot(line), buffer_, &owner_);
}

void BigBuf::Write(int line) {
  if (line < 1 || line > maximum_) RaiseLineError(line);
  std::int64_t& slot = Slot(line);
  if (slot == 0) file_->GetFree(&slot);
  file_->Write(slot, buffer_);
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
  if (Slot(line) != 0) file_->SetFree(Slot(line));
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
