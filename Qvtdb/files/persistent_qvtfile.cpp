// persistent_QVTFile: item counts become byte counts of buffered FileHandle transfers. A
// product beyond what one transfer takes (2 GiB) is a write of nothing or a read past the
// end, never a wrapped count.
#include "Qvtdb/files/persistent_qvtfile.h"

#include <climits>

#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// itemSize * itemCount when it fits an int, else -1.
int ByteCount(std::size_t itemSize, std::size_t itemCount) {
  if (itemCount != 0 && itemSize > static_cast<std::size_t>(INT_MAX) / itemCount) return -1;
  return static_cast<int>(itemSize * itemCount);
}

}  // namespace

persistent_QVTFile::persistent_QVTFile(FileHandle* file) : file_(file) { SetBinary(true); }

persistent_QVTFile::~persistent_QVTFile() = default;

std::size_t persistent_QVTFile::write(const void* data, std::size_t itemSize,
                                      std::size_t itemCount) {
  const int bytes = ByteCount(itemSize, itemCount);
  if (bytes < 0) return 0;
  file_->FWrite(data, bytes);
  return itemCount;
}

std::size_t persistent_QVTFile::read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
  if (itemSize == 0 || itemCount == 0) return 0;
  const int bytes = ByteCount(itemSize, itemCount);
  if (bytes < 0 || file_->FRead(buffer, bytes) != bytes) throw QVTError(qvtcom::kReadBeyondEof);
  return itemCount;
}

std::size_t persistent_QVTFile::readint(void* buffer) {
  if (file_->FRead(buffer, 4) != 4) throw QVTError(qvtcom::kReadBeyondEof);
  return 1;
}

std::int64_t persistent_QVTFile::BytesLeft() { return file_->FileSize() - file_->FilePos(); }
