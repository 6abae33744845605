// Fault guarded: definitions from files and record-file user blocks were trusted, so a
// damaged, truncated or hostile one laid fields out past the record buffer or keys past
// the 128-byte work area. Each must be refused with a clear error and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"
#include "testsupport/child_process.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Replaces the first occurrence of `from` (int32 values) in `image` by `to`.
void Patch(Bytes& image, std::vector<std::int32_t> from, std::vector<std::int32_t> to) {
  Bytes needle(from.size() * 4);
  Bytes replacement(to.size() * 4);
  for (std::size_t i = 0; i < from.size(); ++i)
    qvtcom::PutU32(&needle[i * 4], static_cast<std::uint32_t>(from[i]));
  for (std::size_t i = 0; i < to.size(); ++i)
    qvtcom::PutU32(&replacement[i * 4], static_cast<std::uint32_t>(to[i]));
  auto at = std::search(image.begin(), image.end(), needle.begin(), needle.end());
  ASSERT_NE(at, image.end());
  std::copy(replacement.begin(), replacement.end(), at);
}

Bytes CustomerImage(void (*adjust)(QVTFile&) = nullptr) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  if (adjust != nullptr) adjust(table);
  return tabletest::DefinitionImage(table);
}

// Offset of item 18 (the record-type slot count): the three names, then 14 int32 items.
constexpr std::size_t kSlotCountOffset = (4 + 6 + 1) + (4 + 2 + 1) + 4 + 14 * 4;

struct Case {
  const char* what;
  Bytes file;
  const char* fragment;  // part of the error text
};

std::vector<Case> DamagedFiles() {
  std::vector<Case> cases;
  const Bytes image = CustomerImage();
  const Bytes good = tabletest::DefinitionFile(image);

  cases.push_back({"only two bytes", Bytes(good.begin(), good.begin() + 2), "Tabellendefinition"});
  cases.push_back({"cut in the middle", Bytes(good.begin(), good.begin() + 60), "Tabellendefinition"});
  {
    Bytes cut = tabletest::DefinitionFile(Bytes(image.begin(), image.end() - 30), "");
    cases.push_back({"image ends early", cut, "read beyond EOF"});
  }
  {
    Bytes longer = good;
    qvtcom::PutU32(longer.data(), 0x10000000);
    cases.push_back({"length beyond the file", longer, "Tabellendefinition"});
  }
  {
    Bytes slots = image;
    qvtcom::PutU32(&slots[kSlotCountOffset], 4);
    cases.push_back({"four record-type slots", tabletest::DefinitionFile(slots), "Satzarten"});
  }
  {
    Bytes fields = image;
    qvtcom::PutU32(&fields[kSlotCountOffset + 4], 0x7FFFFFFF);
    cases.push_back({"huge field count", tabletest::DefinitionFile(fields), "Feldern"});
  }
  {
    Bytes key = image;
    Patch(key, {2, 28, 0}, {2, 200, 0});
    cases.push_back({"key over 128 bytes", tabletest::DefinitionFile(key), "key too long"});
  }
  {
    Bytes key = image;
    Patch(key, {1, 8, 0, 1}, {1, 8, 0, 9});
    cases.push_back({"key field that does not exist", tabletest::DefinitionFile(key), "Feldnummer 9"});
  }
  {
    Bytes key = image;
    Patch(key, {1, 8, 0, 1}, {1, 4, 0, 1});
    cases.push_back({"key shorter than its fields", tabletest::DefinitionFile(key), "Schl"});
  }
  {
    Bytes count = image;
    // The key path count of item 21, the last int32 before the key definitions.
    Patch(count, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0});
    cases.push_back({"key counts disagree", tabletest::DefinitionFile(count), "Tabellendefinition"});
  }
  cases.push_back({"fields beyond the buffer",
                   tabletest::DefinitionFile(CustomerImage([](QVTFile& t) {
                     t.Definition().SetBufferLength(40);
                     t.Definition().SetRecordLength(40);
                   })),
                   "Satzpuffer"});
  cases.push_back({"record longer than the buffer",
                   tabletest::DefinitionFile(
                       CustomerImage([](QVTFile& t) { t.Definition().SetRecordLength(500); })),
                   "Satzpuffer"});
  cases.push_back({"negative buffer length",
                   tabletest::DefinitionFile(
                       CustomerImage([](QVTFile& t) { t.Definition().SetBufferLength(-5); })),
                   "Satzpufferl"});
  cases.push_back({"index pages too small for a key",
                   tabletest::DefinitionFile(
                       CustomerImage([](QVTFile& t) { t.Definition().SetIndexNodeLength(50); })),
                   "Knotenl"});
  return cases;
}

TEST(TableDefinitionCheck, DamagedDefinitionFilesAreRefusedAndChangeNothing) {
  testsupport::TempDir dir;
  const std::string path = dir.File("AA.DB");
  for (const Case& c : DamagedFiles()) {
    SCOPED_TRACE(c.what);
    tabletest::WriteFile(path, c.file);
    QVTFile table;
    try {
      table.DBDOpen(path.c_str());
      ADD_FAILURE() << "accepted";
    } catch (const QVTError& error) {
      const std::string text = error.ErrorText().GetData();
      EXPECT_NE(text.find("Tabellendefinition"), std::string::npos) << text;
      EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
    }
    EXPECT_EQ(table.Definition().FileType(), 0);
    EXPECT_EQ(table.Buffer().RecTypeCount(), 0);
    EXPECT_EQ(table.Buffer().GetpDBFieldsBuf(), nullptr);
  }
}

TEST(TableDefinitionCheck, OverLargeDefinitionFileIsRefusedUnread) {
  testsupport::TempDir dir;
  const std::string path = dir.File("AA.DB");
  tabletest::WriteFile(path, tabletest::DefinitionFile(CustomerImage()));
  std::filesystem::resize_file(path, 100u * 1024 * 1024);  // sparse
  QVTFile table;
  try {
    table.DBDOpen(path.c_str());
    ADD_FAILURE() << "accepted";
  } catch (const QVTError& error) {
    EXPECT_NE(std::string(error.ErrorText().GetData()).find("zu gro"), std::string::npos);
  }
  EXPECT_EQ(table.Definition().FileType(), 0);
}

TEST(TableDefinitionCheck, MutatedDefinitionsLoadOrFailCleanly) {
  testsupport::TempDir dir;
  const std::string path = dir.File("AA.DB");
  const Bytes image = CustomerImage();
  std::mt19937 random(20240611);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes mutated = image;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i)
      mutated[random() % mutated.size()] = static_cast<unsigned char>(random());
    tabletest::WriteFile(path, tabletest::DefinitionFile(mutated));
    QVTFile table;
    try {
      table.DBDOpen(path.c_str());
      // Whatever was accepted must lay out and link without touching foreign memory.
      table.SetRecType(0);
      table.Keys().LinkKeyFields();
      for (int k = 1; k <= table.Keys().KeyCount(); ++k) table.Keys().BuildKey(k);
    } catch (const QVTError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(TableDefinitionCheck, MissingDefinitionFileRaisesTheFileError) {
  testsupport::TempDir dir;
  QVTFile table;
  EXPECT_THROW(table.DBDOpen(dir.File("XX.DB").c_str()), QVTError);
  EXPECT_EQ(table.Definition().FileType(), 0);
}

}  // namespace
