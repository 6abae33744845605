// Key paths in one process: the results of Search, Next, Insert and Delete at their edges
// (empty path, duplicates, ends), the shape changes the tree goes through (root split,
// freed root, collapsed root, predecessor replacement), over-long and short requests,
// page sizes too small, and damaged files: too deep, damaged or freed pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtdb/index/isam_format.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/isam_test_support.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "platform/text/codepage.h"
#include "testsupport/child_process.h"

namespace {

using namespace isam_test;
namespace ifmt = qvtdb::isam_format;

class KeyPathTest : public ::testing::Test {
 protected:
  // A path of 4-byte keys on pages of page_size bytes.
  void Open(int page_size, int key_length = 4) {
    CreateIndex(name_, page_size);
    file_ = OpenIndex(name_);
    path_ = std::make_unique<KeyPath>(file_.get(), key_length, "AB.1", &owner_);
  }
  void Insert(const std::string& key, std::int64_t position) {
    auto request = FixedRequest(4, key, position);
    ASSERT_EQ(path_->Insert(*request, &owner_), 0) << key;
  }
  int Delete(const std::string& key, std::int64_t position) {
    auto request = FixedRequest(4, key, position);
    return path_->Delete(*request, &owner_);
  }
  Entries All() {
    auto request = FixedRequest(4, "");
    return ReadAll(*path_, *request, &owner_);
  }
  ifmt::DirectoryEntry Directory() {  // as the last operation left it
    return ifmt::DecodeDirectoryEntry(file_->DirectoryEntryBytes(1));
  }
  KeyPath::TreeCheck Check() {
    auto probe = FixedRequest(4, "");
    return path_->CheckTree(*probe, &owner_);
  }
  std::string IsamText(const char* operation_and_message) {
    return "\nISAM-Datei : " + name_ +
           platform::FromUtf8(platform::CodePage::k1252, " , Schlüsselpfad : 0\n") +
           platform::FromUtf8(platform::CodePage::k1252, operation_and_message) + "\n";
  }

