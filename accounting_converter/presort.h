// The presort: the booking file rewritten sorted by one field within blocks. A line that
// carries field 998 closes a block: the block before it is sorted and written, then the
// line itself. A remaining block at the end is sorted and written too. A block's lines
// wait in the engine's line buffer (BigBuf), each spread over as many slots as it needs,
// so a block of any size holds only its keys in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zorb {

// Sorts the lines that `next_line` gives (false at the end) and hands each line of the
// result to `write_line` (without a line end). Blocks hold any number of lines; equal
// keys keep their order. Throws ConverterError "Sortierfeld fehlt" for a line of a
// block without the sort field (or a malformed line); `block_end` is called at each line
// that ends a block. The line buffer's files lie in the engine's temporary folder.
void PresortLines(const std::function<bool(std::string_view*)>& next_line, int sort_field,
                  const std::function<void(std::string_view)>& write_line, const std::function<void()>& block_end);

// The same over a booking file's bytes (lines ended by CR LF): the new file's bytes, each
// line ended by CR LF. `progress` gets the part of the input read, 0..100, at each block
// end.
std::string PresortBookings(std::string_view bytes, int sort_field, const std::function<void(int)>& progress);

// Writes lines into the presort's work file, replacing a stale one (appending to what an
// earlier run left would convert its bookings twice). Throws ConverterError "Fehler beim
// öffnen Outputdatei %s" when it cannot be written.
class PresortWorkFile {
 public:
  explicit PresortWorkFile(const std::string& native_path);
  ~PresortWorkFile();
  PresortWorkFile(const PresortWorkFile&) = delete;
  PresortWorkFile& operator=(const PresortWorkFile&) = delete;
  void WriteLine(std::string_view line);  // followed by CR LF
  void Close();

 private:
  void Flush();
  struct State;
  std::unique_ptr<State> state_;
};

// Renames the work file over the booking file. Throws ConverterError.
void ReplaceBookingFile(const std::string& work_native, const std::string& booking_native);

}  // namespace zorb
