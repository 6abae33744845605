// Writing and deleting records. Every local change runs inside a table transaction
// (qvtfile_lock.cpp): the record file's header lock and the index's directory lock. An ISAM
// record is new when there is no current record or its primary key changed; an existing
// record keeps its position and only the key paths whose key changed are rewritten. The
// table object's members hand the change to its backend; the local files' side
// (LocalTableFiles) follows each.
#include <cstring>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace {

// "<text> : <key bytes up to the first zero>", and the index's own report behind it.
[[noreturn]] void ThrowKeyError(const char* text, const char* key, const QVTError* cause) {
  SString message = sformat("%s : %s", text, key);
  if (cause != nullptr) message += SString("\n") + cause->ErrorText();
  throw QVTError(message.GetData());
}

[[noreturn]] void ThrowWrongFileType() {
  throw QVTError(qvtdb::TableMessageText(qvtdb::kTmWrongFileType));
}

// Runs a key-path change; a non-zero result or an index error becomes `text`.
template <typename Change>
void ChangeKey(const char* text, const char* key, Change&& change) {
  // Both ways an index change can fail, a non-zero result and a thrown QVTError, end as one
  // QVTError that names the key. Exceptions of other types pass through unchanged.
  int result = 0;
  try {
    result = change();
  } catch (const QVTError& error) {
    ThrowKeyError(text, key, &error);
  }
  if (result != 0) ThrowKeyError(text, key, nullptr);
}

}  // namespace

// Empties the fields but leaves the current position alone, so clearing the buffer does not by
// itself detach the table from its record.
void QVTFile::clearbuf() {
  buffer_.Clear();
  Backend().BufferCleared(*this);
}

void LocalTableFiles::BufferCleared(QVTFile& /*table*/) {}

int QVTFile::DWrite(std::int64_t* position) {
  qvtdb::StoreUnit::JoinOpenUnit(*this);
  return Backend().DWrite(*this, position);
}

// Stores the bytes only: no key path, transaction or record lock is handled here, so a caller that
// changes key fields has to keep the index in step.
int LocalTableFiles::DWrite(QVTFile& table, std::int64_t* position) {
  return StoreRecordBytes(table, position);
}

int LocalTableFiles::StoreRecordBytes(QVTFile& table, std::int64_t* position) {
  LFile& file = RecordFileOf(table, "DWrite");
  const TableDefinition& definition = table.Definition();
  RecordBuffer& buffer = table.Buffer();
  const bool oem = definition.Is(QVTFile::kFlagPreviousGeneration);
  const bool encrypted = definition.IsEncrypted();
  // Both conversions work in place on the fields, and the order is part of the stored format:
  // first the code page, then the inversion.
  if (oem) buffer.FieldsToOem();
  if (encrypted) buffer.InvertTextFields();
  // The buffer holds plain text again afterwards, also when the write fails.
  auto restore = [&] {
    // Undone in reverse order, since the code page conversion needs the plain bytes. Inverting
    // twice restores a byte (65 becomes 190, then 65 again); 255 is left out because it would
    // become the zero that ends a text.
    if (encrypted) buffer.InvertTextFields();
    if (oem) buffer.FieldsFromOem();
  };
  try {
    const std::int64_t at = position != nullptr ? *position : 0;
    switch (definition.AccessMode()) {
      case QVTFile::kAccessOneRecord: {
        // The single record has a fixed place, the file's first data position, so the position
        // passed in is ignored.
        LFileInfo info;
        file.FileInfo(info);
        file.Write(info.first_data_position, buffer.RecordPointer());
        break;
      }
      case QVTFile::kAccessFixed:
        // Outside the server the buffer's type byte is set from the current record type just
        // before writing; the server writes the byte as it already stands in the buffer.
        if (!TableFiles::IsServer()) buffer.PutRecordTypeIntoBuffer();
        file.Write(at, buffer.RecordPointer());
        break;
      case QVTFile::kAccessVariable:
        file.WriteDyn(at, buffer.RecordPointer(), definition.BufferLength(),
                      &table.Locks().Owner());
        break;
      default:
        ThrowWrongFileType();
    }
  } catch (...) {
    // A wrong access mode also throws inside the try block, so the fields become readable again on
    // that path too.
    restore();
    throw;
  }
  restore();
  return 0;
}

