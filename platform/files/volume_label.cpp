// A label entry links to the block device of the file system; the path's file system is
// found by comparing its device number with the device each link leads to. udev writes
// unusual characters of a label as "\xHH".
#include "platform/files/volume_label.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/file_status_internal.h"
#include "platform/files/native_path.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodeVolumeLabel(std::string_view entry) {
  std::string decoded;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '\\' && i + 3 < entry.size() && entry[i + 1] == 'x' && HexDigit(entry[i + 2]) >= 0 &&
        HexDigit(entry[i + 3]) >= 0) {
      decoded += static_cast<char>(HexDigit(entry[i + 2]) * 16 + HexDigit(entry[i + 3]));
      i += 3;
    } else {
      decoded += entry[i];
    }
  }
  return FromUtf8(CodePage::k1252, decoded);
}

FileStatus VolumeLabelIn(std::string_view path, const std::string& label_folder, std::string* label) {
  label->clear();
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  struct stat place {};
  if (::stat(native.c_str(), &place) != 0) return ErrnoStatus(errno, "volume label of", path);
  DIR* labels = ::opendir(label_folder.c_str());
  if (labels == nullptr) return FileStatus::Ok();  // no labelled file system at all
  while (const dirent* entry = ::readdir(labels)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat device {};
    if (::stat((label_folder + "/" + name).c_str(), &device) != 0) continue;
    if (S_ISBLK(device.st_mode) && device.st_rdev == place.st_dev) {
      *label = DecodeVolumeLabel(name);
      break;
    }
  }
  ::closedir(labels);
  return FileStatus::Ok();
}

FileStatus VolumeLabel(std::string_view path, std::string* label) {
  return VolumeLabelIn(path, "/dev/disk/by-label", label);
}

}  // namespace platform
