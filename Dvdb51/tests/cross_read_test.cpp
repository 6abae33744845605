// Tests that this engine and the engine's own previous-generation files (Qvtdb's LFile511
// and IsamFile511) read each other's files: every chained and fixed record, and every key
// of fixed and variable key paths in order, with the other side's tree checker passing
// over trees built here by inserts and deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/tests/isam_test_support.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tests/isam_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::IsamIndex;
using dvdb51::RecordFile;
using namespace dvdb51_test;

using Records = std::map<std::int64_t, std::vector<unsigned char>>;

// The entries both sides put into key path 1 (fixed keys of 12 bytes) and 2 (variable).
struct KeyPlan {
  // Entry i of both lists carries the same position, and the tests delete by the same index in
  // both, so the lists must stay equally long.
  IndexEntries fixed;
  IndexEntries variable;
};

KeyPlan MakeKeyPlan() {
  KeyPlan plan;
  char key[32];
  // 389 and 700 share no factor, so the fixed keys run once through F00000 to F00699 in scattered
  // order: F00000, F00389, F00078 and so on. Inserts therefore land all over the tree instead of
  // at its end.
  for (int i = 0; i < 700; ++i) {
    std::snprintf(key, sizeof key, "F%05d", (i * 389) % 700);
    plan.fixed.emplace_back(key, 512 * (i + 3));
    // Entry 100 becomes "V3" followed by 40 times "w". The remainders by 97 and by 60 together
    // repeat only after 5820 entries, so the 700 keys are all different, with lengths from 2 to
    // 62.
    plan.variable.emplace_back(
        "V" + std::to_string(i % 97) + std::string(static_cast<std::size_t>(i % 60), 'w'),
        512 * (i + 3));
  }
  return plan;
}

// Each tenth entry is deleted again after all were inserted.
bool Deleted(std::size_t i) { return i % 10 == 3; }

// Deleted() counts in insertion order, so entries must be dropped before the sort. Pairs sort by
// key first and then by position, which gives the order an index walk should deliver.
std::vector<std::int64_t> SortedPositions(IndexEntries entries, bool drop_deleted) {
  IndexEntries kept;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!drop_deleted || !Deleted(i)) kept.push_back(entries[i]);
  std::sort(kept.begin(), kept.end());
  std::vector<std::int64_t> positions;
  for (const auto& entry : kept) positions.push_back(entry.second);
  return positions;
}

// Reduces the checker's entries to positions, the form that SortedPositions also returns, so the
// two can be compared directly.
std::vector<std::int64_t> PositionsOf(const std::vector<KeyPath::IndexEntry>& entries) {
  std::vector<std::int64_t> positions;
  for (const auto& entry : entries) positions.push_back(entry.position);
  return positions;
}

class CrossReadTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  // Must stay declared ahead of records_ and index_, whose initialisers call dir_.File(); members
  // are initialised in the order of their declaration.
  testsupport::TempDir dir_;
  const std::string records_ = dir_.File("QVT1XR00.REL");
  const std::string index_ = dir_.File("QVT1XR00.IDX");
  LockOwner owner_{"Tabelle"};
};

TEST_F(CrossReadTest, RecordFilesWrittenHereReadThroughLFile511) {
  RecordFile::LD_CREATE(records_, 58);
  Records chains;
  {
    // The block ends this handle before the other engine opens the file.
    SharedFile file = OpenShared(records_);
    for (int i = 0; i < 30; ++i) {
      const std::int64_t position = file->LD_GETFREE();
      // Lengths jump between 1 and 396 bytes, so some records fit into one slot of 58 and others
      // need a chain of several.
      chains[position] = Pattern(1 + (i * 53) % 400, i);
      file->LD_WRITECHAIN(position, chains[position].data(),
                          static_cast<int>(chains[position].size()));
    }
    // Rewritten shorter and longer, and one freed.
    auto it = chains.begin();
    // The map iterates in order of position. Even rounds write 20 bytes and odd ones 330, so
    // chains both shrink and grow; afterwards the iterator stands on the eleventh record, the one
    // to be freed.
    for (int i = 0; i < 10; ++i, ++it) {
      it->second = Pattern(i % 2 == 0 ? 20 : 330, 100 + i);
      file->LD_WRITECHAIN(it->first, it->second.data(), static_cast<int>(it->second.size()));
    }
    ASSERT_EQ(file->LD_FREECHAIN(it->first), 0);
    // Erased only after the free, which still needs the position held by the iterator.
    chains.erase(it);
  }
  LFile* theirs = UseFile(records_.c_str(), FileHandle::kShareDenyNone, 0, 0, 1);
  Records read;
  std::int64_t position = 0;
  // The walk starts at position 0 and ends at the first answer other than 0.
  while (theirs->NextRecord(&position) == 0) {
    std::vector<unsigned char> bytes(1000);
    // Goes in as the buffer's capacity and comes back as the record's length, so it is set anew
    // for each record.
    int length = 1000;
    ASSERT_EQ(theirs->ReadDyn(position, bytes.data(), &length, nullptr), 0);
    bytes.resize(static_cast<std::size_t>(length));
    read[position] = bytes;
  }
  LFileInfo info;
  theirs->FileInfo(info);
  LClose(theirs);
  // Compares positions as well as bytes: a freed slot or a continuation slot reported as a record
  // of its own would fail here too.
  EXPECT_EQ(read, chains);
  SharedFile file = OpenShared(records_);
  // The counters taken from the other engine must agree with the header as this one reads it.
  EXPECT_EQ(info.free_count, file->header().free_count);
  EXPECT_EQ(info.continuation_count, file->header().continuation_count);
}

