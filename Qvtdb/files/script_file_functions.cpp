// The script-callable file functions: each adopts its string arguments and calls the
// library form or the platform layer. No exception leaves them: the one that the library
// form of FileCreate raises becomes the result 1 (the last error keeps the reason).
#include "Qvtdb/files/script_file_functions.h"

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_info_internal.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/base/clock.h"
#include "platform/files/folder.h"
#include "platform/text/case_map.h"

namespace {

constexpr int kMaxCurrentFolder = 260;

using qvtdb::SystemResult;

// The first n characters of name equal the upper-case word.
bool StartsWithUpper(const SString& name, const char* word, int n) {
  if (name.Len() < n) return false;
  for (int i = 0; i < n; ++i) {
    if (platform::ToUpper1252(static_cast<unsigned char>(name.GetData()[i])) !=
        static_cast<unsigned char>(word[i]))
      return false;
  }
  return true;
}

}  // namespace

int FileCreate(DVStrArg name) {
  const SString path = SString::Adopt(name);
  try {
    FileCreate(path.GetData());
    return 0;
  } catch (const QVTError&) {
    return 1;
  }
}

int MakeTemp(DVStrArg extension, SString* name) {
  const SString ext = SString::Adopt(extension);
  const char* made = MakeTemp(ext.GetData());
  if (name != nullptr) *name = made;
  return 0;
}

int FileExists(DVStrArg name) { return FileExists(SString::Adopt(name).GetData()); }

int FileExistsEx(DVStrArg name) { return FileExistsEx(SString::Adopt(name).GetData()); }

int FileDelete(DVStrArg name) { return FileDelete(SString::Adopt(name).GetData()); }

int FileRename(DVStrArg oldName, DVStrArg newName) {
  const SString from = SString::Adopt(oldName);
  const SString to = SString::Adopt(newName);
  return FileRename(from.GetData(), to.GetData());
}

int FileCopy(DVStrArg source, DVStrArg target) {
  const SString from = SString::Adopt(source);
  const SString to = SString::Adopt(target);
  return FileCopy(from.GetData(), to.GetData(), 0);
}

int FileAppend(DVStrArg source, DVStrArg target) {
  const SString from = SString::Adopt(source);
  const SString to = SString::Adopt(target);
  return FileCopy(from.GetData(), to.GetData(), 1);
}

int FileGetTime(DVStrArg name, std::int64_t* time) {
  const SString path = SString::Adopt(name);
  std::int64_t value = time != nullptr ? *time : 0;
  const int result = FileGetTime(path.GetData(), value);
  if (time != nullptr) *time = value;
  return result;
}

int FileGetSize(DVStrArg name, std::int64_t* size) {
  const SString path = SString::Adopt(name);
  std::int64_t value = size != nullptr ? *size : 0;
  const int result = FileGetSize(path.GetData(), value);
  if (size != nullptr) *size = value;
  return result;
}

int FileGetAttributes(DVStrArg name) {
  const SString path = SString::Adopt(name);
  platform::FileInfo info;
  const platform::FileStatus status = platform::GetFileInfo(path.GetData(), &info);
  qvtdb::NoteLastError(status);
  if (!status.ok()) return -1;
  return qvtdb::AttributesOf(info);
}

int FileSetAttributes(DVStrArg name, int attributes) {
  const SString path = SString::Adopt(name);
  return SystemResult(
      platform::SetReadOnly(path.GetData(), (attributes & qvtdb::kAttributeReadOnly) != 0));
}

int MakeDir(DVStrArg name) {
  return SystemResult(platform::CreateFolder(SString::Adopt(name).GetData()));
}

int RemoveDir(DVStrArg name) {
  return SystemResult(platform::RemoveFolder(SString::Adopt(name).GetData()));
}

int ChangeDir(DVStrArg name) {
  return SystemResult(platform::SetCurrentFolder(SString::Adopt(name).GetData()));
}

int GetCurrentDir(SString* folder) {
  std::string path;
  const platform::FileStatus status = platform::GetCurrentFolder(&path);
  qvtdb::NoteLastError(status);
  if (!status.ok() || path.size() > kMaxCurrentFolder) return 0;
  if (folder != nullptr) folder->Assign(path.data(), static_cast<int>(path.size()));
  return static_cast<int>(path.size());
}

int ParseFilenameSpecial(const SString& name) {
  const int colon = name.InString(':');
  if (colon == 5) {
    if (StartsWithUpper(name, "COM", 3)) return 3;
    if (StartsWithUpper(name, "PIPE", 4)) return 4;
  } else if (colon == 7 && StartsWithUpper(name, "SOCKET", 6)) {
    return 2;
  }
  return 1;
}

int VerifyPath(SString* result, DVStrArg path) {
  const SString verified = VerifyPath(SString::Adopt(path));
  if (result != nullptr) *result = verified;
  return 1;
}

int TenSeconds() {
  // Windows spun on the local clock; short sleeps on the monotonic clock give the same
  // wait without holding a processor for ten seconds, and a change of the local time
  // (daylight saving) cannot stretch it to an hour.
  constexpr std::uint64_t kTenSecondsMs = 10000;
  const std::uint64_t start = platform::TickCount64();
  while (platform::TickCount64() - start < kTenSecondsMs) platform::SleepMilliseconds(50);
  return 0;
}
