// The figures of one column of the file statistics: the eight rows of a file's statistics
// record as shown. The record is read from a file that other stations may be writing;
// figures that cannot belong to one consistent header (negative, or beyond the file's
// end) show as "?", never as a number that was never true. Qt-free.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "Qvtdb/records/lfile_info.h"
#include "maintenance/ui/export.h"

namespace qvtserv {

inline constexpr const char* kUnknownFigure = "?";

// Logical and physical record length, record slots, free, overflow, file size, first
// free record, shared access ("Ja"/"Nein").
using StatisticsColumn = std::array<std::string, 8>;

// `shared` is the sharing state shown in the last row (the index column shows the record
// file's).
QVTSERV_UI_API StatisticsColumn FormatStatistics(const LFileInfo& info, bool shared);

// Writes the symbol file as `write(temporaryName)` does and puts it in place of `name`
// in one step; a failure leaves any earlier file of that name as it was. False on
// failure, with no temporary file left.
QVTSERV_UI_API bool WriteInPlace(const std::string& name,
                                 const std::function<void(const std::string&)>& write);

}  // namespace qvtserv
