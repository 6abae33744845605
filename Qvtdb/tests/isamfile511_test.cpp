// Tests of the previous generation's index file: the bytes of a new file against a golden
// image, key paths found and added by their number with the limits of the 506-byte
// directory, and B-trees of fixed and variable keys built in 506-byte pages whose entries
// lie in the narrow layout, checked against a model after inserts and deletes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/isam_test_support.h"
#include "Qvtdb/tests/lfile_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace isam_test;

void CreateOldIndex(const std::string& path) {
  std::unique_ptr<IsamFile> creator(new IsamFile511);
  creator->IsCreate(path.c_str(), 4096);  // the size is always 506
  ReleaseIsamFile(creator.release());
}

UsedIsam OpenOldIndex(const std::string& path) {
  return UsedIsam(UseIsamFile(path.c_str(), FileHandle::kShareDenyNone, 8, 1, 1),
                  &ReleaseIsamFile);
}

class IsamFile511Test : public ::testing::Test {
 protected:
  IsamFile511Test() : path_(dir_.File("QVT1AB00.IDX")) { CreateOldIndex(path_); }
  testsupport::TempDir dir_;
  std::string path_;
  LockOwner owner_{"test"};
};

TEST_F(IsamFile511Test, NewFileEqualsGoldenImage) {
  const std::vector<unsigned char> bytes = lfile_test::FileBytes(path_);
  ASSERT_GE(bytes.size(), 1024u);
  const std::vector<unsigned char> head = lfile_test::Hex(
      "51 2E 56 2E 54 2E 2D 53 6F 66 74 77 61 72 65 20"
      "47 6D 62 48 20 31 39 39 32 0A 1A 00 00 00 00 00"
      // slot size 512, record length 506, free head 0, end 1024, free 0, continuations 0
      "00 02 FA 01 00 00 00 00 00 04 00 00 00 00 00 00"
      // ... directory position 512, no key paths
      "00 00 00 00 00 02 00 00 00 00");
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 58), head);
  // The directory record: marker 506, next 0, an empty directory.
  EXPECT_EQ(qvtcom::GetU16(bytes.data() + 512), 506);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 514, bytes.begin() + 1024),
            std::vector<unsigned char>(510, 0));
}

TEST_F(IsamFile511Test, PathsAreNumberedAndLimited) {
  UsedIsam index = OpenOldIndex(path_);
  KeyPath first(index.get(), 8, "AB.1", &owner_);
  KeyPath second(index.get(), 0, "AB.2", &owner_);
  const std::string refused =
      qvtdb_test::ErrorTextOf([&] { KeyPath skipped(index.get(), 8, "AB.5", &owner_); });
  EXPECT_NE(refused.find("IS_PATH"), std::string::npos) << refused;
  EXPECT_NE(refused.find("existiert bereits"), std::string::npos) << refused;
  for (const char* name : {"AB", "AB.0", "AB.x"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(qvtdb_test::ErrorTextOf([&] { KeyPath none(index.get(), 8, name, &owner_); }),
              "<no error>");
  }
  KeyPath third(index.get(), 4, "XY.3", &owner_);  // only the number counts
  EXPECT_EQ(third.KeyLength(), 4);
  KeyPath found(index.get(), 0, "AB.2", &owner_);  // an existing path keeps its length
  EXPECT_EQ(found.KeyLength(), 0);
  for (int n = 4; n <= 35; ++n) {
    const std::string name = "AB." + std::to_string(n);
    KeyPath added(index.get(), 8, name.c_str(), &owner_);
  }
  const std::string full =
      qvtdb_test::ErrorTextOf([&] { KeyPath too_many(index.get(), 8, "AB.36", &owner_); });
  EXPECT_NE(full.find("Zu viele"), std::string::npos) << full;

  // The directory record holds path k's 14-byte entry at (k - 1) * 14.
  const std::vector<unsigned char> bytes = lfile_test::FileBytes(path_);
  EXPECT_EQ(qvtcom::GetU16(bytes.data() + 32 + 24), 35);
  const unsigned char* directory = bytes.data() + 512 + 6;
  EXPECT_EQ(qvtcom::GetU16(directory + 0 * 14 + 12), 8);
  EXPECT_EQ(qvtcom::GetU16(directory + 1 * 14 + 12), 0);
  EXPECT_EQ(qvtcom::GetU16(directory + 2 * 14 + 12), 4);
}

TEST_F(IsamFile511Test, TreesFollowAModelInNarrowPages) {
  struct Case {
    const char* name;
    int key_length;  // 0: variable
  };
  const Case cases[] = {{"AB.1", 12}, {"AB.2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsedIsam index = OpenOldIndex(path_);
    KeyPath path(index.get(), c.key_length, c.name, &owner_);
    std::multimap<std::string, std::int64_t> model;
    std::mt19937 random(11);
    auto key_for = [&](int n) {
      std::string key = "K" + std::to_string(n * 7919 % 1000);
      if (c.key_length == 0) key += std::string(static_cast<std::size_t>(n % 40), 'v');
      return key;
    };
    for (int step = 0; step < 1500; ++step) {
      const int n = static_cast<int>(random() % 600);
      const std::string key = key_for(n);
      const std::int64_t position = 512 * (n + 2);
      auto request = c.key_length != 0
                         ? FixedRequest(c.key_length, key, position)
                         : std::unique_ptr<DBKeyRequest>(new TextKeyRequest(key, position));
      bool present = false;
      for (auto [it, end] = model.equal_range(key); it != end; ++it) present |= it->second == position;
      if (step % 3 == 2 && present) {
        ASSERT_EQ(path.Delete(*request, &owner_), 0);
        for (auto [it, end] = model.equal_range(key); it != end; ++it)
          if (it->second == position) {
            model.erase(it);
            break;
          }
      } else if (!present) {
        ASSERT_EQ(path.Insert(*request, &owner_), 0);
        model.emplace(key, position);
      }
    }
    auto probe = c.key_length != 0 ? FixedRequest(c.key_length, "")
                                   : std::unique_ptr<DBKeyRequest>(TextKeyRequest::WithCapacity(128));
    std::vector<KeyPath::IndexEntry> entries;
    const KeyPath::TreeCheck check = path.CheckTree(*probe, &owner_, &entries);
    ASSERT_TRUE(check.ok()) << check.problem;
    EXPECT_GT(check.height, 1);
    ASSERT_EQ(entries.size(), model.size());
    auto it = model.begin();
    for (const KeyPath::IndexEntry& entry : entries) {
      EXPECT_EQ(entry.key.substr(0, it->first.size()), it->first);
      ++it;
    }
  }
  // Both paths' entry counts stand in their directory entries.
  UsedIsam index = OpenOldIndex(path_);
  const std::vector<unsigned char> bytes = lfile_test::FileBytes(path_);
  const std::int64_t directory = qvtcom::GetI32(bytes.data() + 32 + 20);
  EXPECT_GT(qvtcom::GetI32(bytes.data() + directory + 6), 0);
  EXPECT_GT(qvtcom::GetI32(bytes.data() + directory + 6 + 14), 0);
}

}  // namespace
