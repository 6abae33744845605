// persistent_QVTFile: a binary object store over a FileHandle (not owned), reading and
// writing through the handle's buffer. Reading past the end of the file throws QVTError
// "persistent - read beyond EOF".
#pragma once

#include "Qvtcom/store/persistent_store.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/file_handle.h"

class QVTDB_API persistent_QVTFile : public persistent_store {
 public:
  explicit persistent_QVTFile(FileHandle* file);
  ~persistent_QVTFile() override;

  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override;
  // The bytes between the handle's position and the end of the file.
  std::int64_t BytesLeft() override;

 private:
  FileHandle* file_;
};
