// BlockFile over a record file and an index file with one key path. A block's name is
// its key; the entry's record position is the block's first slot. Write takes the slot
// and enters the name inside one record-file transaction, so two stations adding the
// same name cannot both take a slot for it unnoticed by the header lock.
#include "Qvtdb/index/block_file.h"

#include <cstring>
#include <exception>
#include <memory>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isam_errors.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/lfile_format.h"
#include "platform/text/case_map.h"

namespace {

constexpr int kBlockIndexPageSize = 496;
constexpr int kBlockIndexShare = 64;
constexpr int kBlockIndexCacheMode = 1;

SString BlockFileName(const char* name, const char* extension) {
  return sformat("%s.%s", name, extension);
}

// Runs body as one transaction of the record file; an error ends the transaction (the
// header is written and its lock released) before it passes on.
template <typename Body>
void InBlockTransaction(LFile* file, Body&& body) {
  file->TransOn();
  try {
    body();
  } catch (const QVTError&) {
    try {
      file->TransOff();
    } catch (const QVTError&) {
      // The error of the body is the one the caller gets.
    }
    throw;
  }
  file->TransOff();
}

}  // namespace

BlockFile::BlockFile(int keyParameter) : key_parameter_(keyParameter) {}

BlockFile::~BlockFile() {
  try {
    Close();
  } catch (const QVTError&) {
    // Close released both files before it raised; only cached slots may be lost, and a
    // caller that must know calls Close itself.
  }
}

void BlockFile::Create(const char* name, int recordLength) {
  const SString rel = BlockFileName(name, "REL");
  const SString idx = BlockFileName(name, "IDX");
  {
    std::unique_ptr<LFile> creator(new LFile);
    creator->LCreate(rel.GetData(), recordLength, nullptr, 0);
  }
  auto* creator = new IsamFile;
  try {
    creator->IsCreate(idx.GetData(), kBlockIndexPageSize);
  } catch (...) {
    delete creator;
    throw;
  }
  ReleaseIsamFile(creator);
  IsamFile* index = UseIsamFile(idx.GetData(), kBlockIndexShare, 0, kBlockIndexCacheMode, 0);
  if (index == nullptr)
    throw qvtdb::IsamError(idx.GetData(), qvtdb::kOpIsOpen, qvtdb::kMsgNotIsamFile);
  try {
    KeyPath path(index, key_parameter_, name, &owner_);  // enters the path into the directory
  } catch (...) {
    ReleaseIsamFile(index);
    throw;
  }
  ReleaseIsamFile(index);
}

int BlockFile::Open(const char* name, int share, int cacheBuffers, int cacheMode) {
  Close();
  const SString rel = BlockFileName(name, "REL");
  const SString idx = BlockFileName(name, "IDX");
  file_ = UseFile(rel.GetData(), share, cacheBuffers, cacheMode, 0);
  if (file_ == nullptr) return 1;
  try {
    index_ = UseIsamFile(idx.GetData(), kBlockIndexShare, 0, kBlockIndexCacheMode, 0);
    if (index_ == nullptr)
      throw qvtdb::IsamError(idx.GetData(), qvtdb::kOpIsOpen, qvtdb::kMsgNotIsamFile);
    path_ = new KeyPath(index_, key_parameter_, name, &owner_);
  } catch (...) {
    Close();
    throw;
  }
  return 0;
}

void BlockFile::Close() {
  delete path_;
  path_ = nullptr;
  std::exception_ptr failure;
  if (file_ != nullptr) {
    try {
      LClose(file_);  // deletes the object even when its flush fails
    } catch (const QVTError&) {
      failure = std::current_exception();
    }
    file_ = nullptr;
  }
  if (index_ != nullptr) {
    try {
      ReleaseIsamFile(index_);
    } catch (const QVTError&) {
      if (!failure) failure = std::current_exception();
    }
    index_ = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
}

void BlockFile::CheckOpen(int operation) const {
  if (file_ == nullptr || path_ == nullptr)
    throw qvtdb::RecordFileError(nullptr, operation, qvtdb::kMsgSwapFailed);
}

DBKeyRequest BlockFile::NameRequest(const char* blockName, int operation) const {
  const std::size_t length = std::strlen(blockName);
  const int limit = key_parameter_ > 0 ? key_parameter_ - 1 : kMaxBlockName;
  if (length > static_cast<std::size_t>(limit)) {
    throw QVTError(sformat("%s : Blockname laenger als %d Zeichen : %s",
                           qvtdb::OperationName(operation), limit, blockName)
                       .GetData(),
                   qvtdb::kEngineErrorClass, qvtdb::kMsgWrongRecordLength);
  }
  DBKeyRequest request(static_cast<std::int32_t>(length) + 1);
  char* key = request.KeyBytes();
  for (std::size_t i = 0; i < length; ++i)
    key[i] = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(blockName[i])));
  return request;
}