  testsupport::TempDir dir_;
  std::string name_ = dir_.File("QVT1AB00.IDX");
  LockOwner owner_{"Test"};
  UsedIsam file_{nullptr, &ReleaseIsamFile};
  std::unique_ptr<KeyPath> path_;
};

TEST_F(KeyPathTest, EmptyPathAndNoPosition) {
  Open(512);
  auto request = FixedRequest(4, "AAAA", 640);
  EXPECT_EQ(path_->Search(*request, &owner_), KeyPath::kEmpty);
  EXPECT_EQ(request->Position(), 0);
  request->SetPosition(640);
  EXPECT_EQ(path_->Next(*request, &owner_, 0), KeyPath::kNoPosition);
  EXPECT_EQ(request->Position(), 0);
  EXPECT_EQ(Delete("AAAA", 640), KeyPath::kMissing);
}

TEST_F(KeyPathTest, DuplicatesAscendByPosition) {
  Open(512);
  for (std::int64_t position : {300, 100, 200}) Insert("DUPL", position);
  Insert("ABCD", 900);
  Insert("DUPL", 200);  // present: nothing changes
  EXPECT_EQ(All(), (Entries{{"ABCD", 900}, {"DUPL", 100}, {"DUPL", 200}, {"DUPL", 300}}));
  EXPECT_EQ(Directory().entry_count, 4);

  struct Case {
    const char* key;
    std::int64_t position;
    int result;
    const char* found_key;
    std::int64_t found_position;
  };
  const Case cases[] = {
      {"DUPL", 0, KeyPath::kFound, "DUPL", 100},    // the lowest position of the key
      {"DUPL", 200, KeyPath::kFound, "DUPL", 200},  // exactly
      {"DUPL", 150, KeyPath::kGreater, "DUPL", 200}, {"ABCE", 0, KeyPath::kGreater, "DUPL", 100},
      {"A", 0, KeyPath::kGreater, "ABCD", 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "/" + std::to_string(c.position));
    auto request = FixedRequest(4, c.key, c.position);
    EXPECT_EQ(path_->Search(*request, &owner_), c.result);
    EXPECT_EQ(KeyOf(*request), c.found_key);
    EXPECT_EQ(request->Position(), c.found_position);
  }
  auto beyond = FixedRequest(4, "ZZZZ");
  EXPECT_EQ(path_->Search(*beyond, &owner_), KeyPath::kNoGreater);
  EXPECT_EQ(path_->Next(*beyond, &owner_, 0), KeyPath::kNoPosition) << "no position after -1";

  // Along the duplicates and back; past either end the position is gone.
  auto request = FixedRequest(4, "DUPL", 200);
  ASSERT_EQ(path_->Search(*request, &owner_), KeyPath::kFound);
  EXPECT_EQ(path_->Next(*request, &owner_, 1), 0);
  EXPECT_EQ(request->Position(), 100);
  EXPECT_EQ(path_->Next(*request, &owner_, 1), 0);
  EXPECT_EQ(KeyOf(*request), "ABCD");
  EXPECT_EQ(path_->Next(*request, &owner_, 1), KeyPath::kGreater);
  EXPECT_EQ(request->Position(), 0);
  EXPECT_EQ(path_->Next(*request, &owner_, 0), KeyPath::kNoPosition);
}

// A scan asks for the records that Upcoming names before it reads them: they are the
// records the next steps in the same direction return, nearest first, in paths of fixed
// and of variable key length (the latter name none backwards).
TEST_F(KeyPathTest, UpcomingNamesTheRecordsTheNextStepsReturn) {
  for (const int key_length : {4, 0}) {
    SCOPED_TRACE(key_length);
    path_.reset();
    file_.reset();
    Open(1024, key_length);
    // Text requests of a capacity that takes every key, so a step copies it whole.
    const auto request_for = [&](const std::string& key, std::int64_t position) {
      if (key_length != 0) return FixedRequest(4, key, position);
      std::unique_ptr<DBKeyRequest> text = TextKeyRequest::WithCapacity(16);
      std::memcpy(text->KeyBytes(), key.data(), key.size());
      text->SetPosition(position);
      return text;
    };
    for (int n = 0; n < 300; ++n) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", (n * 37) % 300);
      const std::string tail(key_length != 0 ? 0 : static_cast<std::size_t>(n % 5), 'v');
      auto request = request_for(digits + tail, (n + 1) * 128);
      ASSERT_EQ(path_->Insert(*request, &owner_), 0);
    }
    std::string last_key;  // the greatest entry, where the walk backwards starts
    std::int64_t last_position = 0;
    for (const int backwards : {0, 1}) {
      SCOPED_TRACE(backwards);
      auto request = backwards != 0 ? request_for(last_key, last_position) : request_for("", 0);
      const int result = path_->Search(*request, &owner_);
      ASSERT_TRUE(result == KeyPath::kFound || result == KeyPath::kGreater) << result;
      EXPECT_TRUE(path_->Upcoming().empty()) << "a search names none";
      std::vector<std::int64_t> returned;
      std::vector<std::vector<std::int64_t>> named;
      while (path_->Next(*request, &owner_, backwards) == 0) {
        returned.push_back(request->Position());
        named.emplace_back(path_->Upcoming().begin(), path_->Upcoming().end());
        last_key = KeyOf(*request);
        last_position = request->Position();
      }
      ASSERT_EQ(returned.size(), 299u);
      // Each step names, nearest first, entries of the next kReadAhead steps that no step
      // before it named, in batches: a step that names any names them up to kReadAhead
      // ahead (as far as its leaf goes). Along a leaf at least half the window stays named.
      std::size_t ahead = 0;    // steps with kReadAhead / 2 or more entries named ahead
      std::size_t batches = 0;  // steps that named entries
      std::size_t through = 0;  // returned[.. through) were named (or returned) before
      for (std::size_t step = 0; step < named.size(); ++step) {
        std::size_t next = std::max(step + 1, through);
        for (const std::int64_t position : named[step]) {
          ASSERT_LT(next, returned.size());
          EXPECT_EQ(position, returned[next]) << step << " names " << next;
          ++next;
        }
        EXPECT_LE(next, step + 1 + KeyPath::kReadAhead) << step;
        if (!named[step].empty()) ++batches;
        through = std::max(through, next);
        if (through >= step + 1 + KeyPath::kReadAhead / 2) ++ahead;
      }
      if (backwards == 0 || key_length != 0) {
        EXPECT_GT(ahead, returned.size() / 2) << "most steps have half a window named ahead";
        EXPECT_LT(batches, returned.size() / 3) << "entries are named in batches";
      } else {
        EXPECT_EQ(ahead, 0u);
      }
    }
  }
}

