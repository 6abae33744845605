// ReportParams: what a record run reads and keeps: its selections (comparisons and text
// searches on fields of the application's masks), the field whose order it reads in, the
// modes for the linked (position) masks and the date filter. The report dialog fills it;
// the run object owns it. Only the members the loop reads are here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/reports/output_field_entry.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/tables/selection.h"

struct ReportParams {
  // One condition and the mask it belongs to (1 the main mask; the position mask's
  // conditions hold on its records).
  struct Condition {
    std::int32_t place = 1;
    SingleSelection selection;  // field_name names the field by symbol
  };
  std::vector<Condition> selections;
  // The field that orders the run, as its index in the main mask's field list (0: none,
  // PrepareRun takes the main mask's first key field).
  std::int32_t orderField = 0;
  // How the linked masks are read and written: 2 makes every position record a record of
  // the run.
  std::int32_t readMode = 0;
  std::int32_t writeMode = 0;
  // Date filter: kind 0 none, 1 the day ("%d.%m.%Y" equals dayText), else the month
  // ("%m.%Y" equals monthText) of the date field's value.
  std::int32_t dateFilterKind = 0;
  SString dateField;  // symbol of a main-mask field; empty: every record passes
  SString dayText;
  SString monthText;

  // The field list of the list and label runs: header (entry 0) and outputFieldCount
  // fields; -1 every field, and then no table.
  std::vector<OutputFieldEntry> outputFields;
  std::int32_t outputFieldCount = -1;
  // The global change run's changes: operation 0 set, 1 remove text, 2 add, 3 subtract,
  // 4 multiply, 5 divide; valueField the field whose content is the value (0: the text).
  struct Change {
    std::string value;
    std::int32_t operation = 0;
    std::int32_t field = 0;
    std::int32_t valueField = 0;
  };
  std::vector<Change> changes;
  // The order field as a global field number (0: none taken) and its direction.
  std::int32_t sortField = 0;
  bool descending = false;
  // Label run: how often each record's labels are sent, a form feed after the labels,
  // texts in code page 850.
  std::int32_t copies = 1;
  bool formFeed = false;
  bool oemCharset = false;
  // The update rule run's functions: their symbols, each followed by "\r\n".
  std::string updateFunctions;
  // The data output's target (1000-1008) and file.
  std::int32_t outputKind = 0;
  std::string outputFile;
};