int BlockFile::Find(const char* blockName, int operation, std::int64_t* position) {
  CheckOpen(operation);
  DBKeyRequest request = NameRequest(blockName, operation);
  const int found = path_->Search(request, &owner_);
  if (found == KeyPath::kFound) *position = request.Position();
  return found;
}

void BlockFile::ReadRecordHeader(std::int64_t position, BlockRecordHeader* header) {
  namespace fmt = qvtdb::lfile_format;
  // Straight from the file, so slots waiting in a write-back cache are written first.
  file_->Flush(1);
  unsigned char bytes[fmt::kSlotHeadSize] = {};
  if (file_->Handle().FRead(bytes, fmt::kSlotHeadSize, position) != fmt::kSlotHeadSize)
    throw qvtdb::RecordFileError(file_->GetName().GetData(), qvtdb::kOpBdbBlockRead,
                                 qvtdb::kMsgWrongPosition);
  header->marker = fmt::SlotMarker(bytes);
  header->unused = qvtcom::GetI32(bytes + fmt::kSlotUnused);
  header->next = fmt::SlotNext(bytes);
}

char* BlockFile::Read(const char* blockName, char* buffer) {
  std::int64_t position = 0;
  if (Find(blockName, qvtdb::kOpBdbBlockRead, &position) != KeyPath::kFound) return nullptr;
  BlockRecordHeader header;
  ReadRecordHeader(position, &header);
  if (header.marker == 0) return nullptr;  // deleted by another station meanwhile
  if (!qvtdb::lfile_format::IsRecordMarker(header.marker))
    throw qvtdb::RecordFileError(file_->GetName().GetData(), qvtdb::kOpBdbBlockRead,
                                 qvtdb::kMsgRecordMarkDestroyed);
  const int total = header.marker;
  std::unique_ptr<char[]> allocated;
  if (buffer == nullptr) {
    allocated = std::make_unique<char[]>(static_cast<std::size_t>(total));  // zeroed
    buffer = allocated.get();
  }
  int length = total;
  if (file_->ReadDyn(position, buffer, &length, &owner_) != 0) return nullptr;
  allocated.release();
  return buffer;
}

int BlockFile::Write(const char* blockName, const void* data, int length) {
  std::int64_t position = 0;
  const int found = Find(blockName, qvtdb::kOpBdbBlockWrite, &position);
  InBlockTransaction(file_, [&] {
    if (found != KeyPath::kFound) {
      file_->GetFree(&position);
      DBKeyRequest request = NameRequest(blockName, qvtdb::kOpBdbBlockWrite);
      request.SetPosition(position);
      path_->Insert(request, &owner_);
    }
    file_->WriteDyn(position, data, length, &owner_);
  });
  return found;
}

int BlockFile::Delete(const char* blockName) {
  std::int64_t position = 0;
  const int found = Find(blockName, qvtdb::kOpBdbBlockDelete, &position);
  if (found != KeyPath::kFound) return found;
  file_->DeleteDyn(position, &owner_);
  DBKeyRequest request = NameRequest(blockName, qvtdb::kOpBdbBlockDelete);
  request.SetPosition(position);
  if (path_->Delete(request, &owner_) != 0)
    throw qvtdb::RecordFileError(file_->GetName().GetData(), qvtdb::kOpBdbBlockDelete,
                                 qvtdb::kMsgDirectoryDamaged);
  return found;
}

int BlockFile::RecordInfo(DBKeyRequest* request, BlockRecordHeader* header) {
  CheckOpen(qvtdb::kOpBdbBlockRead);
  const int found = path_->Search(*request, &owner_);
  if (found == KeyPath::kFound) ReadRecordHeader(request->Position(), header);
  return found;
}
