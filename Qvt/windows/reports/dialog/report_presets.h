// The report settings a job's document carries for its dialog: the update rule (21), the
// print form (22 and the document lists) or the booking rule (27) is read only for them
// and let go again. The date query on the month wins over the one on the day.
//
// Threads: the GUI thread (the dialog's).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Qvt/windows/reports/dialog/export.h"
#include "Qvt/windows/reports/dialog/report_pages.h"
#include "Qvtappl/app/app_record.h"

class QVTBaseApp;

struct ReportPresets {
  bool monthQuery = false;
  bool dayQuery = false;
  std::string monthField;  // symbols of the date fields
  std::string dayField;
  std::string selections;  // one item per line
  std::string search;
  std::string sortField;
  // The update rule's functions in the rule's order.
  struct Function {
    int kind = 0;  // 1: a group
    std::string name;
    std::string symbol;
  };
  std::vector<Function> functions;
};

// Reads the document of source for the job; throws QVTError when it cannot be read.
using PresetLoader = std::function<ReportPresets(PresetSource source, const AppRecord& job, QVTBaseApp& app)>;

// The settings read from the job's document in the form folder.
QVT_REPORT_DIALOG_API ReportPresets PresetsFromDocument(PresetSource source, const AppRecord& job, QVTBaseApp& app);
// Through the installed loader.
QVT_REPORT_DIALOG_API ReportPresets LoadReportPresets(PresetSource source, const AppRecord& job, QVTBaseApp& app);
// Replaces the loader (empty: the documents of the form folder); answers the previous.
QVT_REPORT_DIALOG_API PresetLoader SetPresetLoader(PresetLoader loader);
