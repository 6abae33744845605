// The booking text file read line by line through the engine's buffered text file: lines
// ended by CR LF (a lone LF or CR ends one too, as the engine reads them; a last line
// without an end is a line as well), read through a buffer of 16384 bytes, whatever
// their length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Qvtcom/base/sstring.h"

class FileHandle;

namespace zorb {

class BookingFile {
 public:
  BookingFile();
  ~BookingFile();
  BookingFile(const BookingFile&) = delete;
  BookingFile& operator=(const BookingFile&) = delete;

  // Opens the file (a system path); false when it cannot be opened.
  [[nodiscard]] bool Open(const std::string& native_path);
  void Rewind();
  // The next line without its line end, valid up to the next call; false at the end.
  bool NextLine(std::string_view* line);
  std::int64_t Size();
  std::int64_t Position();
  long LinesRead() const { return lines_read_; }
  void Close();

 private:
  std::unique_ptr<FileHandle> file_;
  SString line_;
  std::int64_t size_ = 0;  // read at the open: the file does not change while it is read
  long lines_read_ = 0;
};

// Reads a whole file (a system path); false when it cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::string& native_path, std::string* bytes);

}  // namespace zorb
