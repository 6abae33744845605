// The table transaction's marker in the record file: one byte in the unused rest of slot 0
// (file offset 120, behind the record file's 80-byte header; in a previous-generation file
// with 64-byte slots, whose slot 0 ends before 120, its last byte 63, behind the 26-byte
// header), set while a table
// transaction of an ISAM table runs and cleared, still under the header lock, when it ends
// cleanly. A marker found set by the next transaction or open means that a writer died
// or failed in the middle of a change, so the index may be incomplete. Sibling-only.
#pragma once

#include <cstdint>

class LFile;

namespace qvtdb::transaction_marker {

inline constexpr std::int64_t kOffset = 120;

// Where the marker lies in this file: kOffset, or the last byte of a smaller slot 0.
std::int64_t OffsetIn(const LFile& file);

bool IsSet(LFile& file);
void Set(LFile& file, bool on);

}  // namespace qvtdb::transaction_marker
