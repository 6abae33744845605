// The result of every file, folder, path and lock call of the platform layer: a small
// code the caller branches on, the operating system's error number kept as it came, and
// a ready text that names the path as the caller gave it (code page 1252 bytes).
// Expected outcomes (not found, lock refused, file in use) are codes like any other;
// nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

enum class FileCode : std::uint8_t {
  kOk = 0,
  kNotFound,          // the file or a folder on its path does not exist
  kExists,            // the name is taken (exclusive create, rename target, new folder)
  kAccessDenied,      // no permission, read-only file system, or the name is a folder
  kShareRefused,      // another open file's share mode refuses this open, delete or rename
  kLockRefused,       // another open file holds a lock on the bytes
  kLocksUnsupported,  // the file system offers no byte-range locks for the file
  kBadPath,           // the path cannot be made native (unmapped drive, UNC, bad bytes)
  kInvalidArgument,   // the call itself is wrong (negative offset, reserved lock range)
  kNoSpace,           // disk full or quota exceeded
  kIoError,           // any other failure of the operating system
};

// A plain word for the code ("not found", "lock refused"); never null.
PLATFORM_API const char* FileCodeName(FileCode code);

// The operating system's text for an error number, locale-independent English ASCII
// (the system keeps texts in 1252, so a translated UTF-8 text would not fit).
PLATFORM_API std::string SystemErrorText(int sys_error);

class [[nodiscard]] FileStatus {  // all inline: nothing to export
 public:
  FileStatus() = default;  // ok
  FileStatus(FileCode code, int sys_error, std::string text)
      : code_(code), sys_error_(sys_error), text_(std::move(text)) {}

  static FileStatus Ok() { return FileStatus(); }

  bool ok() const { return code_ == FileCode::kOk; }
  FileCode code() const { return code_; }
  // The error number of the failing system call, 0 when the layer itself refused.
  int sys_error() const { return sys_error_; }
  // What failed and on which path, e.g. "open C:\QVT\X.REL: No such file or directory".
  // Empty when ok.
  const std::string& text() const { return text_; }

 private:
  FileCode code_ = FileCode::kOk;
  int sys_error_ = 0;
  std::string text_;
};

}  // namespace platform
