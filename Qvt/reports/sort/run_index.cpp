// Encoding and decoding of one run index record.
#include "Qvt/reports/sort/run_index.h"

#include "Qvtcom/base/byte_order.h"

namespace qvtsort {

void EncodeRunRecord(const RunRecord& record, unsigned char* dst) {
  qvtcom::PutU32(dst + kRunLinesOffset, record.lines);
  // Set explicitly because the callers pass an uncleared stack buffer.
  qvtcom::PutU32(dst + kRunReservedOffset, 0);
  qvtcom::PutU64(dst + kRunStartOffset, record.start);
}

// Takes the fields as they stand; MergeRuns checks them against the run file's size before reading
// any lines.
RunRecord DecodeRunRecord(const unsigned char* src) {
  RunRecord record;
  record.lines = qvtcom::GetU32(src + kRunLinesOffset);
  record.start = qvtcom::GetU64(src + kRunStartOffset);
  return record;
}

}  // namespace qvtsort
