// Tests of the record-file layout helpers: the header's 80 bytes field by field against
// a literal image, the slot-size rule, the slot head, and the checks that keep a damaged
// header from being used.
#include "Qvtdb/records/lfile_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

namespace fmt = qvtdb::lfile_format;

// The values differ from field to field, so two swapped fields or a wrong width would show. They
// do not form a usable header: end is no multiple of the slot size, yet the decoder returns it
// unchanged, since judging the values is left to HeaderProblem.
TEST(LFileFormat, HeaderBytesAreLittleEndianFieldByField) {
  fmt::Header header;
  header.slot_size = 0x180;
  header.record_length = 0x0101;
  header.free_head = 0x0102030405060708;
  header.end = 0x1122334455667788;
  // A negative count shows that the sign survives all eight bytes: -2 is stored as FE followed by
  // seven FF.
  header.free_count = -2;
  header.continuation_count = 0x21;
  header.directory_position = 0x31;
  header.path_count = 0x41;
  header.directory_size = 0x51;
  header.first_data_position = 0x61;
  header.user_block_position = 0x71;
  header.user_block_length = 0x81;
  header.reserved = 0x7F000001;
  const std::array<unsigned char, fmt::kHeaderSize> golden = {
      0x80, 0x01, 0x00, 0x00,                          // slot size
      0x01, 0x01, 0x00, 0x00,                          // record length
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // free-list head
      0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // end
      0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // free count
      0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // continuation count
      0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // directory position
      0x41, 0x00, 0x00, 0x00,                          // key-path count
      0x51, 0x00, 0x00, 0x00,                          // directory size
      0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // first data position
      0x71, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // user block position
      0x81, 0x00, 0x00, 0x00,                          // user block length
      0x01, 0x00, 0x00, 0x7F,                          // reserved
  };
  std::array<unsigned char, fmt::kHeaderSize> bytes{};
  // Encoding and decoding are each compared with the literal bytes. A round trip alone would pass
  // if both made the same mistake.
  fmt::EncodeHeader(header, bytes.data());
  EXPECT_EQ(bytes, golden);
  EXPECT_EQ(fmt::DecodeHeader(golden.data()), header);
}

// The head takes 16 bytes here, so 112 + 16 fills 128 exactly, while 113 + 16 = 129 needs 256. The
// longest record, 32767, needs 32783 bytes and gets 257 units of 128, which is 32896.
TEST(LFileFormat, SlotSizeIsTheSmallestMultipleOf128HoldingTheRecordAndItsHead) {
  struct Case {
    std::int32_t record_length;
    std::int32_t slot_size;
  };
  const Case cases[] = {{1, 128}, {112, 128}, {113, 256}, {240, 256}, {241, 384}, {32767, 32896}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record_length);
    EXPECT_EQ(fmt::SlotSizeFor(c.record_length), c.slot_size);
  }
}

// The span is (length / slot size + 1) slots with integer division: 127 gives one slot of 128, 128
// already gives two, and 600 in slots of 256 gives 2 + 1 = 3, or 768 bytes.
TEST(LFileFormat, UserBlockTakesWholeSlotsAndOneMoreOnAnExactMultiple) {
  EXPECT_EQ(fmt::UserBlockSpan(128, 1), 128);
  EXPECT_EQ(fmt::UserBlockSpan(128, 127), 128);
  EXPECT_EQ(fmt::UserBlockSpan(128, 128), 256);
  EXPECT_EQ(fmt::UserBlockSpan(256, 600), 768);
}

