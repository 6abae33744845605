// The exported identity buffers of the libraries (`UserID` here; the user's number, name,
// levels and the working date in Qvtappl/program/program_globals.h) are fixed-size,
// zero-terminated texts that other libraries read by their exported names. Our own code
// writes and reads them only through the two functions below, which hold one lock, so a
// logon on one thread never tears a text that another thread reads.
#pragma once

#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

#include "Qvtcom/export.h"

// The lock of every exported identity buffer.
QVTCOM_API std::mutex& ExportedTextLock();

// Copies text into a buffer, cut to its size less the terminating zero (null: empty).
template <std::size_t N>
void SetExportedText(char (&buffer)[N], const char* text) {
  const std::lock_guard<std::mutex> lock(ExportedTextLock());
  std::size_t n = 0;
  if (text != nullptr) {
    while (n + 1 < N && text[n] != 0) ++n;
    for (std::size_t i = 0; i < n; ++i) buffer[i] = text[i];
  }
  for (std::size_t i = n; i < N; ++i) buffer[i] = 0;
}

// The buffer's text up to its first zero (at most N bytes).
template <std::size_t N>
std::string ExportedTextOf(const char (&buffer)[N]) {
  const std::lock_guard<std::mutex> lock(ExportedTextLock());
  return std::string(buffer, strnlen(buffer, N));
}
