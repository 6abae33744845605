/*
 * Finds the group and level kept for a name in the application list. The ".ms" entry is tried
 * first and the ".br" entry second; where both exist, the second one's group replaces the first
 * one's.
 */
#include "Qvt/windows/reports/info_list_entry.h"

#include <cstdlib>

#include "Qvtappl/app/app_record_link.h"
#include "Qvtcom/store/qvterror.h"

namespace {

bool ReadEntry(AppRecordLink& list, const std::string& name, const char* extension, int job, int subJob,
               AppRecord& entry) {
  entry.job = job;
  entry.subJob = subJob;
  entry.appName = name;
  entry.program = name + extension;
  return list.ReadForUse(entry);
}

InfoListEntry FindEntries(const std::string& name) {
  InfoListEntry found;
  AppRecordLink list;
  if (!list.IsValid()) return found;
  AppRecord entry;
  if (ReadEntry(list, name, ".ms", 1, 1, entry)) found.group = std::atoi(entry.group.c_str());
  // A fresh record, so nothing read for the ".ms" entry can remain in it. The level is taken from
  // here alone.
  AppRecord own;
  if (ReadEntry(list, name, ".br", 9, 61, own)) {
    found.group = std::atoi(own.group.c_str());
    found.level = own.level;
  }
  return found;
}

}  // namespace

InfoListEntry FindInfoListEntry(const std::string& name) {
  InfoListEntry found;
  try {
    return FindEntries(name);
  } catch (const QVTError&) {
    // An application list that cannot be read holds no entry: group and level 0.
    return found;
  }
}