TEST_F(KeyPathTest, NextGoesOnFromAnInsertedOrDeletedEntry) {
  Open(512);
  for (const char* key : {"AAAA", "BBBB", "DDDD", "EEEE"}) Insert(key, 640);
  auto request = FixedRequest(4, "AAAA");
  ASSERT_EQ(path_->Search(*request, &owner_), KeyPath::kFound);
  auto inserted = FixedRequest(4, "CCCC", 640);
  ASSERT_EQ(path_->Insert(*inserted, &owner_), 0);
  EXPECT_EQ(path_->Next(*inserted, &owner_, 0), 0);
  EXPECT_EQ(KeyOf(*inserted), "DDDD");

  auto deleted = FixedRequest(4, "BBBB", 640);
  ASSERT_EQ(path_->Delete(*deleted, &owner_), 0);
  EXPECT_EQ(path_->Next(*deleted, &owner_, 1), 0);
  EXPECT_EQ(KeyOf(*deleted), "AAAA");
}

// An insert right after a search that missed its key starts where the search ended; what
// happened in between (another object on the path, a split, another key, an entry of the
// key itself) sends it down the tree again. Each case must leave the entries in order.
TEST_F(KeyPathTest, InsertAfterAMissedSearchLandsInOrder) {
  struct Case {
    const char* name;
    const char* searched;
    const char* inserted;
    const char* between;  // inserted by a second object on the path; null: none
  };
  const Case cases[] = {
      {"same key, nothing between", "CCCB", "CCCB", nullptr},
      {"another key", "CCCB", "AAAB", nullptr},
      {"neighbour inserted between", "CCCB", "CCCB", "CCCA"},
      {"the key itself inserted between", "CCCB", "CCCB", "CCCB"},
      {"past the last entry", "ZZZZ", "ZZZZ", "ZZZY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path_.reset();
    file_.reset();
    std::remove(name_.c_str());
    Open(120);  // three entries per page: the inserts split leaves and the root
    for (const char* key : {"AAAA", "BBBB", "CCCA", "CCCC", "DDDD", "EEEE", "FFFF"}) Insert(key, 256);
    Entries expected = All();
    auto search = FixedRequest(4, c.searched);  // a search leaves the entry it found in it
    ASSERT_NE(path_->Search(*search, &owner_), KeyPath::kFound);
    if (c.between != nullptr) {
      KeyPath other(file_.get(), 4, "AB.1", &owner_);
      auto between = FixedRequest(4, c.between, 128);
      ASSERT_EQ(other.Insert(*between, &owner_), 0);
      expected.emplace_back(c.between, 128);
    }
    Insert(c.inserted, 512);
    expected.emplace_back(c.inserted, 512);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(All(), expected);
    const KeyPath::TreeCheck check = Check();
    EXPECT_TRUE(check.ok()) << check.problem;
  }
  // Look up, then insert when missing, key by key in an order that splits pages all over.
  path_.reset();
  file_.reset();
  std::remove(name_.c_str());
  Open(120);
  Entries expected;
  for (int i = 0; i < 300; ++i) {
    const std::string key = std::to_string(1000 + (i * 137) % 300);
    auto search = FixedRequest(4, key);
    ASSERT_NE(path_->Search(*search, &owner_), KeyPath::kFound) << key;
    Insert(key, 256 + i);
    expected.emplace_back(key, 256 + i);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(All(), expected);
  const KeyPath::TreeCheck check = Check();
  EXPECT_TRUE(check.ok()) << check.problem;
}

TEST_F(KeyPathTest, RootSplitsIntoANewRoot) {
  Open(120);  // three entries per page
  for (const char* key : {"AAAA", "BBBB", "CCCC"}) Insert(key, 256);
  const std::int64_t old_root = Directory().root;
  Insert("DDDD", 256);
  EXPECT_NE(Directory().root, old_root);
  const KeyPath::TreeCheck check = Check();
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.height, 2);
  EXPECT_EQ(check.pages, 3);
  // The old root's record holds the upper half.
  const auto bytes = lfile_test::FileBytes(name_);
  const unsigned char* page = bytes.data() + old_root + 16;
  EXPECT_EQ(ifmt::PageCount(page), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ifmt::EntryKey(page + 16)), 4), "DDDD");
}

