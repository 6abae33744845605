// The booking text file that an accounting transfer writes and the accounting converter
// reads: one booking per line, each field of a line as three right-aligned, blank-padded
// decimal places of field number, value length L and value type, then the value cut to or
// blank-padded to L characters; CR LF directly after the field numbered 996 (every
// group's output ends with it). Field number 0 writes nothing. Texts are code page 1252.
//
// The file is a new, exclusively created file of the temporary folder with the extension
// ".$TM", written through a buffer of 4096 bytes. A failed write (a full disk) removes the
// partial file, so no half booking reaches the converter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Qvt/rules/export.h"
#include "platform/files/file.h"

class QVTRULES_API BookingTextFile {
 public:
  static constexpr int kLineEndField = 996;
  static constexpr int kMaxNumber = 999;

  BookingTextFile() = default;
  // Removes a file that was opened and never closed.
  ~BookingTextFile();
  BookingTextFile(const BookingTextFile&) = delete;
  BookingTextFile& operator=(const BookingTextFile&) = delete;

  // Creates the file. Throws QVTError with the reason when it cannot be made.
  void Create();
  // Appends one field. Throws QVTError (the file removed) when a write fails.
  void PutField(int number, int length, int type, std::string_view value);
  // Writes what the buffer holds and closes the file; throws as PutField. The file stays.
  void Close();
  // Removes the file (when one was made).
  void Discard();

  // The file's full name (a system path), empty before Create.
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return open_; }

  // The bytes of one field as they go into the file ("" for number 0).
  static std::string FormatField(int number, int length, int type, std::string_view value);

 private:
  void Flush();
  [[noreturn]] void Fail(const std::string& why);

  platform::File file_;
  std::string name_;
  std::string buffer_;
  std::int64_t written_ = 0;
  bool open_ = false;
};