std::int64_t LocalTableFiles::WriteIsamRecord(QVTFile& table) {
  TableKeys& keys = table.Keys();
  const std::int64_t current = table.GetCurrent();
  // A changed primary key means a second record: the old one keeps its place and its index
  // entries. KeyChange is asked only when there is a current record to compare with.
  const bool isNew = current == 0 || keys.KeyChange(1) != 0;
  std::int64_t position = current;
  if (isNew) table.Files().RecordFile()->GetFree(&position);
  StoreRecordBytes(table, &position);
  for (int k = 1; k <= keys.KeyCount(); ++k) {
    QVTKey& key = keys.Key(k);
    const auto n = static_cast<std::size_t>(key.KeyLength());
    // The key is built after StoreRecordBytes has put the plain text back; built from converted
    // fields it would not match the index.
    char* const built = keys.BuildCurrentKey(k);
    if (isNew) {
      ChangeKey("ISAM-insert", built,
                [&] { return qvtdb::index_access::Insert(key, built, position); });
      continue;
    }
    char* const old = keys.GetOldKey(k);
    // The full key length is compared, including zero bytes. If path 2 changes from "Meier" to
    // "Maier" for the record at 7, the old entry is deleted and the new one inserted, both with
    // position 7, and unchanged paths are left alone.
    if (std::memcmp(built, old, n) != 0) {
      ChangeKey("qvtwrite-ISAM-delete", old,
                [&] { return qvtdb::index_access::Delete(key, old, position); });
      ChangeKey("qvtwrite-ISAM-insert", built,
                [&] { return qvtdb::index_access::Insert(key, built, position); });
    }
  }
  return position;
}

int QVTFile::Write(std::int64_t* position) {
  qvtdb::StoreUnit::JoinOpenUnit(*this);
  return Backend().Write(*this, position);
}

// The position is only read. After writing a new ISAM record the caller finds its place in the
// table's current position, not in the argument.
int LocalTableFiles::Write(QVTFile& table, std::int64_t* position) {
  RecordFileOf(table, "Write");
  TableLocks& locks = table.Locks();
  // A reference into the reading state, so the assignment after the transaction body changes the
  // table's current position itself.
  std::int64_t& current = table.Reading().current_position;
  const std::int32_t type = table.Definition().FileType();
  std::int64_t written = 0;
  locks.InTransactionLevel([&] {
    switch (type) {
      case QVTFile::kSingleRecord:
      case QVTFile::kSingleRecordToo:
        StoreRecordBytes(table, nullptr);
        break;
      case QVTFile::kByPosition:
        // A given non-zero position wins over the current one. If both are missing, the write is
        // refused before any byte is stored.
        written = position != nullptr && *position != 0 ? *position : current;
        if (written == 0) throw QVTError("QVTWRITE: Recno == NULL");
        StoreRecordBytes(table, &written);
        break;
      case QVTFile::kIsam:
        written = WriteIsamRecord(table);
        break;
      default:
        ThrowWrongFileType();
    }
  });
  // Single-record tables have no position or keys to remember, so they end the transaction and
  // return here.
  if (type == QVTFile::kSingleRecord || type == QVTFile::kSingleRecordToo) {
    locks.d_trans_off();
    return 0;
  }
  // The old position must be unlocked before it is overwritten. When a changed primary key moves
  // the table from record 7 to a new record 12, first 7 is released, then 12 becomes current and
  // is released as well.
  if (current != 0 && current != written) locks.UnLock(current);
  current = written;
  // WriteIsamRecord built every path's key from the buffer as it was written.
  if (type == QVTFile::kIsam) table.Keys().RememberCurrentKeys();
  locks.UnLock(written);
  locks.d_trans_off();
  table.Files().RecordFile()->StatusChange();
  return 0;
}

