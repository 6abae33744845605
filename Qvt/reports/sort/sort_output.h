// BufferedOutput: appends bytes to a file through one large buffer with positional
// writes, so a sort writes its lines in few system calls. A failing write raises the
// file's own error (a full disk names the file and the system's text).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Qvtdb/files/file_handle.h"

namespace qvtsort {

class BufferedOutput {
 public:
  explicit BufferedOutput(FileHandle& file, std::int64_t position = 0)
      : file_(file), position_(position) {
    buffer_.reserve(kCapacity);
  }

  void Append(const char* bytes, std::size_t n) {
    if (buffer_.size() + n > kCapacity) Flush();
    if (n >= kCapacity) {
      Write(bytes, n);
      return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + n);
  }
  void AppendLine(const char* bytes, std::size_t n) {
    Append(bytes, n);
    Append("\r\n", 2);
  }
  void Flush() {
    if (buffer_.empty()) return;
    Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  // Where the next byte goes.
  std::int64_t Position() const { return position_ + static_cast<std::int64_t>(buffer_.size()); }

 private:
  static constexpr std::size_t kCapacity = 1 << 16;

  void Write(const char* bytes, std::size_t n) {
    file_.FWrite(bytes, static_cast<int>(n), position_);
    position_ += static_cast<std::int64_t>(n);
  }

  FileHandle& file_;
  std::int64_t position_;
  std::vector<char> buffer_;
};

}  // namespace qvtsort
