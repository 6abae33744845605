// Fixed-width little-endian helpers and fixed text fields, byte for byte.
#include "Qvtcom/base/byte_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvtcom {
namespace {

using Bytes = std::vector<unsigned char>;

// Values are held in 64 bits so that one table serves both readers: -1 must come back as -1 from
// GetI32 and as 0xFFFFFFFF from GetU32.
TEST(ByteOrder, WordsAreLeastSignificantByteFirst) {
  struct Case {
    std::int64_t value;
    Bytes bytes;
  };
  // 9001 is 0x2329, so its low byte 0x29 is stored first, then 0x23 and two zeros.
  const Case words[] = {
      {0, {0, 0, 0, 0}},
      {9001, {0x29, 0x23, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x3012E, {0x2E, 0x01, 0x03, 0x00}},
      {INT32_MIN, {0, 0, 0, 0x80}},
  };
  for (const Case& c : words) {
    SCOPED_TRACE(c.value);
    // The 0xCC fill shows that PutI32 writes all four bytes, the zero ones included.
    Bytes b(4, 0xCC);
    PutI32(b.data(), static_cast<std::int32_t>(c.value));
    EXPECT_EQ(b, c.bytes);
    EXPECT_EQ(GetI32(b.data()), c.value);
    EXPECT_EQ(GetU32(b.data()), static_cast<std::uint32_t>(c.value));
  }
}

TEST(ByteOrder, SixtyFourBitValuesAreLowWordFirst) {
  Bytes b(8);
  PutI64(b.data(), 0x0102030405060708);
  EXPECT_EQ(b, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(GetI64(b.data()), 0x0102030405060708);
  PutI64(b.data(), -2);
  EXPECT_EQ(b, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // 1.5 has the bit pattern 0x3FF8000000000000, so its only non-zero bytes, F8 and 3F, come last.
  PutF64(b.data(), 1.5);
  EXPECT_EQ(b, (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  EXPECT_EQ(GetF64(b.data()), 1.5);
}

TEST(ByteOrder, FixedTextFieldsAreZeroFilledAndNeedTheirZero) {
  Bytes field(8, 0xCC);
  PutFixedText(field.data(), field.size(), "ABC");
  EXPECT_EQ(field, (Bytes{'A', 'B', 'C', 0, 0, 0, 0, 0}));
  std::string_view text;
  ASSERT_TRUE(GetFixedText(field.data(), field.size(), &text));
  EXPECT_EQ(text, "ABC");
  // Seven characters are the most an eight-byte field takes, as the last byte must stay zero.
  PutFixedText(field.data(), field.size(), "1234567");
  ASSERT_TRUE(GetFixedText(field.data(), field.size(), &text));
  EXPECT_EQ(text, "1234567");
  // With no zero in the field, GetFixedText returns false and leaves the caller's text as it was.
  Bytes full(8, 'X');
  text = "unchanged";
  EXPECT_FALSE(GetFixedText(full.data(), full.size(), &text));
  EXPECT_EQ(text, "unchanged");
}

}  // namespace
}  // namespace qvtcom