int QVTFile::Delete() {
  // Having nothing to delete counts as success and returns before any open unit is joined.
  if (reading_.current_position == 0) return 0;
  qvtdb::StoreUnit::JoinOpenUnit(*this);
  return Backend().Delete(*this);
}

int LocalTableFiles::Delete(QVTFile& table) {
  RecordFileOf(table, "Delete");
  TableLocks& locks = table.Locks();
  TableKeys& keys = table.Keys();
  const std::int64_t current = table.GetCurrent();
  locks.InTransactionLevel([&] {
    switch (table.Definition().FileType()) {
      case QVTFile::kIsam:
        for (int k = 1; k <= keys.KeyCount(); ++k) {
          QVTKey& key = keys.Key(k);
          // The keys come from the fields in the buffer, so these must still hold the values under
          // which the record is indexed.
          char* const built = keys.BuildCurrentKey(k);
          ChangeKey("qvtdelete-ISAM-delete", built,
                    [&] { return qvtdb::index_access::Delete(key, built, current); });
        }
        // Must follow the loop: FreeRecord clears the buffer from which the keys are built.
        FreeRecord(table, current);
        break;
      case QVTFile::kByPosition:
        break;
      default:
        ThrowWrongFileType();
    }
  });
  // The remembered keys belong to the deleted record and must not serve as old keys in a later
  // write.
  keys.ClearOldKeys();
  locks.UnLock(table.GetCurrent());
  locks.d_trans_off();
  table.Files().RecordFile()->StatusChange();
  table.clearbuf();
  return 0;
}

int LocalTableFiles::FreeRecord(QVTFile& table, std::int64_t position) {
  // Record positions start at 1, so 0 and negative numbers are refused before the file is touched.
  if (position <= 0) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmInvalidRecordNumber),
                           static_cast<long long>(position),
                           table.Definition().GetShortName().GetData())
                       .GetData());
  }
  LFile& file = RecordFileOf(table, "FreeRecord");
  if (table.Definition().AccessMode() == QVTFile::kAccessVariable) {
    file.DeleteDyn(position, &table.Locks().Owner());
  } else {
    file.SetFree(position);
  }
  table.Locks().UnLock(position);
  table.clearbuf();
  return 0;
}

int QVTFile::IsUniq() {
  LocalTableFiles::CheckKeyPath(*this, 1, "IsUniq");
  // The copy is zero-filled and longer than the longest key, so the key always ends in a zero and
  // no longer depends on the storage that BuildKey returned.
  char key[kMaxKeyLength + 4] = {};
  std::memcpy(key, keys_.BuildKey(1), static_cast<std::size_t>(keys_.Key(1).KeyLength()));
  return Backend().IsUniq(*this, key);
}

int LocalTableFiles::IsUniq(QVTFile& table, const char* key) {
  // A non-zero search result means that the key was not found, which makes the buffer's primary
  // key unique: 1 for unique, 0 for already present.
  return qvtdb::index_access::Search(table.Keys().Key(1), key, 0) != 0 ? 1 : 0;
}

// Does not search the index. It is true in the case where WriteIsamRecord would add a second
// record although one is current.
bool QVTFile::IsDuplicate() { return reading_.current_position != 0 && keys_.KeyChange(1) != 0; }

int QVTFile::ReIndexRecord(std::int64_t* position) {
  qvtdb::StoreUnit::JoinOpenUnit(*this);
  return Backend().ReIndexRecord(*this, position != nullptr ? *position : 0);
}

// Only inserts: entries the record already has are not removed first. The keys come from the
// buffer, so it must hold the record stored at this position.
int LocalTableFiles::ReIndexRecord(QVTFile& table, std::int64_t position) {
  RecordFileOf(table, "ReIndexRecord");
  TableKeys& keys = table.Keys();
  table.Locks().InTransactionLevel([&] {
    for (int k = 1; k <= keys.KeyCount(); ++k) {
      QVTKey& key = keys.Key(k);
      char* const built = keys.BuildCurrentKey(k);
      ChangeKey("ISAM-insert", built,
                [&] { return qvtdb::index_access::Insert(key, built, position); });
    }
  });
  table.Locks().d_trans_off();
  return 0;
}