TEST(LFileFormat, SlotHeadFields) {
  // The 0xEE filling reveals which bytes the setters touch: bytes 4 to 7 lie between marker and
  // link and must keep it.
  std::vector<unsigned char> slot(128, 0xEE);
  fmt::SetSlotMarker(slot.data(), 188 | fmt::kContinuationFlag);
  // A position above 4 GB, so a link cut to 32 bits would lose the 01 in its fifth byte.
  fmt::SetSlotNext(slot.data(), 0x0000000100000080);
  const std::vector<unsigned char> head = {0xBC, 0x80, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE,
                                           0x80, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<unsigned char>(slot.begin(), slot.begin() + fmt::kSlotHeadSize), head);
  EXPECT_EQ(fmt::SlotMarker(slot.data()), 188 | 0x8000);
  EXPECT_EQ(fmt::SlotNext(slot.data()), 0x0000000100000080);
  // A marker with the continuation flag does not start a record, and neither does 0. A plain
  // length does, even 300, which is more than this slot holds, because the first slot of a chain
  // carries the whole length.
  EXPECT_FALSE(fmt::IsRecordMarker(fmt::SlotMarker(slot.data())));
  EXPECT_TRUE(fmt::IsRecordMarker(300));
  EXPECT_FALSE(fmt::IsRecordMarker(0));
}

TEST(LFileFormat, DamagedHeadersAreNamed) {
  // A sound header of a file with L = 112 (S = 128), a user block in slot 1, five data
  // slots and a free-list head on the last of them.
  fmt::Header sound;
  // The data slots start at 256, 384, 512, 640 and 768, as (896 - 256) / 128 = 5. The cases below
  // depend on these numbers, so a change here means checking each of them.
  sound.slot_size = 128;
  sound.record_length = 112;
  sound.first_data_position = 256;
  sound.end = 896;
  sound.free_head = 768;
  sound.user_block_position = 128;
  sound.user_block_length = 40;
  // The expected problem is 0 for a usable header, 52 for a bad record length and 60 for bad
  // positions or counts.
  struct Case {
    const char* what;
    void (*damage)(fmt::Header& header);
    int problem;
  };
  // Most cases spoil one field so that a single check must catch it. In the last one, end is 2^63
  // - 128, still a multiple of 128 and thus aligned, but one more slot would exceed the 64-bit
  // range.
  const Case cases[] = {
      {"sound", [](fmt::Header&) {}, 0},
      {"empty free list", [](fmt::Header& h) { h.free_head = 0; }, 0},
      {"no data slot yet",
       [](fmt::Header& h) {
         // With end equal to the first data position there are no data slots, so the free-list
         // head has to be 0 as well.
         h.end = 256;
         h.free_head = 0;
       },
       0},
      {"record length 0", [](fmt::Header& h) { h.record_length = 0; }, 52},
      {"record length negative", [](fmt::Header& h) { h.record_length = -5; }, 52},
      {"record length 32768", [](fmt::Header& h) { h.record_length = 32768; }, 52},
      {"first data in slot 0", [](fmt::Header& h) { h.first_data_position = 0; }, 60},
      {"first data off a slot", [](fmt::Header& h) { h.first_data_position = 200; }, 60},
      {"end before first data",
       [](fmt::Header& h) {
         // The head is cleared too, since 768 would lie behind the new end and could cause the 60
         // by itself.
         h.end = 128;
         h.free_head = 0;
       },
       60},
      {"end off a slot", [](fmt::Header& h) { h.end = 900; }, 60},
      {"free head at the end", [](fmt::Header& h) { h.free_head = 896; }, 60},
      {"free head off a slot", [](fmt::Header& h) { h.free_head = 300; }, 60},
      {"free head in the user block", [](fmt::Header& h) { h.free_head = 128; }, 60},
      {"free head negative", [](fmt::Header& h) { h.free_head = -128; }, 60},
      // Counts outside 0..data slots overflowed in GetFree and SetFree.
      {"free count of every data slot", [](fmt::Header& h) { h.free_count = 5; }, 0},
      {"free count negative", [](fmt::Header& h) { h.free_count = -1; }, 60},
      {"free count above the data slots", [](fmt::Header& h) { h.free_count = 6; }, 60},
      {"free count at the 64-bit limit", [](fmt::Header& h) { h.free_count = INT64_MAX; }, 60},
      {"continuation count negative", [](fmt::Header& h) { h.continuation_count = -3; }, 60},
      {"end where growing overflows",
       [](fmt::Header& h) { h.end = INT64_MAX - INT64_MAX % 128; }, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one case's damage out of the next.
    fmt::Header header = sound;
    c.damage(header);
    EXPECT_EQ(fmt::HeaderProblem(header, 128), c.problem);
  }
}

}  // namespace
