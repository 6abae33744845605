// The memory file a generator writes its DURVO source into, the formatted append that
// makes every line end CR LF, and the compiler source that reads such a text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "Dvclib/base/source_file.h"
#include "Qvtappl/tools/tools_string.h"

// A growable byte buffer; the generator makes it on its stack.
class CFormatMemFile {
 public:
  void Write(const void* bytes, std::size_t count) { buffer_.append(static_cast<const char*>(bytes), count); }
  const std::string& Buffer() const { return buffer_; }
  std::size_t GetLength() const { return buffer_.size(); }
  // Takes the bytes away; the file is empty afterwards.
  std::string Detach() { return std::exchange(buffer_, std::string()); }

 private:
  std::string buffer_;
};

// Formats like printf (of any length), drops every carriage return, makes every line feed
// a carriage return and line feed, and appends the result. Answers the bytes appended.
std::size_t MemPrintf(CFormatMemFile& file, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Appends the zero byte that ends the source for the compiler; answers 1.
int MemTerminate(CFormatMemFile& file);

// A compiler source over a generated text; the text ends at its first zero byte.
class CMemSourceFile : public dvclib::MemSourceFile {
 public:
  // Takes the memory file's bytes; the memory file is left empty.
  explicit CMemSourceFile(CFormatMemFile& file);
  explicit CMemSourceFile(const CString& text);
};
