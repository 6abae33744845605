// Reading and positioning: keyed reads, reads by position, steps along a key path, the
// direct read of one record, physical order, and the rules of the current record. Every
// successful read makes the record current (releasing the lock of the previous current
// record) and remembers its key values; every unsuccessful one drops the current record.
#include <cstring>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/table_server_link.h"

namespace {

[[noreturn]] void Throw(qvtdb::TableMessage message) {
  throw QVTError(qvtdb::TableMessageText(message));
}

}  // namespace

LFile& QVTFile::LocalRecordFile(const char* operation) const {
  if (record_file_ == nullptr) {
    throw QVTError(
        sformat(qvtdb::TableMessageText(qvtdb::kTmNotOpen), operation, table_name_.GetData())
            .GetData());
  }
  return *record_file_;
}

void QVTFile::CheckKeyPath(int k, const char* operation) const {
  if (k < 1 || k > key_count_ || !keys_) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmNoSuchKeyPath), operation, k,
                           table_name_.GetData())
                       .GetData());
  }
}

int QVTFile::MakeCurrent(std::int64_t position) {
  if (!IsClient()) {
    std::int64_t at = position;
    if (DRead(&at, -1) != 0) return DropCurrent();
  } else {
    TakeRecordTypeFromBuffer();
    if (file_type_ == kIsam) RememberKeys();
  }
  if (current_position_ != 0) UnLock(current_position_);
  current_position_ = position;
  return 0;
}

int QVTFile::DropCurrent() {
  if (current_position_ != 0) UnLock(current_position_);
  current_position_ = 0;
  ClearOldKeys();
  return 1;
}

void QVTFile::Invalidate() {
  current_position_ = 0;
  ClearOldKeys();
}

int QVTFile::DRead(std::int64_t* position, int lockFlag) {
  if (IsClient()) {
    std::int64_t found = 0;
    const int result = qvtdb::RequireTableServerLink("QVTFile::DRead()")
                           .DRead(*this, position != nullptr ? *position : 0, lockFlag, &found);
    current_position_ = found;
    TakeRecordTypeFromBuffer();
    if (file_type_ == kIsam) RememberKeys();
    return result;
  }
  LFile& file = LocalRecordFile("DRead");
  const std::int64_t at = position != nullptr ? *position : 0;
  switch (access_mode_) {
    case kAccessOneRecord: {
      LFileInfo info;
      file.FileInfo(info);
      file.Read(info.first_data_position, record_pointer_, &lock_owner_);
      break;
    }
    case kAccessFixed:
      file.Read(at, record_pointer_, &lock_owner_);
      if (record_type_byte_ != nullptr && !IsServer())
        SetRecType(static_cast<unsigned char>(*record_type_byte_));
      break;
    case kAccessVariable: {
      int length = buffer_length_;
      const int result = file.ReadDyn(at, record_pointer_, &length, &lock_owner_);
      if (result != 0) return result;
      // A shorter record must not show the tail of the record read before it.
      if (length >= 0 && length < buffer_length_)
        std::memset(record_pointer_ + length, 0, static_cast<std::size_t>(buffer_length_ - length));
      break;
    }
    default:
      Throw(qvtdb::kTmWrongFileType);
  }
  if (encrypted_ != 0) InvertTextFields();
  if (Is(kFlagPreviousGeneration)) FieldsFromOem();
  if (file_type_ == kIsam) RememberKeys();
  return 0;
}

int QVTFile::DReadCurrent(int lockFlag) {
  std::int64_t position = current_position_;
  return DRead(&position, lockFlag);
}

namespace {

// Index searches and record reads without a lock before a search under the header lock.
constexpr int kIndexedReadTries = 100;

}  // namespace

