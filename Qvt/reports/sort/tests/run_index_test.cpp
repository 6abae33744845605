// The run index record's bytes.
#include "Qvt/reports/sort/run_index.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qvtsort {
namespace {

// Decodes a fixed 16-byte record and encodes the result again, so both directions are held to one
// byte layout.
TEST(RunIndex, RecordIsSixteenLittleEndianBytes) {
  const unsigned char golden[kRunRecordSize] = {0x15, 0x02, 0, 0, 0, 0, 0, 0,
                                                0x08, 0x07, 0x06, 0x05, 0x04, 0, 0, 0};
  const RunRecord record = DecodeRunRecord(golden);
  EXPECT_EQ(record.lines, 0x215u);
  EXPECT_EQ(record.start, 0x0405060708ull);
  unsigned char written[kRunRecordSize];
  // With 0xff everywhere, a byte the encoder left unwritten would differ from the zeros in the
  // expected record.
  std::memset(written, 0xff, sizeof written);
  EncodeRunRecord(record, written);
  EXPECT_EQ(std::memcmp(written, golden, kRunRecordSize), 0);
}

}  // namespace
}  // namespace qvtsort
