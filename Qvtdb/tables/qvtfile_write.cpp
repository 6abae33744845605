// Writing and deleting records. Every local change runs inside a table transaction
// (qvtfile_lock.cpp): the record file's header lock and the index's directory lock. An ISAM
// record is new when there is no current record or its primary key changed; an existing
// record keeps its position and only the key paths whose key changed are rewritten.
#include <cstring>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/table_server_link.h"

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

int QVTFile::DWrite(std::int64_t* position) {
  if (IsClient()) {
    PutRecordTypeIntoBuffer();
    qvtdb::RequireTableServerLink("QVTFile::DWrite()")
        .DWrite(*this, position != nullptr ? *position : 0);
    return 0;
  }
  LFile& file = LocalRecordFile("DWrite");
  const bool oem = Is(kFlagPreviousGeneration);
  if (oem) FieldsToOem();
  if (encrypted_ != 0) InvertTextFields();
  // The buffer holds plain text again afterwards, also when the write fails.
  auto restore = [&] {
    if (encrypted_ != 0) InvertTextFields();
    if (oem) FieldsFromOem();
  };
  try {
    const std::int64_t at = position != nullptr ? *position : 0;
    switch (access_mode_) {
      case kAccessOneRecord: {
        LFileInfo info;
        file.FileInfo(info);
        file.Write(info.first_data_position, record_pointer_);
        break;
      }
      case kAccessFixed:
        if (!IsServer()) PutRecordTypeIntoBuffer();
        file.Write(at, record_pointer_);
        break;
      case kAccessVariable:
        file.WriteDyn(at, record_pointer_, buffer_length_, &lock_owner_);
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

int QVTFile::Write(std::int64_t* position) {
  if (IsClient()) {
    PutRecordTypeIntoBuffer();
    current_position_ = qvtdb::RequireTableServerLink("DVDBWrite()")
                            .Write(*this, position != nullptr ? *position : 0);
    return 0;
  }
  LocalRecordFile("Write");
  std::int64_t written = 0;
  InTransactionLevel([&] {
    switch (file_type_) {
      case kSingleRecord:
      case kSingleRecordToo:
        DWrite(nullptr);
        break;
      case kByPosition:
        written = position != nullptr && *position != 0 ? *position : current_position_;
        if (written == 0) throw QVTError("QVTWRITE: Recno == NULL");
        DWrite(&written);
        break;
      case kIsam:
        written = WriteIsamRecord();
        break;
      default:
        ThrowWrongFileType();
    }
  });
  if (file_type_ == kSingleRecord || file_type_ == kSingleRecordToo) {
    d_trans_off();
    return 0;
  }
  if (current_position_ != 0 && current_position_ != written) UnLock(current_position_);
  current_position_ = written;
  if (file_type_ == kIsam) RememberKeys();
  UnLock(written);
  d_trans_off();
  record_file_->StatusChange();
  return 0;
}

int QVTFile::Delete() {
  if (current_position_ == 0) return 0;
  if (IsClient()) {
    current_position_ = 0;
    ClearOldKeys();
    const int result = qvtdb::RequireTableServerLink("DVDBDelete()").Delete(*this);
    if (record_buffer_) std::memset(record_buffer_.get(), 0, static_cast<std::size_t>(buffer_length_));
    return result;
  }
  LocalRecordFile("Delete");
  InTransactionLevel([&] {
    switch (file_type_) {
      case kIsam:
        for (int k = 1; k <= key_count_; ++k) {
          QVTKey& key = keys_[k];
          std::memcpy(key.AktKey(), BuildKey(k), static_cast<std::size_t>(key.KeyLength()));
          ChangeKey("qvtdelete-ISAM-delete", key.AktKey(), [&] {
            return qvtdb::index_access::Delete(key, key.AktKey(), current_position_);
          });
        }
        FreeRecord(current_position_);
        break;
      case kByPosition:
        break;
      default:
        ThrowWrongFileType();
    }
  });
  ClearOldKeys();
  UnLock(current_position_);
  d_trans_off();
  record_file_->StatusChange();
  clearbuf();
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
  if (IsClient())
    return qvtdb::RequireTableServerLink("IsUniq").IsUniq(*this, key, keys_[1].KeyLength());
  return qvtdb::index_access::Search(keys_[1], key, 0) != 0 ? 1 : 0;
}

int QVTFile::ReIndexRecord(std::int64_t* position) {
  const std::int64_t at = position != nullptr ? *position : 0;
  if (IsClient()) {
    PutRecordTypeIntoBuffer();
    qvtdb::RequireTableServerLink("DVDBWrite()").ReIndexRecord(*this, at);
    return 0;
  }
  LocalRecordFile("ReIndexRecord");
  InTransactionLevel([&] {
    for (int k = 1; k <= key_count_; ++k) {
      QVTKey& key = keys_[k];
      std::memcpy(key.AktKey(), BuildKey(k), static_cast<std::size_t>(key.KeyLength()));
      ChangeKey("ISAM-insert", key.AktKey(),
                [&] { return qvtdb::index_access::Insert(key, key.AktKey(), at); });
    }
  });
  d_trans_off();
  return 0;
}
