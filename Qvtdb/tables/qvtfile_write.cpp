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
  int result = 0;
  try {
    result = change();
  } catch (const QVTError& error) {
    ThrowKeyError(text, key, &error);
  }
  if (result != 0) ThrowKeyError(text, key, nullptr);
}

}  // namespace

int QVTFile::DWrite(std::int64_t* position) { return Backend().DWrite(*this, position); }

int LocalTableFiles::DWrite(QVTFile& table, std::int64_t* position) {
  LFile& file = table.LocalRecordFile("DWrite");
  const bool oem = table.Is(QVTFile::kFlagPreviousGeneration);
  const bool encrypted = table.encrypted_ != 0;
  if (oem) table.FieldsToOem();
  if (encrypted) table.InvertTextFields();
  // The buffer holds plain text again afterwards, also when the write fails.
  auto restore = [&] {
    if (encrypted) table.InvertTextFields();
    if (oem) table.FieldsFromOem();
  };
  try {
    const std::int64_t at = position != nullptr ? *position : 0;
    switch (table.access_mode_) {
      case QVTFile::kAccessOneRecord: {
        LFileInfo info;
        file.FileInfo(info);
        file.Write(info.first_data_position, table.record_pointer_);
        break;
      }
      case QVTFile::kAccessFixed:
        if (!QVTFile::IsServer()) table.PutRecordTypeIntoBuffer();
        file.Write(at, table.record_pointer_);
        break;
      case QVTFile::kAccessVariable:
        file.WriteDyn(at, table.record_pointer_, table.buffer_length_, &table.lock_owner_);
        break;
      default:
        ThrowWrongFileType();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return 0;
}

std::int64_t QVTFile::WriteIsamRecord() {
  const bool isNew = current_position_ == 0 || KeyChange(1) != 0;
  std::int64_t position = current_position_;
  if (isNew) record_file_->GetFree(&position);
  DWrite(&position);
  for (int k = 1; k <= key_count_; ++k) {
    QVTKey& key = keys_[k];
    const auto n = static_cast<std::size_t>(key.KeyLength());
    std::memcpy(key.AktKey(), BuildKey(k), n);
    if (isNew) {
      ChangeKey("ISAM-insert", key.AktKey(),
                [&] { return qvtdb::index_access::Insert(key, key.AktKey(), position); });
    } else if (std::memcmp(key.AktKey(), key.OldKey(), n) != 0) {
      ChangeKey("qvtwrite-ISAM-delete", key.OldKey(),
                [&] { return qvtdb::index_access::Delete(key, key.OldKey(), position); });
      ChangeKey("qvtwrite-ISAM-insert", key.AktKey(),
                [&] { return qvtdb::index_access::Insert(key, key.AktKey(), position); });
    }
  }
  return position;
}

int QVTFile::Write(std::int64_t* position) { return Backend().Write(*this, position); }

int LocalTableFiles::Write(QVTFile& table, std::int64_t* position) {
  table.LocalRecordFile("Write");
  const std::int32_t type = table.file_type_;
  std::int64_t written = 0;
  table.InTransactionLevel([&] {
    switch (type) {
      case QVTFile::kSingleRecord:
      case QVTFile::kSingleRecordToo:
        table.DWrite(nullptr);
        break;
      case QVTFile::kByPosition:
        written = position != nullptr && *position != 0 ? *position : table.current_position_;
        if (written == 0) throw QVTError("QVTWRITE: Recno == NULL");
        table.DWrite(&written);
        break;
      case QVTFile::kIsam:
        written = table.WriteIsamRecord();
        break;
      default:
        ThrowWrongFileType();
    }
  });
  if (type == QVTFile::kSingleRecord || type == QVTFile::kSingleRecordToo) {
    table.d_trans_off();
    return 0;
  }
  if (table.current_position_ != 0 && table.current_position_ != written)
    table.UnLock(table.current_position_);
  table.current_position_ = written;
  if (type == QVTFile::kIsam) table.RememberKeys();
  table.UnLock(written);
  table.d_trans_off();
  table.record_file_->StatusChange();
  return 0;
}

int QVTFile::Delete() {
  if (current_position_ == 0) return 0;
  return Backend().Delete(*this);
}

int LocalTableFiles::Delete(QVTFile& table) {
  table.LocalRecordFile("Delete");
  const std::int64_t current = table.current_position_;
  table.InTransactionLevel([&] {
    switch (table.file_type_) {
      case QVTFile::kIsam:
        for (int k = 1; k <= table.key_count_; ++k) {
          QVTKey& key = table.keys_[k];
          std::memcpy(key.AktKey(), table.BuildKey(k), static_cast<std::size_t>(key.KeyLength()));
          ChangeKey("qvtdelete-ISAM-delete", key.AktKey(),
                    [&] { return qvtdb::index_access::Delete(key, key.AktKey(), current); });
        }
        table.FreeRecord(current);
        break;
      case QVTFile::kByPosition:
        break;
      default:
        ThrowWrongFileType();
    }
  });
  table.ClearOldKeys();
  table.UnLock(table.current_position_);
  table.d_trans_off();
  table.record_file_->StatusChange();
  table.clearbuf();
  return 0;
}

int QVTFile::FreeRecord(std::int64_t position) {
  if (position <= 0) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmInvalidRecordNumber),
                           static_cast<long long>(position), short_name_.GetData())
                       .GetData());
  }
  LFile& file = LocalRecordFile("FreeRecord");
  if (access_mode_ == kAccessVariable) {
    file.DeleteDyn(position, &lock_owner_);
  } else {
    file.SetFree(position);
  }
  UnLock(position);
  clearbuf();
  return 0;
}

int QVTFile::IsUniq() {
  CheckKeyPath(1, "IsUniq");
  char key[kMaxKeyLength + 4] = {};
  std::memcpy(key, BuildKey(1), static_cast<std::size_t>(keys_[1].KeyLength()));
  return Backend().IsUniq(*this, key);
}

int LocalTableFiles::IsUniq(QVTFile& table, const char* key) {
  return qvtdb::index_access::Search(table.keys_[1], key, 0) != 0 ? 1 : 0;
}

int QVTFile::ReIndexRecord(std::int64_t* position) {
  return Backend().ReIndexRecord(*this, position != nullptr ? *position : 0);
}

int LocalTableFiles::ReIndexRecord(QVTFile& table, std::int64_t position) {
  table.LocalRecordFile("ReIndexRecord");
  table.InTransactionLevel([&] {
    for (int k = 1; k <= table.key_count_; ++k) {
      QVTKey& key = table.keys_[k];
      std::memcpy(key.AktKey(), table.BuildKey(k), static_cast<std::size_t>(key.KeyLength()));
      ChangeKey("ISAM-insert", key.AktKey(),
                [&] { return qvtdb::index_access::Insert(key, key.AktKey(), position); });
    }
  });
  table.d_trans_off();
  return 0;
}
