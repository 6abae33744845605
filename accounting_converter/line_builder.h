// The writers' common machinery: a line built from a fixed layout, entry by entry, each
// value taken from the field table and passed through the writer's field hook first;
// summing of lines with the same group key (fields 120 and 110) into one pending line;
// and the output file that takes finished lines (converted to the OEM code page when set).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "accounting_converter/booking_reader.h"
#include "accounting_converter/field_format.h"

namespace zorb {

struct Layout {
  std::span<const LayoutEntry> entries;
  int record_length;  // for DATAX: the characters plus CR LF
};

// The hook's answer for one entry: a replacement value, the field's own value, or skip.
struct HookResult {
  enum Kind { kKeep, kReplace, kSkip } kind = kKeep;
  std::string value;
  static HookResult Keep() { return {}; }
  static HookResult Replace(std::string v) { return {kReplace, std::move(v)}; }
  static HookResult Skip() { return {kSkip, {}}; }
};
using FieldHook = std::function<HookResult(int field, const BookingReader& fields)>;

// Builds the line into `out` (cleared first); false when the hook dropped it.
bool BuildLine(const Layout& layout, const BookingReader& fields, const FieldHook& hook, std::string& out);

// Summing of lines by group key: lines whose fields 120 and 110 equal the group's are
// merged into one pending line whose field 115 shows the absolute running sum.
class LineSummer {
 public:
  // Starts a new group when the key changed; returns the pending line to write then.
  std::optional<std::string> BeginLine(const BookingReader& fields);
  // Adds the line's amount (field 115) to the running sum; returns the sum.
  double AddAmount(double amount) { return sum_ += amount; }
  double sum() const { return sum_; }
  void KeepPending(std::string line) { pending_ = std::move(line); has_pending_ = true; }
  void DropPending() { has_pending_ = false; }
  // The pending line at the end of the run, when there is one.
  std::optional<std::string> Finish();

 private:
  std::string key120_, key110_;
  bool started_ = false;
  bool has_pending_ = false;
  std::string pending_;
  double sum_ = 0;
};

// An output file written line by line; the OEM conversion applies to the text of each line
// (the given count of trailing bytes, the line break, is left as it is).
class OutputFile {
 public:
  // Opens for appending (created when missing) or replacing. Throws ConverterError
  // "Fehler beim öffnen Outputdatei %s".
  void Open(const std::string& shown_path, const std::string& native_path, bool append, bool oem);
  void WriteLine(std::string line, std::size_t line_break_bytes);
  void Close();
  long lines_written() const { return lines_written_; }
  bool is_open() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  bool oem_ = false;
  long lines_written_ = 0;
};

}  // namespace zorb
