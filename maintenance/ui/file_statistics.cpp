// The statistics figures and the symbol files' replacement.
#include "maintenance/ui/file_statistics.h"

#include <cinttypes>
#include <cstdio>

#include "platform/files/file_operations.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"

namespace qvtserv {
namespace {

std::string Figure(std::int64_t value, bool known) {
  if (!known || value < 0) return kUnknownFigure;
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return text;
}

}  // namespace

StatisticsColumn FormatStatistics(const LFileInfo& info, bool shared) {
  // One header belongs together: its data start lies before its end, and no count of
  // slotCount exceeds the slotCount between them.
  const bool header = info.slot_size > 0 && info.first_data_position >= 0 &&
                      info.end >= info.first_data_position;
  const std::int64_t slotCount = header ? (info.end - info.first_data_position) / info.slot_size : -1;
  const bool counts = header && info.free_count <= slotCount && info.continuation_count <= slotCount;
  return {
      Figure(info.record_length, info.record_length >= 0),
      Figure(info.slot_size, info.slot_size > 0),
      Figure(slotCount, header),
      Figure(info.free_count, counts),
      Figure(info.continuation_count, counts),
      Figure(info.end, header),
      Figure(info.free_head, header && info.free_head <= info.end),
      shared ? "Ja" : "Nein",
  };
}

bool WriteInPlace(const std::string& name, const std::function<void(const std::string&)>& write) {
  const std::string temporary = name + ".tmp";
  std::string nativeTemporary;
  std::string nativeName;
  if (!platform::NativePath(temporary, &nativeTemporary).ok() ||
      !platform::NativePath(name, &nativeName).ok())
    return false;
  try {
    write(temporary);
  } catch (...) {  // whatever failed, the caller reports the file by its name
    (void)platform::DeleteFile(nativeTemporary);
    return false;
  }
  if (platform::ReplaceFile(nativeTemporary, nativeName).ok()) return true;
  (void)platform::DeleteFile(nativeTemporary);
  return false;
}

}  // namespace qvtserv
