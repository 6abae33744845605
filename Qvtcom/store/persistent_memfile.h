// persistent_QVTMemFile: a binary object store over a memory file (not owned). Reading
// past the end of the data throws QVTError "persistent - read beyond EOF".
#pragma once

#include "Qvtcom/export.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_store.h"

class QVTCOM_API persistent_QVTMemFile : public persistent_store {
 public:
  // Rewinds the memory file; the store reads and writes from its start.
  explicit persistent_QVTMemFile(QVTMemFile& file);
  ~persistent_QVTMemFile() override;

  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override;
  std::int64_t BytesLeft() override;

 private:
  QVTMemFile& file_;
};
