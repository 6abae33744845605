// Comparisons of raw field values of a given length, as the index orders typed keys: text
// by the German collation, dates as time values, numbers as numbers, flags by their first
// byte. All return -1 when the first value is less, 0 when equal, 1 when greater. A value
// of length bytes 0xFF is the highest key value (an upper bound). Thread-safe.
#pragma once

#include <cstdint>

#include "Qvtdb/export.h"
#include "platform/text/collation.h"

// Flags of AlphaCompare, those of the Windows string comparison.
inline constexpr std::uint32_t kAlphaStringSort = platform::kCompareStringSort;
inline constexpr std::uint32_t kAlphaIgnoreCase =
    platform::kCompareStringSort | platform::kCompareIgnoreCase;

// True when length > 0 and the first length bytes of value are all 0xFF.
QVTDB_API bool IsHighestValue(const char* value, std::int32_t length);

// Texts in the German collation (case-sensitive unless flags carry kCompareIgnoreCase).
// With length 0 nothing is compared (always 0); otherwise each value is its first length
// bytes, or its text up to a zero byte that comes earlier; a negative length compares the
// whole zero-terminated texts. The highest value sorts after every text and equals
// itself: the collation alone would put "ÿÿÿ" (0xFF bytes) before "zzz".
QVTDB_API int AlphaCompare(const char* a, const char* b, std::int32_t length, std::uint32_t flags);

// Dates typed by a user (scandate) in the first length bytes; the highest value counts as
// 31.12.9999, an unreadable date as the lowest time.
QVTDB_API int DateCompare(const char* a, const char* b, std::int32_t length);

// Numbers in the first length bytes; the highest value counts as length digits "9".
QVTDB_API int DoubleCompare(const char* a, const char* b, std::int32_t length);

// The first bytes as signed characters.
QVTDB_API int BoolCompare(const char* a, const char* b);

// AlphaCompare and DoubleCompare for values that fill buffers of length bytes each, such
// as the fields of key bytes: these may read every byte of both, also behind a zero byte,
// and so take the usual values eight bytes at a time. Same results.
// REQUIRES: a and b hold length bytes each (length >= 0).
QVTDB_API int KeyAlphaCompare(const char* a, const char* b, std::int32_t length,
                              std::uint32_t flags);
QVTDB_API int KeyDoubleCompare(const char* a, const char* b, std::int32_t length);
