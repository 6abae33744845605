/*
 * Formatted text collects in a memory file with uniform line ends, gets its closing zero byte, and
 * is then moved into a compiler source that keeps only what precedes the first zero.
 */
#include "Morv/core/mem_source.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

std::string UpToZero(std::string text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

}  // namespace

std::size_t MemPrintf(CFormatMemFile& file, const char* format, ...) {
  // Measured first, then formatted at its exact size: long user code in one function
  // body arrives in full.
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // Measuring uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string formatted;
  if (length > 0) {
    // The extra byte holds the zero vsnprintf writes; the second resize removes it.
    formatted.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(formatted.data(), formatted.size(), format, again);
    formatted.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  std::string converted;
  converted.reserve(formatted.size() + formatted.size() / 16);
  for (char c : formatted) {
    // Both "a\n" and "a\r\n" become a, CR, LF.
    if (c == '\r') continue;
    if (c == '\n') converted += '\r';
    converted += c;
  }
  file.Write(converted.data(), converted.size());
  return converted.size();
}

int MemTerminate(CFormatMemFile& file) {
  file.Write("", 1);
  return 1;
}

CMemSourceFile::CMemSourceFile(CFormatMemFile& file) { SetLineBuffer(UpToZero(file.Detach())); }

CMemSourceFile::CMemSourceFile(const CString& text) { SetLineBuffer(UpToZero(text)); }
