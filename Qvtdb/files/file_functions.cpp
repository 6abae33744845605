// The library forms of the file functions over the platform layer. Each failing platform
// call leaves its system error number as the thread's last error, as the Windows calls
// did, so scripts can ask for it.
#include "Qvtdb/files/file_functions.h"

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_info_internal.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/base/clock.h"
#include "platform/base/text_or_empty.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/folder.h"

namespace qvtdb {

// Gives kInvalidTime when the platform has no local time for the value or its year lies outside 1
// to 9999, so callers must test for it.
tval FileTimeToLocalTime(std::int64_t nanoseconds) {
  constexpr std::int64_t kPerSecond = 1000000000;
  std::int64_t seconds = nanoseconds / kPerSecond;
  std::int64_t rest = nanoseconds % kPerSecond;
  // Integer division rounds towards zero, so a time before the zero point leaves a negative rest.
  // Borrowing one second makes it positive: -1 ns becomes second -1 with rest 999999999, which
  // gives 999 milliseconds below.
  if (rest < 0) {
    --seconds;
    rest += kPerSecond;
  }
  const std::optional<platform::LocalDateTime> local = platform::ToLocal(seconds);
  if (!local || local->year < 1 || local->year > 9999) return kInvalidTime;
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(local->year);
  st.wMonth = static_cast<std::uint16_t>(local->month);
  st.wDayOfWeek = static_cast<std::uint16_t>(local->weekday);
  st.wDay = static_cast<std::uint16_t>(local->day);
  st.wHour = static_cast<std::uint16_t>(local->hour);
  st.wMinute = static_cast<std::uint16_t>(local->minute);
  st.wSecond = static_cast<std::uint16_t>(local->second);
  st.wMilliseconds = static_cast<std::uint16_t>(rest / 1000000);
  return SYSTEMTIMETotval(st);
}

// Exactly one of the folder and file attributes is set, which lets the mask of GetDirEx select one
// kind; read-only comes on top for either.
int AttributesOf(const platform::FileInfo& info) {
  int attributes = info.is_folder ? kAttributeFolder : kAttributeFile;
  if (info.read_only) attributes |= kAttributeReadOnly;
  return attributes;
}

}  // namespace qvtdb

namespace {

// Existence is tested by really opening the file, sharing it with everyone so that the test itself
// locks nobody out. The status is noted here, so the callers need not do it again.
platform::FileStatus OpenForReading(const char* path, platform::File& file) {
  platform::OpenOptions options;
  options.share = platform::ShareMode::kDenyNone;
  // A fifo by the name would hold the open until a writer comes; it is no file of ours.
  options.plain_only = true;
  platform::FileStatus status = file.Open(path, options);
  qvtdb::NoteLastError(status);
  return status;
}

using qvtdb::SystemResult;

}  // namespace

// A file that is there but cannot be opened counts as missing here; FileExistsEx tells the two
// apart.
int FileExists(const char* path) {
  platform::File file;
  return OpenForReading(path, file).ok() ? 1 : 0;
}

// 1 when the file opens, 2 when sharing or access rights refuse it, 0 for any other failure.
int FileExistsEx(const char* path) {
  platform::File file;
  const platform::FileStatus status = OpenForReading(path, file);
  if (status.ok()) return 1;
  const platform::FileCode code = status.code();
  return code == platform::FileCode::kShareRefused || code == platform::FileCode::kAccessDenied ? 2
                                                                                                : 0;
}

int FileDelete(const char* path) { return SystemResult(platform::DeleteFile(path)); }

int FileRename(const char* oldPath, const char* newPath) {
  return SystemResult(platform::RenameFile(oldPath, newPath));
}

// Here 0 means success. Otherwise the number names the step that failed: 2 opening the target, 3
// the transfer, 1 anything else.
int FileCopy(const char* source, const char* target, int append) {
  platform::CopyStep failedStep = platform::CopyStep::kNone;
  const platform::FileStatus status = platform::CopyFile(
      source, target, append ? platform::CopyMode::kAppend : platform::CopyMode::kReplace,
      &failedStep);
  qvtdb::NoteLastError(status);
  if (status.ok()) return 0;
  switch (failedStep) {
    case platform::CopyStep::kOpenTarget: return 2;
    case platform::CopyStep::kTransfer: return 3;
    default: return 1;
  }
}

int FileAppend(const char* source, const char* target) { return FileCopy(source, target, 1); }

// Returns 1 on success. A failed query or a folder leaves time untouched, but a time that cannot
// be converted is stored as kInvalidTime before 0 is returned, so time counts only after a result
// of 1.
int FileGetTime(const char* path, std::int64_t& time) {
  platform::FileInfo info;
  const platform::FileStatus status = platform::GetFileInfo(path, &info);
  qvtdb::NoteLastError(status);
  if (!status.ok() || info.is_folder) return 0;
  time = qvtdb::FileTimeToLocalTime(info.modified_ns);
  return time == kInvalidTime ? 0 : 1;
}

int FileGetSize(const char* path, std::int64_t& size) {
  platform::FileInfo info;
  const platform::FileStatus status = platform::GetFileInfo(path, &info);
  qvtdb::NoteLastError(status);
  // For a folder the query itself succeeded, so the 0 returned here comes without a failing status
  // having been noted.
  if (!status.ok() || info.is_folder) return 0;
  size = info.size;
  return 1;
}

// An existing file is emptied, as the open truncates. Failure is reported by exception, not by a
// result.
void FileCreate(const char* path) {
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  options.share = platform::ShareMode::kDenyNone;
  platform::File file;
  platform::FileStatus status = file.Open(path, options);
  // Closing can fail too, and its status then takes the same path as a failed open.
  if (status.ok()) status = file.Close();
  if (!status.ok()) {
    qvtdb::NoteLastError(status);
    throw QVTFileError(sformat("FileCreate () failed : %s", platform::TextOrEmpty(path)),
                       qvtdb::kMsgCreateFailed);
  }
}

// Makes a folder ready for a name to be appended: "C:\Daten" gets a backslash, while "C:", "C:\"
// and a path with a wildcard such as "C:\Daten\*" stay as they are.
SString VerifyPath(const SString& path) {
  SString result(path);
  // Without this return the index of the last character would be -1. An empty folder stays empty,
  // so ListNames uses the pattern alone.
  if (path.Empty()) return result;
  const char last = path.GetData()[path.Len() - 1];
  if (last != ':' && last != '\\' && path.InString('*') == 0) result += "\\";
  return result;
}
