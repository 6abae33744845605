// Where definitions come from: the definition file ".DB" of the form folder (a 4-byte
// little-endian length, the binary definition, then what the designer stores behind it),
// the copy in a record file's user block, and the process's definition cache. Every source
// is read whole into memory first, within a size limit, and loaded from there, so a
// damaged or truncated source ends in one clear QVTError naming it and changes nothing.
#include <cstring>
#include <memory>
#include <string>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "Qvtdb/tables/table_messages.h"
#include "platform/files/read_plain_file.h"

namespace {

constexpr int kLengthPrefix = 4;

// The definition image of a definition file: the bytes behind the length prefix.
std::string ReadDefinitionFile(FileHandle& file, const char* given) {
  // Messages name the file as the system opens it, not in the installation's own form;
  // the name is looked up only for a message.
  std::string shown;
  const auto path = [&] {
    if (shown.empty()) shown = platform::ShownFileName(given);
    return shown.c_str();
  };
  const std::int64_t size = file.FileSize();
  if (size > qvtdb::kMaxDefinitionFileSize) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmDefinitionTooLarge), path(),
                           static_cast<long long>(size),
                           static_cast<long long>(qvtdb::kMaxDefinitionFileSize))
                       .GetData());
  }
  unsigned char prefix[kLengthPrefix] = {};
  const int got = size >= kLengthPrefix ? file.FRead(prefix, kLengthPrefix, 0) : 0;
  const std::int64_t declared = static_cast<std::int32_t>(qvtcom::GetU32(prefix));
  const std::int64_t available = size - kLengthPrefix;
  if (got != kLengthPrefix || declared < 0 || declared > available) {
    const SString detail =
        sformat(qvtdb::TableMessageText(qvtdb::kTmDefinitionTruncated),
                static_cast<long long>(got == kLengthPrefix ? declared : kLengthPrefix),
                static_cast<long long>(size));
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmDefinitionDamaged), path(),
                           detail.GetData())
                       .GetData());
  }
  // The designer's data behind the definition is not needed, but the length is a hint
  // only: the definition is loaded from everything behind the prefix.
  std::string image(static_cast<std::size_t>(available), '\0');
  if (available > 0 &&
      file.FRead(image.data(), static_cast<int>(available), std::int64_t{kLengthPrefix}) !=
          available) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmDefinitionDamaged), path(),
                           "read failed")
                       .GetData());
  }
  return image;
}

}  // namespace

namespace qvtdb {

void LoadDefinitionFromBytes(QVTFile& table, const unsigned char* bytes, std::size_t n,
                             const char* source) {
  QVTMemFile image;
  if (n > 0 && image.Write(bytes, static_cast<std::uint32_t>(n)) != n)
    throw QVTError(sformat(TableMessageText(kTmDefinitionDamaged), source, "out of memory")
                       .GetData());
  persistent_QVTMemFile store(image);
  try {
    table.serialize(store, persistent::loading);
  } catch (const QVTError& error) {
    throw QVTError(sformat(TableMessageText(kTmDefinitionDamaged), source,
                           error.ErrorText().GetData())
                       .GetData());
  }
}

}  // namespace qvtdb

namespace {

void CacheDefinitionOf(QVTFile& table, const SString& path) {
  auto entry = std::make_unique<QVTMemFile>(path.GetData());
  persistent_QVTMemFile store(*entry);
  table.serialize(store, persistent::storing);
  qvtdb::CacheDefinition(path.GetData(), std::move(entry));
}

}  // namespace

int QVTFile::DBDOpen(const char* path) {
  FileHandle file;
  // Shared for reading and writing: FileHandle opens for writing when it may, so a
  // deny-write open would refuse every other program reading the same definition.
  file.Open(path, FileHandle::kShareDenyNone, 4096);  // raises the handle's error
  const std::string image = ReadDefinitionFile(file, path);
  file.Close();
  qvtdb::LoadDefinitionFromBytes(*this, reinterpret_cast<const unsigned char*>(image.data()),
                                 image.size(), path);
  buffer_.ForgetRecordTypeByte();
  AllocRecordBuffer(definition_.HasRecordLink() ? 1 : 0);
  return 0;
}

