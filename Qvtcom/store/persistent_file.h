// persistent_file: an object store over a C run-time stream. Built on an open stream it
// is binary; open() opens a file and switches it to text mode. Short reads and writes
// show only in the returned counts; the store operators turn them into errors.
#pragma once

#include <cstdio>

#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent_store.h"

class QVTCOM_API persistent_file : public persistent_store {
 public:
  // Binary store over the standard input stream.
  persistent_file();
  // Binary store over an open stream, which stays the caller's.
  explicit persistent_file(std::FILE* stream);
  // Closes a stream that open() opened.
  ~persistent_file() override;

  // Opens path with the C library (mode as for fopen) and switches the store to text
  // mode; returns the stream, null when it could not be opened. A stream that open()
  // opened before is closed first.
  std::FILE* open(const char* path, const char* mode);
  // Closes the stream (also one given to the constructor).
  void close();

  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override;
  // Reads a line of at most size - 1 characters; removes a line feed at its end and
  // then a carriage return at its end. Null at the end of the file.
  char* gets(char* buffer, int size) override;
  // The bytes between the position and the end of a file; -1 for pipes and terminals.
  std::int64_t BytesLeft() override;

  std::FILE* stream() const { return stream_; }

 protected:
  int FormatOut(const char* format, std::span<const qvtcom::FormatArg> args) override;
  int ScanIn(const char* format, std::span<const qvtcom::ScanArg> targets) override;

 private:
  std::FILE* stream_;
  bool ownsStream_ = false;
  std::int64_t knownEnd_ = -1;  // file size last measured by BytesLeft
};
