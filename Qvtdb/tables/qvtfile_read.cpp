// Reading and positioning: keyed reads, reads by position, steps along a key path, the
// direct read of one record, physical order, and the rules of the current record; and the
// local files' side of these (LocalTableFiles). Every successful read makes the record
// current (releasing the lock of the previous current record) and remembers its key
// values; every unsuccessful one drops the current record.
#include <chrono>
#include <cstring>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace {

[[noreturn]] void ThrowReadMessage(qvtdb::TableMessage message) {
  throw QVTError(qvtdb::TableMessageText(message));
}

}  // namespace

LFile& LocalTableFiles::RecordFileOf(const QVTFile& table, const char* operation) {
  LFile* file = table.Files().RecordFile();
  if (file == nullptr) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmNotOpen), operation,
                           table.Files().TableName().GetData())
                       .GetData());
  }
  return *file;
}

void LocalTableFiles::CheckKeyPath(const QVTFile& table, int k, const char* operation) {
  if (k < 1 || k > table.Keys().KeyCount() || !table.Keys().HasKeys()) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmNoSuchKeyPath), operation, k,
                           table.Files().TableName().GetData())
                       .GetData());
  }
}

int QVTFile::MakeCurrent(std::int64_t position) {
  if (Backend().LoadRecord(*this, position) != 0) return DropCurrent();
  if (reading_.current_position != 0) locks_.UnLock(reading_.current_position);
  reading_.current_position = position;
  return 0;
}

int QVTFile::DropCurrent() {
  if (reading_.current_position != 0) locks_.UnLock(reading_.current_position);
  reading_.current_position = 0;
  keys_.ClearOldKeys();
  return 1;
}

void QVTFile::Invalidate() {
  reading_.current_position = 0;
  keys_.ClearOldKeys();
}

int LocalTableFiles::LoadRecord(QVTFile& table, std::int64_t position) {
  // The local read itself: the process's mode chose this backend already.
  std::int64_t at = position;
  return LocalTableFiles::DRead(table, &at, -1) != 0 ? 1 : 0;
}

int QVTFile::DRead(std::int64_t* position, int lockFlag) {
  return Backend().DRead(*this, position, lockFlag);
}

int LocalTableFiles::DRead(QVTFile& table, std::int64_t* position, int /*lockFlag*/) {
  LFile& file = RecordFileOf(table, "DRead");
  const TableDefinition& definition = table.Definition();
  RecordBuffer& buffer = table.Buffer();
  LockOwner* owner = &table.Locks().Owner();
  const std::int64_t at = position != nullptr ? *position : 0;
  char* const record = buffer.RecordPointer();
  const int bufferLength = definition.BufferLength();
  const std::int32_t mode = definition.AccessMode();
  // A link that names no slot of the table is no record: a status the caller handles, not
  // the file's position error, and never a record of zeros read behind the end.
  const bool byLink = mode == QVTFile::kAccessFixed || mode == QVTFile::kAccessVariable;
  // The record's bytes and page marks, which the read below waits for one after the other,
  // are asked for together, while the position is checked.
  if (byLink) file.PrefetchSlot(at);
  // A read by position takes no lock, so nothing else rolls back the half change of a
  // writer that died: a slot it freed or rewrote would be read as it left it. The index's
  // reads settle such a change before they search; a read by position does it here, but
  // does not wait for a writer that lives and holds the lock: its change is read as
  // before, only a dead writer's lock is free to take.
  if (qvtdb::TableJournal* journal = table.Files().Journal();
      journal != nullptr && journal->MayBeUnfinished()) {
    const qvtdb::LockWaitBound noWait(std::chrono::milliseconds(0));
    journal->Settle();
  }
  if (byLink && !file.IsDataSlot(at)) return qvtdb::kMsgWrongPosition;
  switch (mode) {
    case QVTFile::kAccessOneRecord: {
      LFileInfo info;
      file.FileInfo(info);
      file.Read(info.first_data_position, record, owner);
      break;
    }
    case QVTFile::kAccessFixed:
      file.Read(at, record, owner);
      if (!TableFiles::IsServer()) buffer.TakeRecordTypeFromBuffer();
      break;
    case QVTFile::kAccessVariable: {
      int length = bufferLength;
      const int result = file.ReadDyn(at, record, &length, owner);
      if (result != 0) return result;
      // A shorter record must not show the tail of the record read before it.
      if (length >= 0 && length < bufferLength)
        std::memset(record + length, 0, static_cast<std::size_t>(bufferLength - length));
      break;
    }
    default:
      ThrowReadMessage(qvtdb::kTmWrongFileType);
  }
  if (definition.IsEncrypted()) buffer.InvertTextFields();
  if (definition.Is(QVTFile::kFlagPreviousGeneration)) buffer.FieldsFromOem();
  if (definition.FileType() == QVTFile::kIsam) table.Keys().RememberKeys();
  return 0;
}