namespace qvtdb {

void LoadDefinitionFileShared(QVTFile& table, const SString& path, bool cache) {
  FileHandle file;
  const int opened = file.Open(path.GetData(), FileHandle::kShareDenyNone, 4096, true);
  if (opened == FileHandle::kNotFound) {
    throw QVTFileError((path + SString(TableMessageText(kTmNotFound))).GetData(),
                       FileHandle::kNotFound);
  }
  // There but refused (a symbolic link where they are not followed, no permission, no
  // plain file): the handle's own error names the refusal.
  if (opened != FileHandle::kOpened) file.Open(path.GetData(), FileHandle::kShareDenyNone, 4096);
  const std::string image = ReadDefinitionFile(file, path.GetData());
  file.Close();
  LoadDefinitionFromBytes(table, reinterpret_cast<const unsigned char*>(image.data()),
                          image.size(), path.GetData());
  if (cache) CacheDefinitionOf(table, path);
}

void LoadDefinition(QVTFile& table, const SString& path, bool useCache) {
  if (useCache) {
    if (const auto cached = FindCachedDefinition(path.GetData())) {
      LoadDefinitionFromBytes(table, cached->Data(), cached->Size(), path.GetData());
      return;
    }
  }
  try {
    table.DBDOpen(path.GetData());
  } catch (const QVTFileError& error) {
    if (error.ErrorCode() != FileHandle::kNotFound) throw;
    throw QVTFileError((path + SString(TableMessageText(kTmNotFound))).GetData(),
                       FileHandle::kNotFound);
  }
  if (useCache) CacheDefinitionOf(table, path);
}

void ReadStoredDefinition(QVTFile& table, int share) {
  TableFiles& files = table.Files();
  if (files.RecordFile() != nullptr || files.IndexFile() != nullptr)
    LocalTableFiles::CloseDataFiles(table);
  files.SetRecordFile(UseFile(files.RecordFilePath().GetData(), share, 0, 0,
                              table.Definition().GetFileFlags()));
  LFile& records = *files.RecordFile();
  LFileInfo info;
  records.FileInfo(info);
  if (info.user_block_position == 0) return;
  if (info.user_block_length < 0 || info.user_block_length > kMaxDefinitionFileSize) {
    throw QVTError(sformat(TableMessageText(kTmDefinitionTooLarge),
                           files.RecordFilePath().GetData(),
                           static_cast<long long>(info.user_block_length),
                           static_cast<long long>(kMaxDefinitionFileSize))
                       .GetData());
  }
  std::string image(static_cast<std::size_t>(info.user_block_length), '\0');
  const int got =
      records.Handle().FRead(image.data(), info.user_block_length, info.user_block_position);
  LoadDefinitionFromBytes(table, reinterpret_cast<const unsigned char*>(image.data()),
                          static_cast<std::size_t>(got > 0 ? got : 0),
                          files.RecordFilePath().GetData());
  table.SetRecType(0);
  table.AllocRecordBuffer(table.Definition().HasRecordLink() ? 1 : 0);
}

}  // namespace qvtdb

const char* QVTFile::DBDOpenRel(const char* name) {
  if (files_.IsOpenLocally()) {
    throw QVTError(
        sformat(qvtdb::TableMessageText(qvtdb::kTmAlreadyOpen), name != nullptr ? name : "")
            .GetData());
  }
  const SString table(name != nullptr ? name : "");
  files_.SetLocation(table, TableFiles::search_path(QVTMainPath(), QVTDataPath(), table));
  qvtdb::ReadStoredDefinition(*this, FileHandle::kShareDenyNone);
  return nullptr;
}
