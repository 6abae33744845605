// Which pages a report job's dialog shows and which run class its sub-job starts. The
// document-list sub-jobs 200-249, 300-349 and 400-449 count as the list report 22 for
// the pages and run as the list run with their own sub-job and no animation.
#pragma once

#include "Qvt/windows/reports/dialog/export.h"

// The fourth page a sub-job adds (besides the month or day page of a preset).
enum class FourthPage {
  kNone,
  kSortFormat,   // 20 "&4-Sortierformat"
  kChange,       // 23 "&4-Ändern"
  kDataOut,      // 26 "&4-Ausgabefelder"
  kLabel,        // 32 "&4-Ausgabe"
  kChangeFields  // 49 "&4-Änderungsfelder"
};

// The document whose report settings preset the panes.
enum class PresetSource { kNone, kUpdateRule, kPrintForm, kBookingRule };

struct PagePlan {
  FourthPage fourth = FourthPage::kNone;
  PresetSource presets = PresetSource::kNone;
  bool updateFunctions = false;  // 21: page 5 "&5-Funktion"
  int startPage = 1;             // before a preset's date page (which starts on 4)
};

// 22 for the document-list sub-jobs, else the sub-job itself.
QVT_REPORT_DIALOG_API int PageGroupOf(int subJob);
QVT_REPORT_DIALOG_API PagePlan PagePlanOf(int subJob);
// The run class the sub-job starts ("QVTReportTest" for any not listed).
QVT_REPORT_DIALOG_API const char* RunClassOf(int subJob);
// Whether the run shows its progress animation (not for the document lists).
QVT_REPORT_DIALOG_API bool RunAnimates(int subJob);
