// FileHandle's whole-file and block transfers: BLoad reads a file or a piece of it into a
// new block with a zero behind it, BSave replaces a file by a block. Blocks belong to the
// caller, who gives them back with BUnload; the handle only remembers the last one.
#include <climits>
#include <string_view>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/replace_file.h"

char* FileHandle::BLoad(const char* name, int* size) {
  platform::FileStatus failure;
  const int result = OpenFile(name, kShareDenyNone, 0, &failure);
  if (result != kOpened) Raise(qvtdb::kOpBLoad, result, &failure);
  const std::int64_t length = FileSize();
  if (length >= INT_MAX) Raise(qvtdb::kOpBLoad, qvtdb::kMsgReadFailed);
  char* block = new char[static_cast<std::size_t>(length) + 1];
  int got = 0;
  try {
    got = FRead(block, static_cast<int>(length), 0);
  } catch (...) {
    delete[] block;
    throw;
  }
  block[got] = '\0';
  if (size != nullptr) *size = got;
  loadedBlock_ = block;
  return block;
}

char* FileHandle::BLoad(std::int64_t position, int n) {
  if (position == 0) return loadedBlock_;
  if (n < 0) Raise(qvtdb::kOpBLoad, qvtdb::kMsgReadFailed);
  char* block = new char[static_cast<std::size_t>(n) + 1];
  int got = 0;
  try {
    got = FRead(block, n, position);
  } catch (...) {
    delete[] block;
    throw;
  }
  block[got] = '\0';
  loadedBlock_ = block;
  return block;
}

// The block goes to a new file that takes the old one's place only once it is whole on
// the disk, so a failed or killed save leaves the old content as it was.
void FileHandle::BSave(const char* name, const void* data, int n) {
  if (IsValid()) Close();
  name_ = name;
  if (n < 0) Raise(qvtdb::kOpFWrite, qvtdb::kMsgWriteFailed);
  const platform::FileStatus replaced =
      platform::ReplaceFileContents(name, std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(n)));
  if (!replaced.ok()) Raise(qvtdb::kOpFWrite, qvtdb::kMsgCreateFailed, &replaced);
  Open(name, kShareExclusive, 0, false);
}

void FileHandle::BUnload(char* block) { delete[] block; }
