// The run index files (".$DI", ".$DO"): one record per run, in run order, little-endian.
//   offset  width  content
//   0       4      number of lines of the run
//   4       4      reserved, written 0, ignored when read
//   8       8      byte offset of the run's first line in the run file
#pragma once

#include <cstdint>

#include "Qvt/reports/sort/export.h"

namespace qvtsort {

inline constexpr int kRunRecordSize = 16;
inline constexpr int kRunLinesOffset = 0;
inline constexpr int kRunReservedOffset = 4;
inline constexpr int kRunStartOffset = 8;

struct RunRecord {
  std::uint32_t lines = 0;
  std::uint64_t start = 0;
};

QVT_SORT_API void EncodeRunRecord(const RunRecord& record, unsigned char* dst);
QVT_SORT_API RunRecord DecodeRunRecord(const unsigned char* src);

}  // namespace qvtsort
