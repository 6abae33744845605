// persistent_QVTMemFile: item counts become byte counts of the memory file. A product
// that does not fit the memory file's 32-bit sizes is a write of nothing or a read past
// the end, never a wrapped count.
#include "Qvtcom/store/persistent_memfile.h"

#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// itemSize * itemCount when it fits in 32 bits, else 0 with fits = false.
std::uint32_t ByteCount(std::size_t itemSize, std::size_t itemCount, bool& fits) {
  fits = itemCount == 0 || itemSize <= QVTMemFile::kMaxSize / itemCount;
  return fits ? static_cast<std::uint32_t>(itemSize * itemCount) : 0;
}

}  // namespace

persistent_QVTMemFile::persistent_QVTMemFile(QVTMemFile& file) : file_(file) { file_.Rewind(); }

persistent_QVTMemFile::~persistent_QVTMemFile() = default;

std::size_t persistent_QVTMemFile::write(const void* data, std::size_t itemSize,
                                         std::size_t itemCount) {
  bool fits = false;
  const std::uint32_t bytes = ByteCount(itemSize, itemCount, fits);
  if (!fits || itemSize == 0) return 0;
  return file_.Write(data, bytes) / itemSize;
}

std::size_t persistent_QVTMemFile::read(void* buffer, std::size_t itemSize,
                                        std::size_t itemCount) {
  if (itemSize == 0 || itemCount == 0) return 0;
  bool fits = false;
  const std::uint32_t bytes = ByteCount(itemSize, itemCount, fits);
  const std::uint32_t got = file_.Read(buffer, bytes);
  if (!fits || got < bytes) throw QVTError(qvtcom::kReadBeyondEof);
  return itemCount;
}

std::size_t persistent_QVTMemFile::readint(void* buffer) {
  if (file_.ReadInt(buffer) != 4) throw QVTError(qvtcom::kReadBeyondEof);
  return 1;
}

std::int64_t persistent_QVTMemFile::BytesLeft() { return file_.Size() - file_.Position(); }