int QVTFile::Read(int keyPath, const void* key, std::int64_t position, bool orNext) {
  current_key_path_ = keyPath;
  char keyBytes[kMaxKeyLength + 4] = {};
  auto prepareKey = [&](int k) {
    CheckKeyPath(k, "Read");
    reading_key_path_ = k;
    const auto n = static_cast<std::size_t>(keys_[k].KeyLength());
    std::memcpy(keyBytes, key != nullptr ? static_cast<const char*>(key) : BuildKey(k), n);
  };
  if (IsClient()) {
    int keyLength = 0;
    if (file_type_ == kIsam && keyPath != 0) {
      prepareKey(keyPath);
      keyLength = keys_[keyPath].KeyLength();
    }
    std::int64_t found = 0;
    // A lost connection arrives as "DVDBRead(): connection failure"; a server's own error
    // passes on as the server raised it.
    const int result = qvtdb::RequireTableServerLink("DVDBRead()")
                           .Read(*this, keyPath, keyBytes, keyLength, position, orNext, &found);
    return result == 0 ? MakeCurrent(found) : DropCurrent();
  }
  switch (file_type_) {
    case kSingleRecord:
    case kSingleRecordToo:
      DRead(nullptr, -1);
      return MakeCurrent(position);
    case kByPosition:
      return MakeCurrent(position);
    case kIsam:
      break;
    default:
      Throw(qvtdb::kTmWrongFileTypeRead);
  }
  if (keyPath == 0) return MakeCurrent(position);
  prepareKey(keyPath);
  // The record is read without a lock after the index was searched: a writer may have
  // given it another key, or moved another record to its place, in between. Such a
  // record is never returned: the index is searched again, and when writers keep
  // getting in between, once more under the record file's header lock, which every
  // writer holds while it changes records and index.
  auto searchAndRead = [&]() -> int {
    const int result =
        qvtdb::index_access::Search(keys_[keyPath], keyBytes, orNext ? 0 : position);
    if (result != 0 && !(result == 1 && orNext)) return -1;  // no such entry
    return MakeCurrent(keys_[keyPath].Request().Position());
  };
  for (int tries = 0; tries < kIndexedReadTries; ++tries) {
    const int made = searchAndRead();
    if (made < 0) return DropCurrent();
    if (made == 0 && RecordHasEntryKey(keyPath)) return 0;
  }
  LFile& file = LocalRecordFile("Read");
  file.TransOn();
  int made = 1;
  try {
    made = searchAndRead();
  } catch (...) {
    file.TransOff();
    throw;
  }
  file.TransOff();
  if (made != 0 || !RecordHasEntryKey(keyPath)) return DropCurrent();
  return 0;
}

bool QVTFile::RecordHasEntryKey(int k) {
  QVTKey& key = keys_[k];
  return std::memcmp(key.AktKey(), key.Request().KeyBytes(),
                     static_cast<std::size_t>(key.KeyLength())) == 0;
}

int QVTFile::ReadNet(int keyPath, const void* key, std::int64_t position, CallBackApp* app,
                     bool orNext) {
  const int result = Read(keyPath, key, position, orNext);
  return result == 0 ? LoopLock(0, app) : result;
}

int QVTFile::ReadKeyPath(int keyPath) {
  current_key_path_ = keyPath;
  if (file_type_ != kIsam) Throw(qvtdb::kTmWrongFileTypeReadKeyPath);
  if (keyPath == 0) Throw(qvtdb::kTmNoKeyPathReadKeyPath);
  CheckKeyPath(keyPath, "ReadKeyPath");
  reading_key_path_ = keyPath;
  char keyBytes[kMaxKeyLength + 4] = {};
  std::memcpy(keyBytes, BuildKey(keyPath), static_cast<std::size_t>(keys_[keyPath].KeyLength()));
  std::int64_t found = 0;
  int result = 1;
  if (IsClient()) {
    result = qvtdb::RequireTableServerLink("DVDBRead()").ReadKeyPath(*this, keyPath, &found);
  } else {
    result = qvtdb::index_access::Search(keys_[keyPath], keyBytes, current_position_);
    found = keys_[keyPath].Request().Position();
  }
  if (result != 0) return DropCurrent();
  if (found != current_position_) Throw(qvtdb::kTmKeyNotInSync);
  return MakeCurrent(found);
}