TEST_F(KeyPathTest, LastEntryOfAOnePagePathFreesTheRoot) {
  Open(512);
  Insert("AAAA", 640);
  const std::int64_t root = Directory().root;
  ASSERT_EQ(Delete("AAAA", 640), 0);
  EXPECT_EQ(Directory().root, 0);
  EXPECT_EQ(Directory().entry_count, 0);
  EXPECT_EQ(file_->FreeListPositions(), std::vector<std::int64_t>{root});
  auto request = FixedRequest(4, "AAAA");
  EXPECT_EQ(path_->Search(*request, &owner_), KeyPath::kEmpty);
}

TEST_F(KeyPathTest, EmptiedRootTakesOverItsChildInPlace) {
  Open(120);
  for (const char* key : {"AAAA", "BBBB", "CCCC", "DDDD"}) Insert(key, 256);
  const std::int64_t root = Directory().root;  // holds CCCC over [AAAA BBBB], [DDDD]
  ASSERT_EQ(Delete("DDDD", 256), 0);           // [DDDD] empties; merging empties the root
  EXPECT_EQ(Directory().root, root);
  const KeyPath::TreeCheck check = Check();
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.height, 1);
  EXPECT_EQ(file_->FreeListPositions().size(), 2u);
  EXPECT_EQ(All(), (Entries{{"AAAA", 256}, {"BBBB", 256}, {"CCCC", 256}}));
}

TEST_F(KeyPathTest, InternalEntryGivesWayToItsPredecessor) {
  Open(232);  // seven entries per page; the eighth splits 4 | middle | 3
  for (const char* key :
       {"A000", "B000", "C000", "D000", "E000", "F000", "G000", "H000", "D500", "D600"})
    Insert(key, 256);
  ASSERT_EQ(Delete("E000", 256), 0);
  const auto bytes = lfile_test::FileBytes(name_);
  const unsigned char* root = bytes.data() + Directory().root + 16;
  ASSERT_EQ(ifmt::PageCount(root), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ifmt::EntryKey(root + 16)), 4), "D600");
  const KeyPath::TreeCheck check = Check();
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.entries, 9);
}

