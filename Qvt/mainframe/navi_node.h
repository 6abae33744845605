// The nodes of the navigation pane's tree: applications (job 1) at the top, below each
// its groups "Listen", "Extras", "Aktionen" and "Druck" (jobs 2, 4, 6, 8) in the order
// of their first entries, and the entries under their group. Until an application is
// expanded it holds one placeholder, so that it shows an expand button. Qt-free.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qvt/mainframe/export.h"
#include "Qvtappl/app/app_record.h"

inline constexpr int kNaviApplicationJob = 1;
inline constexpr int kNaviPlaceholderKind = 8;

struct QVT_MAINFRAME_API NaviNode {
  int kind = 0;                           // job of the entry; 8 also for the placeholder
  std::unique_ptr<AppRecord> record;      // none for groups and the placeholder
  std::vector<std::unique_ptr<NaviNode>> children;
  bool loaded = false;                    // an application's entries have been read

  bool IsApplication() const { return kind == kNaviApplicationJob && record != nullptr; }
};

// Image numbers of the pane's image list.
QVT_MAINFRAME_API int NaviImageForSubJob(int subJob);
inline constexpr int kNaviImageApplication = 0;
inline constexpr int kNaviImageCount = 13;

// The group text and image of a job; false for a job that has no group.
QVT_MAINFRAME_API bool NaviGroupOfJob(int job, std::string& text, int& image);

// Application nodes of the list entries, sorted by name comparing bytes (upper case
// before lower case), each with its placeholder.
QVT_MAINFRAME_API std::vector<std::unique_ptr<NaviNode>> MakeApplicationNodes(AppRecordList entries);

// Replaces an application's placeholder by its groups and entries, in the order read:
// entries of sub-job 33 and of jobs without a group are dropped. Sets the loaded flag.
QVT_MAINFRAME_API void LoadApplicationNode(NaviNode& application, AppRecordList entries);
