// Stored forms of the statistics records and of selection lists.
#include <gtest/gtest.h>

#include <vector>

#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using Bytes = std::vector<unsigned char>;

LFileInfo SampleInfo() {
  LFileInfo info;
  info.slot_size = 128;
  info.record_length = 63;
  info.free_head = 0x0102030405060708;
  info.end = 1024;
  info.free_count = 2;
  info.continuation_count = 0;
  info.slot_count = 7;
  info.share_flag = true;
  info.first_data_position = 128;
  info.user_block_position = 0;
  info.user_block_length = 0;
  return info;
}

TEST(Statistics, FileInfoGoldenBytes) {
  QVTFileInfo info;
  info.record_file = SampleInfo();
  const Bytes bytes = fieldtest::StoreBinary(info);
  const Bytes record = {
      0x80, 0, 0, 0,                                   // slot size
      63, 0, 0, 0,                                     // record length
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // free-list head
      0, 4, 0, 0, 0, 0, 0, 0,                          // end
      2, 0, 0, 0, 0, 0, 0, 0,                          // free count
      0, 0, 0, 0, 0, 0, 0, 0,                          // continuation count
      7, 0, 0, 0, 0, 0, 0, 0,                          // slot count
      1,                                               // share flag
      0x80, 0, 0, 0, 0, 0, 0, 0,                       // first data position
      0, 0, 0, 0, 0, 0, 0, 0,                          // user block position
      0, 0, 0, 0,                                      // user block length
  };
  ASSERT_EQ(bytes.size(), 2 * record.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(record.size())), record);
  // The index file's record of a table without index: all zero.
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(record.size()), bytes.end()),
            Bytes(record.size(), 0));

  QVTFileInfo loaded;
  EXPECT_EQ(fieldtest::LoadBinary(loaded, bytes), 0u);
  EXPECT_EQ(loaded.record_file.free_head, 0x0102030405060708);
  EXPECT_TRUE(loaded.record_file.share_flag);
  EXPECT_EQ(loaded.index_file.slot_size, 0);
}

TEST(Statistics, TextTruthValueIsTrueOnlyForY) {
  QVTFileInfo info;
  info.record_file = SampleInfo();
  std::string text = fieldtest::StoreText(info);
  EXPECT_NE(text.find("\nY\n"), std::string::npos);
  QVTFileInfo loaded;
  fieldtest::LoadText(loaded, text);
  EXPECT_TRUE(loaded.record_file.share_flag);
  EXPECT_EQ(loaded.record_file.free_head, 0x0102030405060708);

  text.replace(text.find("\nY\n"), 3, "\ny\n");
  QVTFileInfo lower;
  fieldtest::LoadText(lower, text);
  EXPECT_FALSE(lower.record_file.share_flag);
}

TEST(Selection, ListRoundTripsInBothStores) {
  QVTSingleSelectionList list;
  auto* first = new SingleSelection;
  first->kind = SingleSelection::kTextSearch;
  first->flags = SingleSelection::kIgnoreCase | SingleSelection::kSimilarity;
  first->value = "Meier";
  first->field_number = 2;
  first->field_name = "NAME";
  list.Append(first);
  auto* second = new SingleSelection;
  second->kind = SingleSelection::kGreaterOrEqual;
  second->value = "1000";
  second->field_number = 1;
  second->second_field_number = 3;
  second->field_name = "NR";
  second->second_field_name = "MIN";
  list.Append(second);

  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    QVTSingleSelectionList loaded;
    if (text) {
      fieldtest::LoadText(loaded, fieldtest::StoreText(list));
    } else {
      EXPECT_EQ(fieldtest::LoadBinary(loaded, fieldtest::StoreBinary(list)), 0u);
    }
    ASSERT_EQ(loaded.Count(), 2);
    for (int i = 0; i < 2; ++i) {
      const SingleSelection* a = list.At(i);
      const SingleSelection* b = loaded.At(i);
      EXPECT_EQ(b->kind, a->kind);
      EXPECT_EQ(b->flags, a->flags);
      EXPECT_EQ(b->value, a->value);
      EXPECT_EQ(b->field_number, a->field_number);
      EXPECT_EQ(b->second_field_number, a->second_field_number);
      EXPECT_EQ(b->field_name, a->field_name);
      EXPECT_EQ(b->second_field_name, a->second_field_name);
      EXPECT_EQ(b->field_link, nullptr);
    }
  }
}

TEST(Selection, NegativeCountIsDamage) {
  QVTSingleSelectionList list;
  const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF};
  try {
    fieldtest::LoadBinary(list, bytes);
    FAIL() << "accepted";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), qvtcom::kLoadFileCorruptError);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST(Selection, CopyLeavesTheListLink) {
  QVTSingleSelectionList list;
  auto* selection = new SingleSelection;
  selection->value = "x";
  list.Append(selection);
  SingleSelection copy(*selection);
  EXPECT_EQ(copy.value, selection->value);
  EXPECT_EQ(copy.ListLink().NextLink(), nullptr);
  EXPECT_EQ(copy.ListLink().PrevLink(), nullptr);
}

}  // namespace
