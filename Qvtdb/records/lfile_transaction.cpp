// The record file's header transaction. The header lock (the record lock of byte 0 for
// the file's own lock owner) is held exactly while the transaction depth is above 0:
//
//   depth 0 --TransOn: Lock(0), ReadHeader--> depth 1 --TransOn--> depth 2 ...
//   depth 1 --TransOff: WriteHeader (write when changed, unlock), Commit when grown--> 0
//   depth 1 --AbandonTransaction (an operation's own level raised)--> 0, lock released
//
// The header is read from the file at every outermost TransOn: other processes change it
// between our transactions, so the copy kept in between is only a hint.
#include <cstring>

#include "Qvtdb/records/lfile.h"

namespace fmt = qvtdb::lfile_format;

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
  WriteHeader();  // releases the header lock, also when it raises
  if (header_.end != trans_start_end_) {
    // The file grew: make its new length durable. 4 only means that record locks are
    // held on this handle, which is no failure of the transaction.
    [[maybe_unused]] const int committed = Commit();
  }
}

void LFile::AbandonTransaction() {
  if (trans_depth_ == 0) return;
  if (--trans_depth_ > 0) return;
  // The header is written all the same: slots that the failed operation already took
  // from the free list must not be handed out a second time.
  try {
    WriteHeader();
  } catch (const QVTError&) {
    // The error that ended the operation is the one the caller gets; WriteHeader has
    // released the header lock either way.
  }
}

void LFile::ReadHeader() {
  if (Lock(0, &own_owner_) != 0) {
    // A lock-wait call-back gave up without the lock: working on the header unlocked
    // would let two stations hand out the same slots.
    RaiseError(qvtdb::kOpLdLock, qvtdb::kMsgRecordNotLocked);
  }
  unsigned char bytes[fmt::kHeaderSize] = {};
  try {
    FRead(bytes, fmt::kHeaderSize, fmt::kHeaderOffset);
  } catch (const QVTFileError& error) {
    Unlock(&own_owner_);
    RaiseWrapped(error, qvtdb::kOpLdGetIndex, 0);
  }
  const fmt::Header header = fmt::DecodeHeader(bytes);
  int problem = fmt::HeaderProblem(header, slot_size_);
  if (problem == 0 && header.record_length != record_length_)
    problem = qvtdb::kMsgWrongRecordLength;  // the file was created again meanwhile
  if (problem != 0) {
    Unlock(&own_owner_);
    RaiseError(qvtdb::kOpLdGetIndex, problem);
  }
  header_ = header;
  header_changed_ = 0;
}

void LFile::WriteHeader() {
  if (header_changed_ != 0) {
    unsigned char bytes[fmt::kHeaderSize];
    fmt::EncodeHeader(header_, bytes);
    try {
      FWrite(bytes, fmt::kHeaderSize, fmt::kHeaderOffset);
    } catch (const QVTFileError& error) {
      Unlock(&own_owner_);
      RaiseWrapped(error, qvtdb::kOpLdWriteIndex, 0);
    }
    header_changed_ = 0;
  }
  Unlock(&own_owner_);
}
