// Reading and positioning: keyed reads, reads by position, steps along a key path, the
// direct read of one record, physical order, and the rules of the current record; and the
// local files' side of these (LocalTableFiles). Every successful read makes the record
// current (releasing the lock of the previous current record) and remembers its key
// values; every unsuccessful one drops the current record.
#include <cstring>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace {

[[noreturn]] void ThrowReadMessage(qvtdb::TableMessage message) {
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
  if (Backend().LoadRecord(*this, position) != 0) return DropCurrent();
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

int LocalTableFiles::LoadRecord(QVTFile& table, std::int64_t position) {
  std::int64_t at = position;
  return table.DRead(&at, -1) != 0 ? 1 : 0;
}

int QVTFile::DRead(std::int64_t* position, int lockFlag) {
  return Backend().DRead(*this, position, lockFlag);
}

int LocalTableFiles::DRead(QVTFile& table, std::int64_t* position, int /*lockFlag*/) {
  LFile& file = table.LocalRecordFile("DRead");
  const std::int64_t at = position != nullptr ? *position : 0;
  char* const record = table.record_pointer_;
  const int bufferLength = table.buffer_length_;
  // A link that names no slot of the table is no record: a status the caller handles, not
  // the file's position error, and never a record of zeros read behind the end.
  const bool byLink = table.access_mode_ == QVTFile::kAccessFixed || table.access_mode_ == QVTFile::kAccessVariable;
  if (byLink && !file.IsDataSlot(at)) return qvtdb::kMsgWrongPosition;
  switch (table.access_mode_) {
    case QVTFile::kAccessOneRecord: {
      LFileInfo info;
      file.FileInfo(info);
      file.Read(info.first_data_position, record, &table.lock_owner_);
      break;
    }
    case QVTFile::kAccessFixed:
      file.Read(at, record, &table.lock_owner_);
      if (table.record_type_byte_ != nullptr && !QVTFile::IsServer())
        table.SetRecType(static_cast<unsigned char>(*table.record_type_byte_));
      break;
    case QVTFile::kAccessVariable: {
      int length = bufferLength;
      const int result = file.ReadDyn(at, record, &length, &table.lock_owner_);
      if (result != 0) return result;
      // A shorter record must not show the tail of the record read before it.
      if (length >= 0 && length < bufferLength)
        std::memset(record + length, 0, static_cast<std::size_t>(bufferLength - length));
      break;
    }
    default:
      ThrowReadMessage(qvtdb::kTmWrongFileType);
  }
  if (table.encrypted_ != 0) table.InvertTextFields();
  if (table.Is(QVTFile::kFlagPreviousGeneration)) table.FieldsFromOem();
  if (table.file_type_ == QVTFile::kIsam) table.RememberKeys();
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

void QVTFile::PrepareReadKey(int k, const void* key, char* keyBytes) {
  CheckKeyPath(k, "Read");
  reading_key_path_ = k;
  const auto n = static_cast<std::size_t>(keys_[k].KeyLength());
  std::memcpy(keyBytes, key != nullptr ? static_cast<const char*>(key) : BuildKey(k), n);
}

int QVTFile::Read(int keyPath, const void* key, std::int64_t position, bool orNext) {
  current_key_path_ = keyPath;
  return Backend().Read(*this, keyPath, key, position, orNext);
}

int LocalTableFiles::Read(QVTFile& table, int keyPath, const void* key, std::int64_t position,
                          bool orNext) {
  switch (table.file_type_) {
    case QVTFile::kSingleRecord:
    case QVTFile::kSingleRecordToo:
      table.DRead(nullptr, -1);
      return table.MakeCurrent(position);
    case QVTFile::kByPosition:
      return table.MakeCurrent(position);
    case QVTFile::kIsam:
      break;
    default:
      ThrowReadMessage(qvtdb::kTmWrongFileTypeRead);
  }
  if (keyPath == 0) return table.MakeCurrent(position);
  char keyBytes[kMaxKeyLength + 4] = {};
  table.PrepareReadKey(keyPath, key, keyBytes);
  QVTKey& path = table.keys_[keyPath];
  // The record is read without a lock after the index was searched: a writer may have
  // given it another key, or moved another record to its place, in between. Such a
  // record is never returned: the index is searched again, and when writers keep
  // getting in between, once more under the record file's header lock, which every
  // writer holds while it changes records and index.
  auto searchAndRead = [&]() -> int {
    const int result = qvtdb::index_access::Search(path, keyBytes, orNext ? 0 : position);
    if (result != 0 && !(result == 1 && orNext)) return -1;  // no such entry
    return table.MakeCurrent(path.Request().Position());
  };
  for (int tries = 0; tries < kIndexedReadTries; ++tries) {
    const int made = searchAndRead();
    if (made < 0) return table.DropCurrent();
    if (made == 0 && table.RecordHasEntryKey(keyPath)) return 0;
  }
  LFile& file = table.LocalRecordFile("Read");
  file.TransOn();
  int made = 1;
  try {
    made = searchAndRead();
  } catch (...) {
    file.TransOff();
    throw;
  }
  file.TransOff();
  if (made != 0 || !table.RecordHasEntryKey(keyPath)) return table.DropCurrent();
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
  if (file_type_ != kIsam) ThrowReadMessage(qvtdb::kTmWrongFileTypeReadKeyPath);
  if (keyPath == 0) ThrowReadMessage(qvtdb::kTmNoKeyPathReadKeyPath);
  CheckKeyPath(keyPath, "ReadKeyPath");
  reading_key_path_ = keyPath;
  char keyBytes[kMaxKeyLength + 4] = {};
  std::memcpy(keyBytes, BuildKey(keyPath), static_cast<std::size_t>(keys_[keyPath].KeyLength()));
  std::int64_t found = 0;
  const int result = Backend().SearchKeyPath(*this, keyPath, keyBytes, &found);
  if (result != 0) return DropCurrent();
  if (found != current_position_) ThrowReadMessage(qvtdb::kTmKeyNotInSync);
  return MakeCurrent(found);
}

int LocalTableFiles::SearchKeyPath(QVTFile& table, int keyPath, const char* keyBytes,
                                   std::int64_t* found) {
  QVTKey& path = table.keys_[keyPath];
  const int result = qvtdb::index_access::Search(path, keyBytes, table.current_position_);
  *found = path.Request().Position();
  return result;
}

int QVTFile::ReadNext() { return Backend().ReadNext(*this); }

int LocalTableFiles::ReadNext(QVTFile& table) {
  if (table.file_type_ != QVTFile::kIsam) ThrowReadMessage(qvtdb::kTmWrongFileType);
  const int k = table.reading_key_path_;
  if (k < 1 || k > table.key_count_) return table.DropCurrent();
  const bool backwards = table.reading_direction_ == 1;
  // An entry whose record a writer gave another key (or freed) since the step is passed
  // over, as the index will no longer hold it (see Read).
  for (;;) {
    const int result = qvtdb::index_access::Next(table.keys_[k], backwards);
    if (result != 0) return table.DropCurrent();
    if (table.MakeCurrent(table.keys_[k].Request().Position()) == 0 && table.RecordHasEntryKey(k))
      return 0;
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

int QVTFile::ReadNextWithFilter() { return Backend().ReadNextWithFilter(*this); }

// The local files have no filters: the program tests the records itself (Select).
int LocalTableFiles::ReadNextWithFilter(QVTFile& table) { return table.ReadNext(); }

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
  return Backend().NextDataRecord(*this, position);
}

int LocalTableFiles::NextDataRecord(QVTFile& table, std::int64_t* position) {
  LFile& file = table.LocalRecordFile("NextDataRecord");
  if (table.file_type_ == QVTFile::kByPosition || table.file_type_ == QVTFile::kIsam ||
      *position != 0)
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
  Backend().BoundsChanged(*this);
}

// The local reads test the bounds themselves (TestMaxselect).
void LocalTableFiles::BoundsChanged(QVTFile& /*table*/) {}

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
