// LFile's life: construction, opening, creating a new file with its slot 0 and user
// block, the record and cache buffers, statistics and the table server's gate. The
// transaction is in lfile_transaction.cpp, locks in lfile_lock.cpp, slots and cache in
// lfile_slots.cpp, the free list in lfile_free_list.cpp, records in lfile_records.cpp,
// the process-wide list with UseFile and LClose in lfile_registry.cpp.
#include "Qvtdb/records/lfile.h"

#include <algorithm>
#include <cstring>

#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/records/lfile_registry_internal.h"

namespace fmt = qvtdb::lfile_format;

// Slots, headers and pages are read and written as copies through a shared mapping of the
// file where it covers them; record files never shrink while open.
LFile::LFile() { handle_.UseMapping(); }

LFile::~LFile() {
  // Cache buffers go without being written: LClose flushes before it deletes.
  waiting_writes_.clear();
  cache_.Drop();
  if (listed_) qvtdb::UnlistRecordFile(this);
  // The handle's destructor (it goes last) closes the file, which also releases a header
  // lock that a transaction left behind.
}

void LFile::SetRecordLength(int recordLength, int cacheBuffers) {
  record_length_ = recordLength;
  slot_size_ = fmt::SlotSizeFor(*layout_, recordLength);
  // Records are locked by their slot's first byte, the header by byte 0 (see FileHandle).
  handle_.SetLockReach(slot_size_, false);
  AllocBuffers(recordLength, cacheBuffers);
}

void LFile::AllocBuffers(int /*recordLength*/, int cacheBuffers) {
  const std::size_t buffer_size = static_cast<std::size_t>(slot_size_) + 1;
  waiting_writes_.clear();
  cache_.Reset(slot_size_, cacheBuffers);  // the buffers are made as they are needed
  record_buffer_ = qvtdb::ListRecordFile(this, &own_buffer_, buffer_size);
  listed_ = true;
}

void LFile::LOpen(const char* name, int share, int cacheBuffers, int cacheMode) {
  name_ = name;
  share_code_ = share;
  ForgetHeaderView();
  handle_.Open(name, share, 0, false);
  unsigned char bytes[fmt::kHeaderSize] = {};
  try {
    handle_.FRead(bytes, layout_->header_size, fmt::kHeaderOffset);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdGetIndex, 0);
  }
  const fmt::Header header = fmt::DecodeHeader(*layout_, bytes);
  // A record length outside 1..32767 would make every slot computation meaningless.
  if (header.record_length < 1 || header.record_length > fmt::kMaxRecordLength)
    RaiseError(qvtdb::kOpLdOpen, qvtdb::kMsgWrongRecordLength);
  if (const int problem = fmt::HeaderProblem(header, fmt::SlotSizeFor(*layout_, header.record_length));
      problem != 0)
    RaiseError(qvtdb::kOpLdOpen, problem);
  physical_end_ = 0;  // a file of this name, newly opened
  if (!EndFitsFile(header.end)) RaiseErrorAt(qvtdb::kOpLdOpen, qvtdb::kMsgFreeRecords, header.end);
  SetRecordLength(header.record_length, cacheBuffers);
  header_ = header;
  header_changed_ = 0;
  cache_mode_ = cacheMode;
  use_count_ = 1;
}

void LFile::LCreate(const char* name, int recordLength, const void* userBlock,
                    int userBlockLength) {
  name_ = name;
  if (recordLength < 1 || recordLength > fmt::kMaxRecordLength)
    RaiseError(qvtdb::kOpLdCreate, qvtdb::kMsgWrongRecordLength);
  SetRecordLength(recordLength, 0);
  ForgetHeaderView();
  handle_.ForgetMapping();  // the file is cut to nothing below
  try {
    FileCreate(name);
    handle_.Open(name, FileHandle::kShareDenyNone, 0, false);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdCreate, qvtdb::kMsgOpenFailed);
  }

  unsigned char* slot = RecordBuffer();
  std::memset(slot, 0, static_cast<std::size_t>(slot_size_));
  std::memcpy(slot + fmt::kBannerOffset, layout_->banner.data(), layout_->banner.size());
  fmt::Header header;
  header.slot_size = slot_size_;
  header.record_length = recordLength;
  header.end = slot_size_;
  header.first_data_position = slot_size_;
  // The previous generation's files have no user block: one given is ignored.
  const bool with_user_block =
      userBlock != nullptr && userBlockLength > 0 && !layout_->previous_generation;
  if (with_user_block) {
    header.user_block_position = header.end;
    header.end += fmt::UserBlockSpan(slot_size_, userBlockLength);
    header.first_data_position = header.end;
    header.user_block_length = userBlockLength;
  }
  fmt::EncodeHeader(*layout_, header, slot + fmt::kHeaderOffset);
  try {
    handle_.FWrite(slot, slot_size_, 0);
    if (with_user_block) handle_.FWrite(userBlock, userBlockLength, header.user_block_position);
  } catch (const QVTFileError& error) {
    RaiseWrapped(error, qvtdb::kOpLdCreate, qvtdb::kMsgWriteFailed);
  }
}

bool LFile::TBLServLock(int milliseconds) {
  return trans_semaphore_.Wait(platform::Milliseconds(std::max(milliseconds, 0))) ==
         platform::WaitResult::kSignalled;
}

void LFile::TBLServUnlock() {
  // A release beyond the maximum is refused and changes nothing, as on Windows.
  [[maybe_unused]] const bool released = trans_semaphore_.Release(1);
}

std::int64_t LFile::FileSize() {
  std::int64_t end = 0;
  InTransaction([&] { end = header_.end; });
  return end;
}

void LFile::FileInfo(LFileInfo& info) {
  InTransaction([&] {
    info.slot_size = slot_size_;
    info.record_length = record_length_;
    info.free_head = header_.free_head;
    info.end = header_.end;
    info.free_count = header_.free_count;
    info.continuation_count = header_.continuation_count;
    info.slot_count = (header_.end - header_.first_data_position) / slot_size_;
    info.share_flag = handle_.GetShareFlag() != 0;
    info.first_data_position = header_.first_data_position;
    info.user_block_position = header_.user_block_position;
    info.user_block_length = header_.user_block_length;
  });
}

void LFile::RaiseError(int operation, int code) const {
  throw qvtdb::RecordFileError(name_.Empty() ? nullptr : name_.GetData(), operation, code);
}

void LFile::RaiseErrorAt(int operation, int code, std::int64_t position) const {
  throw qvtdb::RecordFileErrorAt(name_.Empty() ? nullptr : name_.GetData(), operation, code,
                                 position);
}

void LFile::RaiseWrapped(const QVTFileError& caught, int operation, int code) const {
  throw qvtdb::WrapFileError(caught, name_.GetData(), operation, code);
}
