// The booking text file read line by line (lines ended by CR LF; a last line without one
// is a line too). The whole file is read at open: the reader parses each line in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorb {

class BookingFile {
 public:
  // Reads the file (a system path); false when it cannot be read.
  [[nodiscard]] bool Open(const std::string& native_path);
  void Rewind() { position_ = 0; lines_read_ = 0; }
  // The whole file as read.
  std::string_view Bytes() const { return bytes_; }
  // Takes the bytes of the file as it was rewritten (the presort), rewound.
  void Adopt(std::string bytes) { bytes_ = std::move(bytes); Rewind(); }
  // The next line without its CR LF; false at the end of the file.
  bool NextLine(std::string_view* line);
  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t Position() const { return static_cast<std::int64_t>(position_); }
  long LinesRead() const { return lines_read_; }
  void Close() { bytes_.clear(); bytes_.shrink_to_fit(); position_ = 0; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  long lines_read_ = 0;
};

// Reads a whole file (a system path); false when it cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::string& native_path, std::string* bytes);

}  // namespace zorb