int QVTFile::DReadCurrent(int lockFlag) {
  std::int64_t position = reading_.current_position;
  return DRead(&position, lockFlag);
}

namespace {

// Index searches and record reads without a lock before a search under the header lock.
constexpr int kIndexedReadTries = 100;

}  // namespace

void LocalTableFiles::PrepareReadKey(QVTFile& table, int k, const void* key, char* keyBytes) {
  CheckKeyPath(table, k, "Read");
  table.Reading().reading_key_path = k;
  TableKeys& keys = table.Keys();
  const auto n = static_cast<std::size_t>(keys.Key(k).KeyLength());
  std::memcpy(keyBytes, key != nullptr ? static_cast<const char*>(key) : keys.BuildKey(k), n);
}

int QVTFile::Read(int keyPath, const void* key, std::int64_t position, bool orNext) {
  reading_.current_key_path = keyPath;
  return Backend().Read(*this, keyPath, key, position, orNext);
}

int LocalTableFiles::Read(QVTFile& table, int keyPath, const void* key, std::int64_t position,
                          bool orNext) {
  switch (table.Definition().FileType()) {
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
  PrepareReadKey(table, keyPath, key, keyBytes);
  TableKeys& keys = table.Keys();
  QVTKey& path = keys.Key(keyPath);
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
    if (made == 0 && keys.RecordHasEntryKey(keyPath)) return 0;
  }
  LFile& file = RecordFileOf(table, "Read");
  file.TransOn();
  int made = 1;
  try {
    made = searchAndRead();
  } catch (...) {
    file.TransOff();
    throw;
  }
  file.TransOff();
  if (made != 0 || !keys.RecordHasEntryKey(keyPath)) return table.DropCurrent();
  return 0;
}

int QVTFile::ReadNet(int keyPath, const void* key, std::int64_t position, CallBackApp* app,
                     bool orNext) {
  const int result = Read(keyPath, key, position, orNext);
  return result == 0 ? locks_.LoopLock(0, app) : result;
}

int QVTFile::ReadKeyPath(int keyPath) {
  reading_.current_key_path = keyPath;
  if (definition_.FileType() != kIsam) ThrowReadMessage(qvtdb::kTmWrongFileTypeReadKeyPath);
  if (keyPath == 0) ThrowReadMessage(qvtdb::kTmNoKeyPathReadKeyPath);
  LocalTableFiles::CheckKeyPath(*this, keyPath, "ReadKeyPath");
  reading_.reading_key_path = keyPath;
  char keyBytes[kMaxKeyLength + 4] = {};
  std::memcpy(keyBytes, keys_.BuildKey(keyPath),
              static_cast<std::size_t>(keys_.Key(keyPath).KeyLength()));
  std::int64_t found = 0;
  const int result = Backend().SearchKeyPath(*this, keyPath, keyBytes, &found);
  if (result != 0) return DropCurrent();
  if (found != reading_.current_position) ThrowReadMessage(qvtdb::kTmKeyNotInSync);
  return MakeCurrent(found);
}

