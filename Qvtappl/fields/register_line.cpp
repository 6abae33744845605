// Register lines taken apart field by field from the front, as BreakString does.
#include "Qvtappl/fields/register_line.h"

#include <cstdint>

namespace {

// Takes a register line apart by cutting fields off the front of a copy, so the order of the
// BreakString calls is the order of the fields. Numeric fields pass through RegisterNumber, which
// skips blanks, takes one sign and stops at the first character that is no digit.
int RegisterNumber(const CString& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checking after each digit keeps the 64-bit value from overflowing. "-2147483648" also gives
    // 0, as its magnitude exceeds INT32_MAX.
    if (value > INT32_MAX) return 0;  // out of range: no number
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

int ParseRegisterString(const CString& line, int& job, CString& application, CString& program,
                        int& subJob, CString& name, CString& form, CString& comment, int& group,
                        int& level) {
  job = 0;
  subJob = 0;
  program.clear();
  name.clear();
  form.clear();
  comment.clear();
  if (line.empty() || line[0] == '*') return 0;
  CString rest = line;
  job = RegisterNumber(BreakString(rest, ","));
  application = BreakString(rest, ",");
  program = BreakString(rest, ",");
  subJob = RegisterNumber(BreakString(rest, ","));
  name = BreakString(rest, ",");
  // Job, application, program and sub-job already hold this line's values here.
  if (name.empty()) return 0;
  form = BreakString(rest, ",");
  comment = BreakString(rest, ",");
  group = RegisterNumber(BreakString(rest, ","));
  level = RegisterNumber(BreakString(rest, ","));
  return 1;
}