int QVTFile::ReadNext() {
  if (IsClient()) {
    std::int64_t found = 0;
    const int result = qvtdb::RequireTableServerLink("DVDBMove()")
                           .Move(*this, reading_direction_ == 1 ? -1 : 1, &found);
    return result == 0 ? MakeCurrent(found) : DropCurrent();
  }
  if (file_type_ != kIsam) Throw(qvtdb::kTmWrongFileType);
  const int k = reading_key_path_;
  if (k < 1 || k > key_count_) return DropCurrent();
  // An entry whose record a writer gave another key (or freed) since the step is passed
  // over, as the index will no longer hold it (see Read).
  for (;;) {
    const int result = qvtdb::index_access::Next(keys_[k], reading_direction_ == 1);
    if (result != 0) return DropCurrent();
    if (MakeCurrent(keys_[k].Request().Position()) == 0 && RecordHasEntryKey(k)) return 0;
  }
}

int QVTFile::ReadLast() {
  reading_direction_ = 1;
  int result = 1;
  try {
    result = ReadNext();
  } catch (...) {
    reading_direction_ = 0;
    throw;
  }
  reading_direction_ = 0;
  return result;
}

int QVTFile::ReadNextWithFilter() {
  if (!IsClient()) return ReadNext();
  std::int64_t found = 0;
  const int result =
      qvtdb::RequireTableServerLink("ReadNextWithFilter()").ReadNextWithFilter(*this, &found);
  if (result == 0) return MakeCurrent(found) == 0 ? 0 : 1;
  return DropCurrent();
}

int QVTFile::ReadRecno(std::int64_t* position) {
  if (position == nullptr || *position == 0) {
    DropCurrent();
    if (position != nullptr) *position = 0;
    return 1;
  }
  const int result = Read(0, nullptr, *position, false);
  *position = result == 0 && record_link_ != nullptr ? GetRecordLink() : 0;
  return result;
}

int QVTFile::NextDataRecord(std::int64_t* position) {
  if (IsClient())
    return qvtdb::RequireTableServerLink("QVTFile::NextDataRecord()").NextDataRecord(*this, position);
  LFile& file = LocalRecordFile("NextDataRecord");
  if (file_type_ == kByPosition || file_type_ == kIsam || *position != 0)
    return file.NextRecord(position);
  LFileInfo info;
  file.FileInfo(info);
  *position = info.first_data_position;
  return *position != 0 ? 0 : 1;
}

void QVTFile::SetMinMaxKey(const QVTDBKey* minimum, const QVTDBKey* maximum) {
  auto copy = [&](const QVTDBKey* bound) -> std::unique_ptr<QVTDBKey> {
    if (bound == nullptr) return nullptr;
    auto key = std::make_unique<QVTDBKey>(*bound);
    if (key->Definition() != nullptr) key->Definition()->LinkFields(fields_, field_count_);
    return key;
  };
  minimum_key_ = copy(minimum);
  maximum_key_ = copy(maximum);
  if (IsClient())
    qvtdb::RequireTableServerLink("SetMinMaxKey()")
        .SetMinMaxKey(*this, minimum_key_.get(), maximum_key_.get());
}

int QVTFile::TestMaxselect(int flag) {
  if (flag != 0) return -1;
  const int k = current_key_path_;
  if (!maximum_key_ || k < 1 || k > key_count_) return 0;
  // The bound reads as many bytes as its own key is long, and it may be longer than this
  // path's key (a client sets any bound): the path's key is then compared from a copy
  // filled with zeros to the bound's length.
  const char* current = keys_[k].OldKey();
  std::vector<char> padded;
  if (current != nullptr && maximum_key_->KeyLength() > keys_[k].KeyLength()) {
    padded.assign(static_cast<std::size_t>(maximum_key_->KeyLength()) + 1, '\0');
    std::memcpy(padded.data(), current, static_cast<std::size_t>(keys_[k].KeyLength()));
    current = padded.data();
  }
  return maximum_key_->Compare(current, 0) < 0 ? -1 : 0;
}