int LocalTableFiles::SearchKeyPath(QVTFile& table, int keyPath, const char* keyBytes,
                                   std::int64_t* found) {
  QVTKey& path = table.Keys().Key(keyPath);
  const int result = qvtdb::index_access::Search(path, keyBytes, table.GetCurrent());
  *found = path.Request().Position();
  return result;
}

int QVTFile::ReadNext() { return Backend().ReadNext(*this); }

int LocalTableFiles::ReadNext(QVTFile& table) {
  if (table.Definition().FileType() != QVTFile::kIsam) ThrowReadMessage(qvtdb::kTmWrongFileType);
  TableKeys& keys = table.Keys();
  const int k = table.Reading().reading_key_path;
  if (k < 1 || k > keys.KeyCount()) return table.DropCurrent();
  const bool backwards = table.Reading().reading_direction == 1;
  // An entry whose record a writer gave another key (or freed) since the step is passed
  // over, as the index will no longer hold it (see Read).
  for (;;) {
    const int result = qvtdb::index_access::Next(keys.Key(k), backwards);
    if (result != 0) return table.DropCurrent();
    // The records of the next steps lie anywhere in the record file: asked for now, they
    // are on their way while this one is read.
    if (LFile* file = table.Files().RecordFile()) {
      for (const std::int64_t upcoming : qvtdb::index_access::Upcoming(keys.Key(k)))
        file->PrefetchSlot(upcoming);
    }
    if (table.MakeCurrent(keys.Key(k).Request().Position()) == 0 && keys.RecordHasEntryKey(k))
      return 0;
  }
}

int QVTFile::ReadLast() {
  reading_.reading_direction = 1;
  int result = 1;
  try {
    result = ReadNext();
  } catch (...) {
    reading_.reading_direction = 0;
    throw;
  }
  reading_.reading_direction = 0;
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
  *position = result == 0 && buffer_.HasLink() ? buffer_.GetRecordLink() : 0;
  return result;
}

int QVTFile::NextDataRecord(std::int64_t* position) {
  return Backend().NextDataRecord(*this, position);
}

int LocalTableFiles::NextDataRecord(QVTFile& table, std::int64_t* position) {
  LFile& file = RecordFileOf(table, "NextDataRecord");
  const std::int32_t type = table.Definition().FileType();
  if (type == QVTFile::kByPosition || type == QVTFile::kIsam || *position != 0)
    return file.NextRecord(position);
  LFileInfo info;
  file.FileInfo(info);
  *position = info.first_data_position;
  return *position != 0 ? 0 : 1;
}

void QVTFile::SetMinMaxKey(const QVTDBKey* minimum, const QVTDBKey* maximum) {
  keys_.SetBounds(minimum, maximum);
  Backend().BoundsChanged(*this);
}

// The local reads test the bounds themselves (TestMaxselect).
void LocalTableFiles::BoundsChanged(QVTFile& /*table*/) {}

int QVTFile::TestMaxselect(int flag) {
  if (flag != 0) return -1;
  const int k = reading_.current_key_path;
  const QVTDBKey* maximum = keys_.Maximum();
  if (maximum == nullptr || k < 1 || k > keys_.KeyCount()) return 0;
  // The bound reads as many bytes as its own key is long, and it may be longer than this
  // path's key (a client sets any bound): the path's key is then compared from a copy
  // filled with zeros to the bound's length.
  QVTKey& path = keys_.Key(k);
  const char* current = keys_.GetOldKey(k);
  std::vector<char> padded;
  if (current != nullptr && maximum->KeyLength() > path.KeyLength()) {
    padded.assign(static_cast<std::size_t>(maximum->KeyLength()) + 1, '\0');
    std::memcpy(padded.data(), current, static_cast<std::size_t>(path.KeyLength()));
    current = padded.data();
  }
  return maximum->Compare(current, 0) < 0 ? -1 : 0;
}
