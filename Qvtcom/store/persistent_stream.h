// Store operators for the values that storable classes write in serialize:
//   value             binary mode                        text mode
//   int32_t           4 bytes, little-endian             one line "%d"
//   int64_t           8 bytes, little-endian             one line "%I64d"
//   SString           int32 length n, then n characters   the text, then a line "*eot*"
//                     and a zero byte (nothing for n = 0)
//   persistent_label  nothing                            one line, dropped when read
// Reading throws QVTError: "persistent - read beyond EOF" when the data ends, "Load - File
// Corrupt Error" for a malformed value; writing throws "Store - Write Error".
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent_store.h"

// A line of text that frames stored data in text mode ("QVTFile" ... "End QVTFile").
struct persistent_label {
  const char* text;
};

QVTCOM_API persistent_store& operator<<(persistent_store& store, std::int32_t value);
QVTCOM_API persistent_store& operator>>(persistent_store& store, std::int32_t& value);
QVTCOM_API persistent_store& operator<<(persistent_store& store, std::int64_t value);
QVTCOM_API persistent_store& operator>>(persistent_store& store, std::int64_t& value);
QVTCOM_API persistent_store& operator<<(persistent_store& store, const SString& value);
QVTCOM_API persistent_store& operator>>(persistent_store& store, SString& value);
QVTCOM_API persistent_store& operator<<(persistent_store& store, persistent_label label);
QVTCOM_API persistent_store& operator>>(persistent_store& store, persistent_label label);

namespace qvtcom {

// Reads one number line of text mode with format ("%d" or "%I64d"): the number, then the
// rest of the line up to its line feed, but none of the next line's leading blanks.
// Returns scanf's result for the number: 1, 0 (no number there) or -1 (end of input).
QVTCOM_API int ReadNumberLine(persistent_store& store, const char* format, std::int32_t& value);
QVTCOM_API int ReadNumberLine(persistent_store& store, const char* format, std::int64_t& value);

}  // namespace qvtcom
