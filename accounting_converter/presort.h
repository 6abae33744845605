// The presort: the booking file rewritten sorted by one field within blocks. A line that
// carries field 998 closes a block: the block before it is sorted and written, then the
// line itself. A remaining block at the end is sorted and written too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zorb {

// Sorts the lines (the booking file's bytes) and returns the new file's bytes, each line
// ended by CR LF. Blocks hold any number of lines. Equal keys keep their order. Throws
// ConverterError "Sortierfeld fehlt" for a line of a block without the sort field (or a
// malformed line). `progress` gets the part of the input read, 0..100, at each block end.
std::string PresortBookings(std::string_view bytes, int sort_field, const std::function<void(int)>& progress);

// Writes the sorted bookings into the work file, replacing a stale one (appending to what
// an earlier run left would convert its bookings twice). Throws ConverterError.
void WritePresortWorkFile(const std::string& work_native, const std::string& bytes);
// Renames the work file over the booking file. Throws ConverterError.
void ReplaceBookingFile(const std::string& work_native, const std::string& booking_native);

}  // namespace zorb
