// The fixed-layout machinery shared by the writers.
#include "accounting_converter/line_builder.h"

#include "accounting_converter/converter_error.h"
#include "platform/files/file.h"
#include "platform/text/codepage.h"

namespace zorb {

// Runs the hook once per entry, in layout order. The hook may have effects: the writers in
// rewe_writers.cpp add the amount to the running sum there, so building the same record twice
// would count it twice. On false, `out` still holds the entries formatted before the skip and must
// not be written.
bool BuildLine(const Layout& layout, const BookingReader& fields, const FieldHook& hook, std::string& out) {
  out.clear();
  static const std::string kEmpty;
  const std::string& field196 = fields.Value(196);
  for (const LayoutEntry& entry : layout.entries) {
    HookResult result = hook ? hook(entry.field, fields) : HookResult::Keep();
    if (result.kind == HookResult::kSkip) return false;
    // A replacement wins even for field 0. Without one, field 0 gives an empty value instead of a
    // look-up in the field table.
    const std::string& value = result.kind == HookResult::kReplace ? result.value
                               : entry.field == 0                  ? kEmpty
                                                                   : fields.Value(entry.field);
    FormatField(value, entry, field196, out);
  }
  return true;
}

// With amounts 100 and 50 under one key, the next key's call returns the pending line built at 150
// and leaves 150 in ended_sum_. Within a group it returns nothing, and the caller's rebuilt line
// replaces the pending one.
std::optional<std::string> LineSummer::BeginLine(const BookingReader& fields) {
  std::optional<std::string> to_write;
  if (!started_ || fields.Value(120) != key120_ || fields.Value(110) != key110_) {
    key120_ = fields.Value(120);
    key110_ = fields.Value(110);
    // The old group's results must be saved before the sums are cleared for the new one.
    ended_group_had_sum_ = sum_ != 0 || sum116_ != 0;
    ended_sum_ = sum_;
    sum_ = 0;
    sum116_ = 0;
    if (has_pending_) to_write = std::move(pending_);
    started_ = true;
  }
  // Set before the new text exists, so the caller must follow with KeepPending or DropPending;
  // otherwise Finish would hand out stale text.
  has_pending_ = true;
  return to_write;
}

std::optional<std::string> LineSummer::Finish() {
  if (!has_pending_) return std::nullopt;
  has_pending_ = false;
  return std::move(pending_);
}

struct OutputFile::State {
  platform::File file;
  std::int64_t at = 0;
  std::string shown;
};

void OutputFile::Open(const std::string& shown_path, const std::string& native_path, bool append, bool oem,
                      const std::string& failure_text) {
  auto state = std::make_shared<State>();
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = !append;
  // The size becomes the write position: 0 after truncation, the old length when appending.
  if (!state->file.Open(native_path, options).ok() || !state->file.Size(&state->at).ok())
    throw ConverterError(failure_text.empty() ? Text1252("Fehler beim öffnen Outputdatei ") + shown_path
                                              : failure_text);
  state->shown = shown_path;
  // Stored only after a successful open, so a failed one leaves the previous state in place.
  state_ = std::move(state);
  oem_ = oem;
}

void OutputFile::WriteLine(std::string line, std::size_t line_break_bytes) {
  // The min keeps the unsigned subtraction from wrapping when the line is shorter than its stated
  // line break.
  if (oem_) platform::Cp1252ToCp850InPlace(line.data(), line.size() - std::min(line_break_bytes, line.size()));
  if (!state_->file.WriteAt(state_->at, line.data(), line.size()).ok()) throw ConverterError("Fehler in e_write");
  state_->at += static_cast<std::int64_t>(line.size());
  ++lines_written_;
}

void OutputFile::WriteBytes(std::string_view bytes) {
  if (!state_->file.WriteAt(state_->at, bytes.data(), bytes.size()).ok()) throw ConverterError("Fehler in e_write");
  state_->at += static_cast<std::int64_t>(bytes.size());
}

std::int64_t OutputFile::position() const { return state_ ? state_->at : 0; }
void OutputFile::SetPosition(std::int64_t at) { state_->at = at; }

// When 300 new bytes overwrite a file of 500, this removes the 200 old bytes behind them.
void OutputFile::TruncateAtPosition() {
  if (!state_->file.Truncate(state_->at).ok()) throw ConverterError("Fehler in e_write");
}

void OutputFile::Close() {
  if (state_ && state_->file.is_open() && !state_->file.Close().ok()) throw ConverterError("Fehler in e_write");
}

bool OutputFile::is_open() const { return state_ && state_->file.is_open(); }

}  // namespace zorb
