// Texts, call cells and record descriptors inside segment images: exact bytes as written,
// and descriptors read back or refused.
#include "dvcommon/dx_const.h"

#include <gtest/gtest.h>

#include "dvcommon/tests/dx_bytes.h"

namespace dvcommon {
namespace {

using test::A;
using test::Bytes;
using test::Cat;
using test::W;
using test::Z;

TEST(DxConst, AppendersWriteWholeWords) {
  Bytes segment;
  EXPECT_EQ(AppendText(&segment, "abc"), 0);
  EXPECT_EQ(AppendText(&segment, "abcd"), 4);
  EXPECT_EQ(AppendText(&segment, ""), 12);
  EXPECT_EQ(AppendCallCell(&segment, "F"), 16);
  EXPECT_EQ(AppendCallCell(&segment, "FUNC"), 24);
  EXPECT_EQ(segment, Cat({A("abc"), Z(1), A("abcd"), Z(4), Z(4), W(0), A("F"), Z(3), W(0), A("FUNC"), Z(4)}));

  std::string_view text;
  ASSERT_TRUE(ReadText(segment, 4, &text));
  EXPECT_EQ(text, "abcd");
  ASSERT_TRUE(ReadText(segment, 28, &text));
  EXPECT_EQ(text, "FUNC");
  EXPECT_FALSE(ReadText(segment, -1, &text));
  EXPECT_FALSE(ReadText(segment, 36, &text));
  Bytes unterminated = {'a', 'b'};
  EXPECT_FALSE(ReadText(unterminated, 0, &text));
}

TEST(DxConst, DescriptorBytesAndReadBack) {
  RecordDescriptor descriptor;
  descriptor.record_size = 28;
  descriptor.members = {{TypeCode::kInt, 4, 1, "NR", 0},
                        {TypeCode::kRecord, 8, 2, std::string(70, 'N'), 96},
                        {TypeCode::kString, 16, 2, "TEXTE", 0}};
  Bytes segment(8, 0xAA);
  EXPECT_EQ(AppendRecordDescriptor(&segment, descriptor), 8);
  Bytes expected = Cat({Bytes(8, 0xAA), W(3), W(28),
                        W(3), W(4), W(1), A("NR"), Z(62), W(0),
                        W(8), W(8), W(2), A(std::string(63, 'N')), Z(1), W(96),
                        W(6), W(16), W(2), A("TEXTE"), Z(59), W(0)});
  EXPECT_EQ(segment, expected);
  EXPECT_EQ(NestedDescriptorSite(8, 1), 8 + 8 + 80 + 76);

  RecordDescriptor read;
  DxStatus status = ReadRecordDescriptor(segment, 8, &read);
  ASSERT_TRUE(status.ok()) << status.message();
  descriptor.members[1].name.resize(63);
  EXPECT_EQ(read.record_size, 28);
  ASSERT_EQ(read.members.size(), 3u);
  EXPECT_EQ(read.members[1].name, descriptor.members[1].name);
  EXPECT_EQ(read.members[1].nested_descriptor, 96);
  EXPECT_EQ(read.members[2].type, TypeCode::kString);
}

TEST(DxConst, DamagedDescriptorsAreRefused) {
  auto member = [](std::int64_t type, std::int64_t total, std::int64_t count) {
    return Cat({W(type), W(total), W(count), A("M"), Z(63), W(0)});
  };
  struct Case {
    const char* name;
    Bytes segment;
    std::int64_t offset;
    const char* fragment;
  };
  const Case cases[] = {
      {"outside", Cat({W(0), W(0)}), 4, "outside CONST"},
      {"negative offset", Cat({W(0), W(0)}), -8, "outside CONST"},
      {"unaligned", Cat({W(0), W(0), W(0)}), 2, "not word-aligned"},
      {"members past the end", Cat({W(2), W(8), member(3, 4, 1)}), 0, "2 members run past the end"},
      {"negative member count", Cat({W(-1), W(8)}), 0, "negative member count"},
      {"unknown member type", Cat({W(1), W(8), member(11, 4, 1)}), 0, "member type 11 is unknown"},
      {"negative member size", Cat({W(1), W(8), member(3, -4, 1)}), 0, "negative member size"},
      {"elements over the member", Cat({W(1), W(8), member(10, 16, 2)}), 0, "exceed the member's size"},
      {"members over the record", Cat({W(2), W(8), member(3, 4, 1), member(2, 5, 5)}), 0,
       "members take 12 bytes of a record of 8"},
      {"name without zero", Cat({W(1), W(4), W(3), W(4), W(1), Bytes(64, 'X'), W(0)}), 0, "name without"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordDescriptor read;
    DxStatus status = ReadRecordDescriptor(c.segment, c.offset, &read);
    EXPECT_EQ(status.code(), DxStatusCode::kCorrupt);
    EXPECT_NE(status.message().find(c.fragment), std::string::npos) << status.message();
  }
}

}  // namespace
}  // namespace dvcommon
