// OpenPlainFile over File: opened as a plain file only, its size checked at the open, and
// ReadPlainFile's read itself bounded, since the file may grow while it is read.
#include "platform/files/read_plain_file.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/files/file_status_internal.h"
#include "platform/files/native_path.h"
#include "platform/text/codepage.h"

namespace platform {

namespace {

FileStatus TooLarge(std::string_view path, std::int64_t max_bytes) {
  return LayerStatus(FileCode::kInvalidArgument, "read", path,
                     "larger than " + std::to_string(max_bytes) + " bytes");
}

// What stands at the path instead of a plain file, "" when nothing or a plain file.
const char* KindOfNonPlainFile(std::string_view path) {
  std::string native;
  if (!NativePath(path, &native).ok()) return "";
  struct stat info = {};
  if (::stat(native.c_str(), &info) != 0) return "";
  if (S_ISFIFO(info.st_mode)) return "ein Fifo";
  if (S_ISDIR(info.st_mode)) return "ein Ordner";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "ein Ger\xE4t";
  if (S_ISSOCK(info.st_mode)) return "ein Socket";
  return "";
}

}  // namespace

FileStatus OpenPlainFile(std::string_view path, OpenOptions options, File* file, std::int64_t max_bytes) {
  options.plain_only = true;
  if (FileStatus status = file->Open(path, options); !status.ok()) return status;
  if (max_bytes >= 0 && file->size_at_open() > max_bytes) {
    (void)file->Close();  // nothing was read or written; its close adds nothing
    return TooLarge(path, max_bytes);
  }
  return FileStatus::Ok();
}

FileStatus ReadPlainFile(std::string_view path, std::int64_t max_bytes, std::string* bytes) {
  bytes->clear();
  File file;
  if (FileStatus status = OpenPlainFile(path, OpenOptions{}, &file, max_bytes); !status.ok()) return status;
  // One byte more than allowed shows a file that grew beyond the limit.
  std::string text(static_cast<std::size_t>(file.size_at_open()) + 1, '\0');
  std::size_t got = 0;
  if (FileStatus status = file.ReadAt(0, text.data(), text.size(), &got); !status.ok()) return status;
  if (static_cast<std::int64_t>(got) > max_bytes) return TooLarge(path, max_bytes);
  text.resize(got);
  *bytes = std::move(text);
  return FileStatus::Ok();
}

std::string ShownFileName(std::string_view path) {
  std::string native;
  if (!NativePath(path, &native).ok()) return std::string(path);
  return FromUtf8(CodePage::k1252, native);
}

bool IsNoPlainFile(const FileStatus& status) {
  // The layer's own refusal carries no error number; a folder opened for writing is
  // refused by the system (EISDIR).
  return status.code() == FileCode::kAccessDenied && (status.sys_error() == 0 || status.sys_error() == EISDIR);
}

std::string PlainFileMessage(const FileStatus& status, std::string_view path, std::int64_t max_bytes) {
  const std::string shown = ShownFileName(path);
  switch (status.code()) {
    case FileCode::kOk:
      return {};
    case FileCode::kNotFound:
      return "Datei " + shown + " nicht gefunden";
    case FileCode::kInvalidArgument:
      if (max_bytes >= 0)
        return "Datei " + shown + " ist gr\xF6\xDF" "er als " + std::to_string(max_bytes) + " Bytes";
      return "Datei " + shown + " kann nicht gelesen werden";
    case FileCode::kShareRefused:
    case FileCode::kLockRefused:
      return "Datei " + shown + " wird gerade von einem anderen Programm benutzt";
    case FileCode::kBadPath:
      return "Der Dateiname " + std::string(path) + " ist ung\xFCltig";
    case FileCode::kAccessDenied:
      if (IsNoPlainFile(status)) {
        if (const char* kind = KindOfNonPlainFile(path); *kind != '\0')
          return shown + " ist keine Datei, sondern " + kind;
        return shown + " ist keine gew\xF6hnliche Datei";
      }
      return "Kein Zugriff auf die Datei " + shown;
    default:
      return "Datei " + shown + " kann nicht gelesen werden";
  }
}

}  // namespace platform