TEST_F(CrossReadTest, RecordFilesOfLFile511ReadHere) {
  {
    std::unique_ptr<LFile> creator(new LFile511);
    creator->LCreate(records_.c_str(), 58, nullptr, 0);
  }
  Records chains;
  Records fixed_records;
  LFile* theirs = UseFile(records_.c_str(), FileHandle::kShareDenyNone, 0, 0, 1);
  for (int i = 0; i < 30; ++i) {
    std::int64_t position = 0;
    theirs->GetFree(&position);
    // At most 498 bytes, well within the 1000-byte buffer used for reading back.
    chains[position] = Pattern(1 + (i * 71) % 500, i);
    ASSERT_EQ(theirs->WriteDyn(position, chains[position].data(),
                               static_cast<int>(chains[position].size()), nullptr),
              0);
  }
  for (int i = 0; i < 5; ++i) {
    std::int64_t position = 0;
    theirs->GetFree(&position);
    // Write takes no length, so the pattern must have exactly the record length of 58 given at
    // creation.
    fixed_records[position] = Pattern(58, 50 + i);
    theirs->Write(position, fixed_records[position].data());
  }
  LClose(theirs);

  SharedFile file = OpenShared(records_);
  ASSERT_NE(file, nullptr);
  for (const auto& [position, bytes] : chains) {
    SCOPED_TRACE(position);
    std::vector<unsigned char> back(1000);
    int length = 1000;
    ASSERT_EQ(file->LD_READCHAIN(position, back.data(), &length), 0);
    back.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(back, bytes);
  }
  for (const auto& [position, bytes] : fixed_records) {
    std::vector<unsigned char> back(58);
    ASSERT_EQ(file->LD_READ(position, back.data()), 0);
    EXPECT_EQ(back, bytes);
  }
  // A slot handed out here continues their free list and end.
  const std::int64_t end = file->header().end;
  // Nothing was freed in this test, so the new slot has to come from the end of the file. The end
  // is noted beforehand because handing out a slot may move it.
  EXPECT_EQ(file->LD_GETFREE(), end);
}

TEST_F(CrossReadTest, IndexesWrittenHereReadThroughIsamFile511) {
  const KeyPlan plan = MakeKeyPlan();
  // Path 1 has fixed keys of 12 bytes; the 0 makes path 2 variable, matching the lengths given to
  // the KeyPath objects below.
  CreateIndex(index_, {12, 0});
  {
    IsamIndex index;
    OpenIndex(index, index_, 2);
    for (const auto& [key, position] : plan.fixed)
      ASSERT_EQ(index.IS_INSERT(1, key.c_str(), position), 0);
    for (const auto& [key, position] : plan.variable)
      ASSERT_EQ(index.IS_INSERT(2, key.c_str(), position), 0);
    for (std::size_t i = 0; i < plan.fixed.size(); ++i) {
      // Indexes 3, 13, 23 and so on go, 70 of the 700 entries in each path.
      if (!Deleted(i)) continue;
      ASSERT_EQ(index.IS_DELETE(1, plan.fixed[i].first.c_str(), plan.fixed[i].second), 0);
      ASSERT_EQ(index.IS_DELETE(2, plan.variable[i].first.c_str(), plan.variable[i].second), 0);
    }
  }
  IsamFile* theirs = UseIsamFile(index_.c_str(), FileHandle::kShareDenyNone, 8, 1, 1);
  ASSERT_NE(theirs, nullptr);
  {
    // The key paths are built on the open file, so this block ends them before ReleaseIsamFile.
    KeyPath fixed(theirs, 12, "XR.1", &owner_);
    std::vector<KeyPath::IndexEntry> entries;
    const KeyPath::TreeCheck check =
        fixed.CheckTree(*isam_test::FixedRequest(12, ""), &owner_, &entries);
    EXPECT_TRUE(check.ok()) << check.problem;
    // Makes sure the tree has grown deep enough for the check to cover more than a root and its
    // leaves.
    EXPECT_GT(check.height, 2);
    EXPECT_EQ(PositionsOf(entries), SortedPositions(plan.fixed, true));

    KeyPath variable(theirs, 0, "XR.2", &owner_);
    // The vector is used again, so no entry of the fixed path may remain in it.
    entries.clear();
    const KeyPath::TreeCheck variable_check =
        variable.CheckTree(*isam_test::TextKeyRequest::WithCapacity(128), &owner_, &entries);
    EXPECT_TRUE(variable_check.ok()) << variable_check.problem;
    EXPECT_EQ(PositionsOf(entries), SortedPositions(plan.variable, true));
  }
  ReleaseIsamFile(theirs);
}