// Fault guarded: keys are at most 128 bytes. A longer request would overrun the work
// entry and the key buffers; it is refused and changes nothing.
TEST_F(KeyPathTest, OverlongRequestsAreRefused) {
  CreateIndex(name_, 1024);
  file_ = OpenIndex(name_);
  KeyPath path(file_.get(), 0, "AB.1", &owner_);
  DBKeyRequest longest(kMaxKeyLength);
  std::memset(longest.KeyBytes(), 'L', kMaxKeyLength);
  longest.SetPosition(1024);
  ASSERT_EQ(path.Insert(longest, &owner_), 0);

  DBKeyRequest overlong(kMaxKeyLength + 1);
  std::memset(overlong.KeyBytes(), 'L', kMaxKeyLength + 1);
  overlong.SetPosition(2048);
  const std::string name = name_;
  auto refused = [&](const char* operation) {
    return "\nISAM-Datei : " + name +
           platform::FromUtf8(platform::CodePage::k1252, " , Schlüsselpfad : 0\n") + operation +
           " : " + platform::FromUtf8(platform::CodePage::k1252, "Falsche Recordlänge") + "\n";
  };
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path.Insert(overlong, &owner_); }), refused("IS_INSERT"));
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path.Search(overlong, &owner_); }), refused("IS_SEARCH"));
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path.Delete(overlong, &owner_); }), refused("IS_DELETE"));
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path.Next(overlong, &owner_, 0); }), refused("IS_NEXT"));
  EXPECT_EQ(
      qvtdb_test::ErrorTextOf([&] { KeyPath(file_.get(), kMaxKeyLength + 1, "AB.2", &owner_); }),
      refused("IS_PATH"));
  EXPECT_EQ(file_->FindPath("AB.2", &owner_), 0) << "the refused path is not registered";

  auto probe = TextKeyRequest::WithCapacity(kMaxKeyLength);
  const KeyPath::TreeCheck check = path.CheckTree(*probe, &owner_);
  EXPECT_TRUE(check.ok()) << check.problem;
  EXPECT_EQ(check.entries, 1);
}

// A request shorter than the path's fixed key length fills the key with zeros instead of
// reading past its own bytes.
TEST_F(KeyPathTest, ShortRequestInAFixedPathIsZeroFilled) {
  Open(512, 8);
  DBKeyRequest shorter(2);
  std::memcpy(shorter.KeyBytes(), "AB", 2);
  shorter.SetPosition(640);
  ASSERT_EQ(path_->Insert(shorter, &owner_), 0);
  auto request = FixedRequest(8, "AB", 0);
  EXPECT_EQ(path_->Search(*request, &owner_), KeyPath::kFound);
  EXPECT_EQ(std::string(request->KeyBytes(), 8), std::string("AB\0\0\0\0\0\0", 8));
}

TEST_F(KeyPathTest, PageSizesTooSmallForThePathAreRefused) {
  CreateIndex(name_, 320);
  file_ = OpenIndex(name_);
  struct Case {
    int key_length;
    bool accepted;
  };
  const Case cases[] = {{0, false}, {128, true}, {4, true}};  // variable keys need 472
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_length);
    const std::string name = "P." + std::to_string(c.key_length);
    const std::string text =
        qvtdb_test::ErrorTextOf([&] { KeyPath(file_.get(), c.key_length, name.c_str(), &owner_); });
    EXPECT_EQ(text == "<no error>", c.accepted) << text;
  }
  CreateIndex(dir_.File("QVT1AC00.IDX"), 319);
  UsedIsam smaller = OpenIndex(dir_.File("QVT1AC00.IDX"));
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { KeyPath(smaller.get(), 128, "P.128", &owner_); }),
            "<no error>");
}

