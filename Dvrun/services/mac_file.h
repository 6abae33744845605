// MacFile: a disk file as a script I/O object. Transfers go straight to the buffered
// FileHandle: lines end at the file's delimiter, prints append it.
// Internal to the run time.
#pragma once

#include "Dvrun/services/sig_io_obj.h"
#include "Qvtdb/files/file_handle.h"

namespace dvrun {

class MacFile final : public FileHandle, public SigIOObj {
 public:
  std::int32_t ReadRequest(char* buffer, std::int32_t n) override;
  std::int32_t ReadComplete(char*, std::int32_t) override { return 0; }
  std::int32_t WriteRequest(const char* data, std::int32_t n) override;
  void InputRequest(SString& line) override { Get(line); }
  void InputComplete(SString&) override {}
  void PrintString(const SString& text) override { Put(text); }
  void PrintText(const char* text, std::int32_t n) override { Put(text, n); }
  void Flush() override { FileHandle::Flush(); }
  void Seek(const std::int64_t& position) override;
  std::int64_t FileSize() override { return FileHandle::FileSize(); }
  std::int32_t AtEnd() override { return FEof(); }
  void Close() override { FileHandle::Close(); }

  using FileHandle::operator new;
  using FileHandle::operator delete;
};

}  // namespace dvrun
