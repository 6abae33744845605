// The script-callable folder listings GetDir, GetSubDir and GetDirEx over the platform
// layer's wildcard listing (Windows wildcards, names sorted, "." and ".." included).
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_info_internal.h"
#include "Qvtdb/files/script_file_functions.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/files/folder.h"

namespace {

// The entries matching the pattern path; false when there are none or the folder is
// missing.
bool List(const SString& patternPath, std::vector<platform::FolderEntry>* entries) {
  const platform::FileStatus status = platform::ListFolder(patternPath.GetData(), entries);
  qvtdb::NoteLastError(status);
  return status.ok() && !entries->empty();
}

// The folder needs no trailing backslash: "C:\Daten" with "*.txt" is listed as "C:\Daten\*.txt".
// The result says whether the pattern matched at all, not whether a name passed the filter, so a
// pattern that matches files alone gives GetSubDir 1 with an empty text.
int ListNames(SString* names, DVStrArg folder, DVStrArg pattern, bool folders) {
  const SString patternPath = VerifyPath(SString::Adopt(folder)) + SString::Adopt(pattern);
  std::vector<platform::FolderEntry> entries;
  const bool found = List(patternPath, &entries);
  std::string text;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.info.is_folder != folders) continue;
    text += entry.name;
    text += "\r\n";
  }
  // Assigned even when nothing matched, so a caller's earlier text does not pass for a result;
  // with null the call is a pure test for matches.
  if (names != nullptr) names->Assign(text.data(), static_cast<int>(text.size()));
  return found ? 1 : 0;
}

}  // namespace

int GetDir(SString* names, DVStrArg folder, DVStrArg pattern) {
  return ListNames(names, folder, pattern, false);
}

int GetSubDir(SString* names, DVStrArg folder, DVStrArg pattern) {
  return ListNames(names, folder, pattern, true);
}

int GetDirEx(SString* entries, DVStrArg pattern, int mask) {
  // Unlike the other two listings, the pattern is the complete path and gets no separator added.
  const SString patternPath = SString::Adopt(pattern);
  std::vector<platform::FolderEntry> found;
  const bool any = List(patternPath, &found);
  std::string text;
  for (const platform::FolderEntry& entry : found) {
    const int attributes = qvtdb::AttributesOf(entry.info);
    // One shared bit is enough, and mask 0 takes every entry.
    if (mask != 0 && (attributes & mask) == 0) continue;
    const std::int64_t size = entry.info.is_folder ? 0 : entry.info.size;
    // Two 64-bit numbers of up to 20 characters, an int of up to 11, three line ends and the final
    // zero need 58 bytes at most.
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, "%" PRId64 "\r\n%" PRId64 "\r\n%d\r\n", size,
                  qvtdb::FileTimeToLocalTime(entry.info.modified_ns), attributes);
    text += numbers;
    text += entry.name;
    text += "\r\n";
  }
  if (entries != nullptr) entries->Assign(text.data(), static_cast<int>(text.size()));
  return any ? 1 : 0;
}