// A file whose tree is `levels` pages deep along its right edge: every internal page holds
// MMMM over one shared leaf and goes on through its rightmost child; the bottom leaf holds
// ZZZZ.
void BuildDeepTree(const std::string& name, int levels) {
  CreateIndex(name, 120);
  std::int64_t root = 0;
  {
    UsedIsam file = OpenIndex(name);
    LockOwner owner("Tief");
    KeyPath path(file.get(), 4, "AB.1", &owner);
    std::vector<unsigned char> page(120, 0);
    const std::int64_t shared_leaf = file->NewPage();
    ifmt::SetPageCount(page.data(), 1);
    ifmt::SetPageUsed(page.data(), 28);
    ifmt::SetEntryHead(page.data() + 16, 4, 0, 1);
    std::memcpy(page.data() + 16 + ifmt::kEntryKey, "AAAA", 4);
    file->WritePage(shared_leaf, page.data());
    std::vector<std::int64_t> positions;
    for (int i = 0; i < levels; ++i) positions.push_back(file->NewPage());
    for (int i = 0; i < levels; ++i) {
      const bool leaf = i + 1 == levels;
      std::fill(page.begin(), page.end(), 0);
      ifmt::SetPageRightmost(page.data(), leaf ? 0 : positions[static_cast<std::size_t>(i) + 1]);
      ifmt::SetPageCount(page.data(), 1);
      ifmt::SetPageUsed(page.data(), 28);
      ifmt::SetEntryHead(page.data() + 16, 4, leaf ? 0 : shared_leaf, 2);
      std::memcpy(page.data() + 16 + ifmt::kEntryKey, leaf ? "ZZZZ" : "MMMM", 4);
      file->WritePage(positions[static_cast<std::size_t>(i)], page.data());
    }
    root = positions.front();
  }
  // The directory record is slot 256 (slot size 256): path 1's root field.
  lfile_test::PatchBytes(name, 256 + 16 + ifmt::kDirEntrySize + ifmt::kDirRoot,
                         lfile_test::Le64(root));
}

TEST_F(KeyPathTest, TreeDeeperThanTheFrameStackIsReported) {
  BuildDeepTree(name_, 28);  // 27 steps down, then the found entry: 29 frames
  file_ = OpenIndex(name_);
  path_ = std::make_unique<KeyPath>(file_.get(), 4, "AB.1", &owner_);
  auto request = FixedRequest(4, "ZZZZ");
  EXPECT_EQ(path_->Search(*request, &owner_), KeyPath::kFound);
  path_.reset();
  file_.reset();

  BuildDeepTree(name_, 29);  // needs a 30th frame
  file_ = OpenIndex(name_);
  path_ = std::make_unique<KeyPath>(file_.get(), 4, "AB.1", &owner_);
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path_->Search(*request, &owner_); }),
            IsamText("IS_PUSH : ISAM - Stapelfehler"));
  EXPECT_FALSE(file_->DirectoryLocked()) << "the error released the directory lock";
  auto probe = FixedRequest(4, "");
  EXPECT_FALSE(path_->CheckTree(*probe, &owner_).ok());
}

TEST_F(KeyPathTest, DamagedAndFreedPagesAreErrors) {
  Open(512);
  for (const char* key : {"AAAA", "BBBB"}) Insert(key, 640);
  const std::int64_t root = Directory().root;
  auto request = FixedRequest(4, "AAAA");

  // A count that cannot be: the page is refused, the lock released.
  lfile_test::PatchBytes(name_, root + 16 + ifmt::kPageCount, lfile_test::Le32(1000));
  file_->Flush(0);
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path_->Search(*request, &owner_); }),
            IsamText("IS_READ : Lesefehler"));
  EXPECT_FALSE(file_->DirectoryLocked());

  // The root record freed (marker 0): an access to a deleted index record.
  lfile_test::PatchBytes(name_, root, lfile_test::Le32(0));
  file_->Flush(0);
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { path_->Search(*request, &owner_); }),
            name_ + " : IS_READ" +
                platform::FromUtf8(platform::CodePage::k1252, "Zugriff auf gelöschtem ISAM-Satz!"));
}

TEST_F(KeyPathTest, PathWithoutItsFileReportsIt) {
  Open(512);
  file_.reset();
  auto request = FixedRequest(4, "AAAA");
  EXPECT_EQ(
      qvtdb_test::ErrorTextOf([&] { path_->Search(*request, &owner_); }),
      "\nISAM-Datei : " + platform::FromUtf8(platform::CodePage::k1252, " , Schlüsselpfad : 0\n") +
          "IS_SEARCH : ISAM - Request ohne File\n");
}

}  // namespace
