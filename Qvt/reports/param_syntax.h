// The texts a user types into the report dialog's parameter panes: selections
// ("12:100/200"), searches ("12.13:abc"), field lists ("5:1,2+3"), changes ("7:+10") and
// the order field, each parsed into the pane's kept values, and those values written into
// the run's ReportParams. Qt-free; a failure answers the message number and argument the
// pane shows and leaves the kept values as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Qvt/reports/export.h"
#include "Qvt/reports/output_field_entry.h"
#include "Qvt/reports/param_fields.h"
#include "Qvt/reports/report_params.h"

// A message of the message file the parsers answer: its number and argument; number 0
// with a text shows that text, number 0 without one is no message.
struct ParamMessage {
  int number = 0;
  std::string argument;
  bool ok() const { return number == 0 && argument.empty(); }
};

// Work areas: a bound and a search text fit 79 characters, a field list 199.
inline constexpr std::size_t kMaxBoundLength = 79;
inline constexpr std::size_t kMaxListLength = 199;
inline constexpr std::size_t kMaxSelections = 10;
inline constexpr std::size_t kMaxListFields = 39;
inline constexpr std::size_t kMaxChanges = 39;
inline constexpr std::size_t kMaxListItemLength = 17;

struct FieldSelection {
  std::int32_t field = 0;
  std::string lower;
  std::string upper;
  std::int32_t lowerComparison = 5;
  std::int32_t upperComparison = 2;
  std::string line;  // the whole text, as the pane's list shows it
};

class QVT_REPORTS_API SelectionParams {
 public:
  ParamMessage AddSelection(ReportParamFields& fields, std::string text);
  const std::vector<FieldSelection>& Selections() const { return selections_; }
  void WriteParams(ReportParamFields& fields, ReportParams& params) const;

 private:
  std::vector<FieldSelection> selections_;
};

// A field list: entry 0 is the header, count -1 means every field.
struct FieldList {
  std::vector<OutputFieldEntry> entries = std::vector<OutputFieldEntry>(1);
  std::int32_t count = -1;
};
// labelList: field number 0 stands for an empty line.
QVT_REPORTS_API ParamMessage ParseList(ReportParamFields& fields, std::string text, FieldList& list, bool labelList = false);
QVT_REPORTS_API void WriteFieldList(const FieldList& list, ReportParams& params);

class QVT_REPORTS_API SearchParams {
 public:
  bool phone = false;
  bool ignoreCase = true;  // "GROSS"
  bool regular = false;    // "REGUL"
  ParamMessage ParseSearch(ReportParamFields& fields, std::string text);
  // mainMaskFieldCount: the fields searched when the list names none.
  void WriteParams(ReportParamFields& fields, std::int32_t mainMaskFieldCount, ReportParams& params) const;
  const std::string& Text() const { return text_; }
  const FieldList& List() const { return list_; }

 private:
  std::string text_;
  FieldList list_;
};

class QVT_REPORTS_API ChangeParams {
 public:
  ParamMessage AddChange(ReportParamFields& fields, std::string text);
  const std::vector<ReportParams::Change>& Changes() const { return changes_; }
  void WriteParams(ReportParams& params) const;

 private:
  std::vector<ReportParams::Change> changes_;
};

// The order field: the text's number when it is allowed.
QVT_REPORTS_API ParamMessage TakeSortField(ReportParamFields& fields, std::string text, std::int32_t& sortField);

// The month ("%m.%Y") or day ("%d.%m.%Y") of the date filter: commas read as points, the
// kept text normalised; message 12 with the text when it is no valid month or day.
QVT_REPORTS_API ParamMessage TakeMonth(std::string text, std::string& month);
QVT_REPORTS_API ParamMessage TakeDay(std::string text, std::string& day);

// The update function a text names: its number when that is not 0 or the text starts with
// "0", else the index of the symbol that equals the text; -1 when no symbol does. The
// index may lie outside the list.
QVT_REPORTS_API int FindUpdateFunction(const std::string& text, const std::vector<std::string>& symbols);