TEST_F(CrossReadTest, IndexesOfIsamFile511ReadHere) {
  const KeyPlan plan = MakeKeyPlan();
  {
    std::unique_ptr<IsamFile> creator(new IsamFile511);
    creator->IsCreate(index_.c_str(), 506);
    // release() gives up the pointer, so the file object is not deleted a second time by the
    // unique_ptr.
    ReleaseIsamFile(creator.release());
  }
  IsamFile* theirs = UseIsamFile(index_.c_str(), FileHandle::kShareDenyNone, 8, 1, 1);
  ASSERT_NE(theirs, nullptr);
  {
    KeyPath fixed(theirs, 12, "XR.1", &owner_);
    KeyPath variable(theirs, 0, "XR.2", &owner_);
    for (const auto& [key, position] : plan.fixed)
      ASSERT_EQ(fixed.Insert(*isam_test::FixedRequest(12, key, position), &owner_), 0);
    for (const auto& [key, position] : plan.variable) {
      isam_test::TextKeyRequest request(key, position);
      ASSERT_EQ(variable.Insert(request, &owner_), 0);
    }
    for (std::size_t i = 0; i < plan.fixed.size(); ++i) {
      if (!Deleted(i)) continue;
      ASSERT_EQ(
          fixed.Delete(*isam_test::FixedRequest(12, plan.fixed[i].first, plan.fixed[i].second),
                       &owner_),
          0);
      isam_test::TextKeyRequest request(plan.variable[i].first, plan.variable[i].second);
      ASSERT_EQ(variable.Delete(request, &owner_), 0);
    }
  }
  ReleaseIsamFile(theirs);

  IsamIndex index;
  OpenIndex(index, index_, 2);
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    const std::vector<std::int64_t> expected =
        SortedPositions(n == 1 ? plan.fixed : plan.variable, true);
    EXPECT_EQ(WalkPositions(index, n, false), expected);
    // The backward walk must deliver the same entries in exactly the opposite order, so it is
    // reversed before comparing.
    std::vector<std::int64_t> backwards = WalkPositions(index, n, true);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);
  }
  std::int64_t position = 0;
  // Entry 5 is "F00545" at position 4096 (512 * 8); its index is not among the deleted ones.
  EXPECT_EQ(index.IS_SEARCH(1, plan.fixed[5].first.c_str(), &position), 0);
  EXPECT_EQ(position, plan.fixed[5].second);
  // Changed here, the index still passes their check.
  ASSERT_EQ(index.IS_INSERT(1, "F99999", 512), 0);
  // Entry 0 is "F00000", the smallest key, while the key just inserted is larger than all others:
  // both ends of the tree change.
  ASSERT_EQ(index.IS_DELETE(1, plan.fixed[0].first.c_str(), plan.fixed[0].second), 0);
  // Closed before the other engine opens the changed file.
  index.close();
  theirs = UseIsamFile(index_.c_str(), FileHandle::kShareDenyNone, 8, 1, 1);
  {
    KeyPath fixed(theirs, 12, "XR.1", &owner_);
    std::vector<KeyPath::IndexEntry> entries;
    const KeyPath::TreeCheck check =
        fixed.CheckTree(*isam_test::FixedRequest(12, ""), &owner_, &entries);
    EXPECT_TRUE(check.ok()) << check.problem;
    // "F99999" has to be the last entry. Its position 512 is unmistakable, as the plan's positions
    // begin at 1536.
    EXPECT_EQ(entries.back().position, 512);
  }
  ReleaseIsamFile(theirs);
}

}  // namespace
