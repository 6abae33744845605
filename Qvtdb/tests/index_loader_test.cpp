// IndexLoader builds a table's key paths as inserts build them: records written without
// their keys and then loaded lead along each key through the same records in the same
// order as the same records written one by one, also for a key that ignores case or
// descends or compares byte-wise. Equal first keys are told, and a path that holds
// entries is not loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/index_loader.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"

namespace {

// Names that collate apart from their bytes: letter case, an umlaut (1252), blanks.
std::string CollatedName(int nr) {
  static const char* const kNames[] = {"Meier", "meier", "MEIER", "M\xFCller", "Mueller",
                                       "Zander", "Abel", "abel ", ""};
  return kNames[nr % 9];
}

// The customers' numbers along key k from its first entry: for a descending key the
// highest value (all bytes 0xFF) stands first.
std::vector<int> Scan(QVTFile& table, int k, bool descending) {
  std::vector<int> nrs;
  std::string first(kMaxKeyLength + 1, descending ? '\xFF' : '\0');
  first.back() = '\0';
  for (int result = table.Read(k, first.data(), 0, true); result == 0; result = table.ReadNext())
    nrs.push_back(tabletest::NrOf(table));
  return nrs;
}

class IndexLoaderTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override {
    // AA written record by record, AB loaded: both with key 2's flags of the case.
    for (const char* name : {"AA", "AB"}) {
      QVTFile definition;
      tabletest::BuildCustomerDefinition(definition);
      definition.Definition().SetNames("Kunden", name, "");
      definition.Keys().Key(2).SetFlags(GetParam());
      tabletest::WriteFile(inst_.File(std::string(name) + ".DB"),
                           tabletest::DefinitionFile(tabletest::DefinitionImage(definition)));
    }
    ClearDBMap();
    ASSERT_EQ(inserted_.Open("AA"), 0);
    ASSERT_EQ(loaded_.Open("AB"), 0);
    nrs_.resize(400);
    std::iota(nrs_.begin(), nrs_.end(), 1);
    std::shuffle(nrs_.begin(), nrs_.end(), std::mt19937(11));
  }

  // Writes customer nr into AB without keys and hands it to the loader.
  void WriteUnkeyed(IndexLoader& loader, int nr) {
    loaded_.clearbuf();
    tabletest::SetCustomer(loaded_, nr, CollatedName(nr), "Ort");
    std::int64_t position = 0;
    loaded_.Locks().GetFree(&position);
    loaded_.DWrite(&position);
    loader.Add(position);
  }

  tabletest::Installation inst_;
  QVTFile inserted_;
  QVTFile loaded_;
  std::vector<int> nrs_;
};

INSTANTIATE_TEST_SUITE_P(Key2Flags, IndexLoaderTest,
                         ::testing::Values(0, kKeyIgnoreCase, kKeyDescending,
                                           kKeyIgnoreCase | kKeyDescending, kKeyByteOrdered));

TEST_P(IndexLoaderTest, LoadedPathsLeadAsInsertedOnes) {
  ASSERT_TRUE(IndexLoader::Usable(loaded_));
  IndexLoader loader(loaded_);
  for (int nr : nrs_) {
    tabletest::Insert(inserted_, nr, CollatedName(nr), "Ort");
    WriteUnkeyed(loader, nr);
  }
  EXPECT_FALSE(loader.FirstPathRepeats());
  loader.Load();
  const bool descending = (GetParam() & kKeyDescending) != 0;
  for (int k : {1, 2}) {
    const std::vector<int> expected = Scan(inserted_, k, k == 2 && descending);
    ASSERT_EQ(expected.size(), nrs_.size());
    EXPECT_EQ(Scan(loaded_, k, k == 2 && descending), expected) << "key " << k;
  }
  // The loaded table takes changes as any other.
  tabletest::Insert(loaded_, 1000, "Aaron", "Ort");
  tabletest::Insert(inserted_, 1000, "Aaron", "Ort");
  EXPECT_EQ(Scan(loaded_, 2, descending), Scan(inserted_, 2, descending));

  IndexLoader again(loaded_);
  WriteUnkeyed(again, 2000);
  EXPECT_THROW(again.Load(), QVTError);
}

TEST_P(IndexLoaderTest, EqualFirstKeysAreTold) {
  IndexLoader loader(loaded_);
  for (int nr : {5, 3, 9, 1}) WriteUnkeyed(loader, nr);
  EXPECT_FALSE(loader.FirstPathRepeats());
  WriteUnkeyed(loader, 3);
  EXPECT_TRUE(loader.FirstPathRepeats());
  // In ascending order (no sort), too.
  IndexLoader ascending(loaded_);
  for (int nr : {1, 2, 2, 3}) WriteUnkeyed(ascending, nr);
  EXPECT_TRUE(ascending.FirstPathRepeats());
}

}  // namespace
