// The application-list entry an info list opens its application with: the group of the
// table's screen mask entry (job 1, sub-job 1, program "<name>.ms"), replaced with its
// level by the info list's own entry (job 9, sub-job 61, program "<name>.br") when the
// list has one. The user may change the list's layout (the Format button) only with a
// level above the entry's.
#pragma once

#include <string>

#include "Qvt/windows/reports/export.h"

struct InfoListEntry {
  int group = 0;
  int level = 0;
};

// name: the table's short name. Entries the user may not see, or an application list
// that cannot be read, count as missing.
QVT_REPORTS_UI_API InfoListEntry FindInfoListEntry(const std::string& name);

inline bool FormatAllowed(int userLevel, const InfoListEntry& entry) { return userLevel > entry.level; }
