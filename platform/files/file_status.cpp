// Error numbers to FileStatus codes and texts. errno is read by the callers right after
// the failing call and handed in as a number; this file only translates it.
#include "platform/files/file_status.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/files/file_status_internal.h"

namespace platform {

// Builds the statuses that file code hands back. ErrnoStatus derives both code and text from one
// error number, while LayerStatus takes code and reason from its caller and stores 0 as the error
// number. Both join their text the same way, and neither keeps state between calls.
const char* FileCodeName(FileCode code) {
  switch (code) {
    case FileCode::kOk: return "ok";
    case FileCode::kNotFound: return "not found";
    case FileCode::kExists: return "already exists";
    case FileCode::kAccessDenied: return "access denied";
    case FileCode::kShareRefused: return "in use by another open file";
    case FileCode::kLockRefused: return "lock refused";
    case FileCode::kLocksUnsupported: return "byte-range locks not available";
    case FileCode::kBadPath: return "bad path";
    case FileCode::kInvalidArgument: return "invalid argument";
    case FileCode::kNoSpace: return "no space left";
    case FileCode::kIoError: return "input/output error";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new code lacks a case.
  return "unknown";
}

std::string SystemErrorText(int sys_error) {
  // strerrordesc_np gives the English text whatever LC_MESSAGES says.
  if (const char* text = strerrordesc_np(sys_error)) return text;
  // Numbers without a system text land here, e.g. "system error 9999". The longest 32-bit int,
  // "-2147483648", takes 11 characters, so to_chars cannot run out of room; it writes no
  // terminator, hence the string from a range.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, sys_error).ptr;
  return "system error " + std::string(digits, end);
}

FileCode FileCodeFromErrno(int sys_error) {
  switch (sys_error) {
    case 0: return FileCode::kOk;
    case ENOENT:
    case ENOTDIR: return FileCode::kNotFound;
    case EEXIST: return FileCode::kExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY: return FileCode::kAccessDenied;
    case EINVAL:
    case EBADF:
    case ENAMETOOLONG: return FileCode::kInvalidArgument;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileCode::kNoSpace;
    default: return FileCode::kIoError;
  }
}

// Takes the positive number: a FileSystemCalls result of -2 must be negated first, or ENOENT would
// come out as kIoError.
FileStatus ErrnoStatus(int sys_error, std::string_view operation, std::string_view path) {
  std::string text(operation);
  text += ' ';
  text += path;
  text += ": ";
  text += SystemErrorText(sys_error);
  return FileStatus(FileCodeFromErrno(sys_error), sys_error, std::move(text));
}

FileStatus LayerStatus(FileCode code, std::string_view operation, std::string_view path,
                       std::string_view reason) {
  std::string text(operation);
  text += ' ';
  text += path;
  text += ": ";
  text += reason;
  return FileStatus(code, 0, std::move(text));
}

}  // namespace platform
