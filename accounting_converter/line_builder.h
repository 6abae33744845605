// The writers' common machinery: a line built from a fixed layout, entry by entry, each
// value taken from the field table and passed through the writer's field hook first;
// summing of lines with the same group key (fields 120 and 110) into one pending line;
// and the output file that takes finished lines (converted to the OEM code page when set).
#pragma once

#include <array>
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

// The characters of a layout's entries (the layout tables check their counts with it).
template <std::size_t N>
constexpr int LayoutWidth(const std::array<LayoutEntry, N>& entries) {
  int sum = 0;
  for (const LayoutEntry& e : entries) sum += e.width;
  return sum;
}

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
  // Whether one of the sums of the group that BeginLine just ended was not 0, and its
  // field-115 sum.
  bool EndedGroupHadSum() const { return ended_group_had_sum_; }
  double EndedGroupSum() const { return ended_sum_; }
  // Adds the line's amount (field 115) to the running sum; returns the sum.
  double AddAmount(double amount) { return sum_ += amount; }
  // The second running sum (field 116).
  double AddSecondAmount(double amount) { return sum116_ += amount; }
  double sum() const { return sum_; }
  double second_sum() const { return sum116_; }
  void ResetSums() { sum_ = 0; sum116_ = 0; }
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
  double sum116_ = 0;
  bool ended_group_had_sum_ = false;
  double ended_sum_ = 0;
};

// An output file written line by line; the OEM conversion applies to the text of each line
// (the given count of trailing bytes, the line break, is left as it is).
class OutputFile {
 public:
  // Opens for appending (created when missing) or replacing. Throws ConverterError
  // "Fehler beim öffnen Outputdatei %s", or `failure_text` when one is given.
  void Open(const std::string& shown_path, const std::string& native_path, bool append, bool oem,
            const std::string& failure_text = {});
  void WriteLine(std::string line, std::size_t line_break_bytes);
  // Writes bytes as they are, counting no line.
  void WriteBytes(std::string_view bytes);
  // The write position, and moving it (files reopened for update).
  std::int64_t position() const;
  void SetPosition(std::int64_t at);
  // Cuts the file at the write position (what an earlier run left behind it).
  void TruncateAtPosition();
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
